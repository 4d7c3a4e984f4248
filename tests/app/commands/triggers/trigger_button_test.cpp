// The button start: the start, queue and refuse matrix, what a run starts
// with, the first lines of a run, and queued runs handed on at a run's end.

#include <gtest/gtest.h>

#include "trigger_fixture.h"

VSL_VAR(persist);
VSL_VAR(overlappable);
VSL_VAR(release);
VSL_VAR(group_id);
VSL_VAR(button_duration);

namespace trigger_test {
namespace {

enum class Want { Run,
                  Refused,
                  Undefined };

TEST_F(TriggerTest, StartQueueRefuseMatrix) {
    struct Case {
        const char* name;
        ButtonSpec button;
        std::vector<std::pair<const char*, double>> ongoing;  // run keys held
        std::vector<std::pair<const char*, double>> blocked;
        bool release;
        Want want;
        const char* queueKey;  // where a queued start lands, null: none
        bool wildcardKept;     // the wildcard map survives (run or queue owns it)
    };
    const Case cases[] = {
        {"idle button starts", {"A"}, {}, {}, false, Want::Run, nullptr, true},
        {"busy, not queueable: refused", {"A"}, {{"A", 1}}, {}, false, Want::Refused, nullptr, false},
        {"busy, queueable: queued under the group", {"A", "G", false, true}, {{"G", 1}}, {}, false, Want::Refused, "G", true},
        {"busy through its group", {"A", "G"}, {{"G", 1}}, {}, false, Want::Refused, nullptr, false},
        {"press while a release run goes on", {"A"}, {{"A r", 1}}, {}, false, Want::Run, nullptr, true},
        {"overlappable while its group is busy", {"A", "G", true}, {{"G", 1}}, {}, false, Want::Run, nullptr, true},
        {"overlappable and blocked", {"A", "", true}, {}, {{"A", 1}}, false, Want::Refused, nullptr, false},
        {"blocked 1, idle, queueable: queued", {"A", "", false, true}, {}, {{"A", 1}}, false, Want::Refused, "A", true},
        {"blocked 1, not queueable", {"A"}, {}, {{"A", 1}}, false, Want::Refused, nullptr, false},
        {"blocked 2, queueable: refused", {"A", "", false, true}, {}, {{"A", 2}}, false, Want::Refused, nullptr, false},
        {"group unblocked, button blocked", {"A", "G"}, {}, {{"G", 0}, {"A", 1}}, false, Want::Refused, nullptr, false},
        {"release with an empty release list", {"A"}, {}, {}, true, Want::Refused, nullptr, false},
        {"unknown button", {"Z"}, {}, {}, false, Want::Undefined, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add_button(c.button.id[0] == 'Z' ? ButtonSpec{"other"} : c.button);
        for (const auto& [key, v] : c.ongoing) vsl::ds_map_set(vsl::global(vsl::vars::ongoing_button), key, v);
        for (const auto& [key, v] : c.blocked) vsl::ds_map_set(vsl::global(vsl::vars::blocked_button), key, v);
        const Value data = map_of({{"user", Value::string("u1")}});
        const Value wildcard = map_of({{"0", Value::string("w")}});
        const Value result = start(c.button.id[0] == 'Z' ? "Z" : "A", data, wildcard, c.release);
        switch (c.want) {
        case Want::Run:
            ASSERT_EQ(g_runs.size(), 1u);
            EXPECT_EQ(result.raw().obj, g_runs[0].raw().obj);
            break;
        case Want::Refused:
            EXPECT_TRUE(g_runs.empty());
            EXPECT_EQ(result.to_real(), -1);
            break;
        case Want::Undefined:
            EXPECT_TRUE(g_runs.empty());
            EXPECT_TRUE(result.is_undefined());
            break;
        }
        EXPECT_TRUE(is_map(data)) << "the caller's trigger data is never freed";
        EXPECT_EQ(is_map(wildcard), c.wildcardKept);
        if (c.queueKey != nullptr) {
            EXPECT_EQ(queued(c.queueKey), 1);
        }
        vsl::ds_map_destroy(data);
    }
}

TEST_F(TriggerTest, DisabledDeckListDecidesOverOn) {
    struct Case {
        bool on;
        Value member;  // undefined: no member
        bool starts;
    };
    const Case cases[] = {{false, Value::boolean(false), true}, {true, Value::boolean(true), false}, {false, Value{}, false}, {true, Value{}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on);
        TearDown();
        SetUp();
        add_button({"A"});
        vsl::ds_map_set(vsl::ds_list_find_value(vsl::global(vsl::vars::main_json), 0), "on", c.on);
        if (!c.member.is_undefined()) vsl::global(vsl::vars::disabled_deck_list).set_member("D0", c.member);
        const Value result = start("A");
        EXPECT_EQ(g_runs.size(), c.starts ? 1u : 0u);
        if (!c.starts) {
            EXPECT_TRUE(result.is_undefined());
        }
    }
}

TEST_F(TriggerTest, RunStartsWithItsButtonsValues) {
    add_button({"A", "G", false, false, true});
    const Value data = map_of({{"user", Value::string("u1")}});
    const Value run = start("A", data);
    ASSERT_EQ(g_runs.size(), 1u);
    ZBObjectBase* self = run_object(run);
    const Value copied = vsl::member(self, vsl::vars::trigger_data);
    EXPECT_NE(copied.to_real(), data.to_real());
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(copied, "user")), "u1");
    EXPECT_EQ(vsl::member(self, vsl::vars::wildcard).to_real(), -1);
    EXPECT_EQ(app::string_of(vsl::member(self, vsl::vars::group_id)), "G");
    EXPECT_EQ(vsl::member(self, vsl::vars::persist).to_real(), 1);
    EXPECT_EQ(vsl::member(self, vsl::vars::button_duration).to_real(), 1500);
    const Value locals = vsl::member(self, vsl::vars::local_variable);
    EXPECT_EQ(vsl::ds_map_find_value(locals, "local").to_real(), locals.to_real());
    EXPECT_EQ(vsl::ds_map_find_value(vsl::global(vsl::vars::persistent_local), "A").to_real(), locals.to_real());
    for (const char* key : {"A", "G"}) EXPECT_TRUE(vsl::ds_map_exists(vsl::global(vsl::vars::ongoing_button), key).to_bool()) << key;
    EXPECT_EQ(decks::hooks::sent_log().back(), "event ButtonTriggered");
    const Value event = vsl::json_parse(decks::hooks::last_event_json());
    EXPECT_EQ(app::string_of(event.member("buttonId")), "A");
    EXPECT_EQ(app::string_of(event.member("groupId")), "G");
    EXPECT_EQ(event.member("overlappable").to_real(), 0);
    EXPECT_EQ(event.member("duration").to_real(), 1500);
    // A second run of a persistent button shares the map after the first ends.
    end(run);
    const Value second = start("A");
    EXPECT_EQ(vsl::member(run_object(second), vsl::vars::local_variable).to_real(), locals.to_real());
    vsl::ds_map_destroy(data);
}

TEST_F(TriggerTest, FirstLinesSkipBlockBodiesAndSortByTime) {
    // pos: cmd, ms, dis, v0, v1
    struct Line {
        double cmd, ms;
        bool dis;
        double v0, v1;
    };
    const Line lines[] = {
        {15, 300, false, 0, 0},  // 0
        {5, 0, true, 1, 0},      // 1 disabled note: its body (2) is skipped
        {15, 0, false, 0, 0},    // 2
        {6, 0, false, 1, 0},     // 3 enabled note: not added, body (4) is
        {15, 100, false, 0, 0},  // 4
        {7, 100, false, 1, 1},   // 5 If: then (6) and else (7) wait for it
        {15, 0, false, 0, 0},    // 6
        {15, 0, false, 0, 0},    // 7
        {9, 50, true, 1, 0},     // 8 disabled Repeat: neither it nor its body (9)
        {15, 0, false, 0, 0},    // 9
        {15, 100, true, 0, 0},   // 10 disabled line
        {15, 0, false, 0, 0},    // 11
    };
    const Value button = add_button({"A"}, {});
    const Value list = vsl::ds_map_find_value(button, "command_list");
    for (size_t pos = 0; pos < std::size(lines); ++pos) {
        const Line& l = lines[pos];
        vsl::ds_list_add(list, map_of({{"cmd", Value::real(l.cmd)}, {"ms", Value::real(l.ms)}, {"dis", Value::boolean(l.dis)}, {"v0", Value::real(l.v0)}, {"v1", Value::real(l.v1)}, {"pos", Value::real(static_cast<double>(pos))}}));
        vsl::ds_list_mark_as_map(list, static_cast<double>(pos));
    }
    const Value run = start("A");
    const Value actions = vsl::member(run_object(run), vsl::vars::action_list);
    std::vector<int> order;
    for (int i = 0; i < vsl::ds_list_size(actions).to_real(); ++i)
        order.push_back(static_cast<int>(vsl::ds_map_find_value(vsl::ds_list_find_value(actions, i), "pos").to_real()));
    EXPECT_EQ(order, (std::vector<int>{11, 4, 5, 0}));
    // The run's lines are the deck's own maps until a deck change.
    EXPECT_EQ(vsl::ds_list_find_value(actions, 0).to_real(), vsl::ds_list_find_value(list, 11).to_real());
}

TEST_F(TriggerTest, QueuedRunsStartOneAtATimeInOrder) {
    add_button({"A", "", false, true});
    const Value first = start("A");
    ASSERT_EQ(g_runs.size(), 1u);
    for (const char* user : {"u1", "u2", "u3"}) {
        const Value data = map_of({{"user", Value::string(user)}});
        const Value wildcard = map_of({{"0", Value::string(user)}});
        EXPECT_EQ(start("A", data, wildcard).to_real(), -1);
        vsl::ds_map_destroy(data);  // the queue holds its own copy
    }
    EXPECT_EQ(queued("A"), 3);
    Value ending = first;
    for (const char* user : {"u1", "u2", "u3"}) {
        SCOPED_TRACE(user);
        const size_t before = g_runs.size();
        end(ending);
        ASSERT_EQ(g_runs.size(), before + 1);
        ending = g_runs.back();
        ZBObjectBase* self = run_object(ending);
        EXPECT_EQ(app::string_of(vsl::ds_map_find_value(vsl::member(self, vsl::vars::trigger_data), "user")), user);
        const Value wildcard = vsl::member(self, vsl::vars::wildcard);
        ASSERT_TRUE(is_map(wildcard));
        EXPECT_EQ(app::string_of(vsl::ds_map_find_value(wildcard, "0")), user);
    }
    EXPECT_FALSE(vsl::ds_map_exists(vsl::global(vsl::vars::button_queue_list), "A").to_bool());
    end(ending);
    EXPECT_EQ(g_runs.size(), 4u);
}

}  // namespace
}  // namespace trigger_test
