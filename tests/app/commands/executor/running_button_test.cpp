// The running button's own events: its start values, the private copy of
// its command list, the End Step over held keys, mouse buttons and overtime,
// and the end of a run.

#include <gtest/gtest.h>

#include "app/commands/executor/running_button.h"
#include "app/decks/deck_hooks.h"
#include "executor_fixture.h"

VSL_VAR(full_list);
VSL_VAR(repeat_stack);
VSL_VAR(destroy);
VSL_VAR(start_time);
VSL_VAR(current_timing_ms);
VSL_VAR(persist);
VSL_VAR(overlappable);
VSL_VAR(release);
VSL_VAR(group_id);
VSL_VAR(ongoing_button);
VSL_VAR(button_queue_list);

namespace executor_test {
namespace {

std::vector<std::string> g_released;
void record_key_release(RValue&, CInstance*, CInstance*, int, RValue* args) { g_released.push_back("key " + std::to_string(static_cast<int>(args[0].real))); }
void record_mouse_release(double button) { g_released.push_back("mouse " + std::to_string(static_cast<int>(button))); }

class RunningButtonTest : public ExecutorTest {
protected:
    void SetUp() override {
        ExecutorTest::SetUp();
        g_released.clear();
        ReplaceBuiltinHandler("keyboard_key_release", record_key_release);
        running_button::use_mouse_release_for_tests(record_mouse_release);
        running_button::create(base());
        vsl::set_member(base(), vsl::vars::action_list, vsl::ds_list_create());
        vsl::set_member(base(), vsl::vars::local_variable, local);
    }
    void TearDown() override {
        running_button::use_mouse_release_for_tests(nullptr);
        ExecutorTest::TearDown();
    }
    static Value entry(std::initializer_list<double> slots) {
        const Value a = vsl::array_create(0, Value{});
        vsl::array_push(a, Value{});
        for (double s : slots) vsl::array_push(a, s);
        return a;
    }
    Value transitions() const { return get(vsl::vars::transition_list); }
    static bool exists(const Value& handle, double kind) { return vsl::ds_exists(handle, kind).to_bool(); }
};

TEST_F(RunningButtonTest, StartValues) {
    EXPECT_EQ(get(vsl::vars::current_timing_ms).to_real(), 0);
    EXPECT_EQ(get(vsl::vars::next_ms).to_real(), 0);
    EXPECT_EQ(get(vsl::vars::wait_until).to_real(), 0);
    EXPECT_EQ(get(vsl::vars::destroy).to_real(), 0);
    EXPECT_EQ(get(vsl::vars::ms_offset).to_real(), now());
    EXPECT_EQ(get(vsl::vars::start_time).to_real(), now());
    EXPECT_EQ(get(vsl::vars::waitForVarTimeoutAfter).to_real(), -1);
    EXPECT_EQ(vsl::ds_list_size(transitions()).to_real(), 0);
    EXPECT_EQ(vsl::ds_list_size(get(vsl::vars::repeat_stack)).to_real(), 0);
}

TEST_F(RunningButtonTest, PrivateCopyOnceAndMarkersKept) {
    const Value deckList = vsl::ds_list_create();
    for (int pos = 0; pos < 3; ++pos) {
        const Value l = vsl::ds_map_create();
        vsl::ds_map_set(l, "cmd", NOTE);
        vsl::ds_map_set(l, "pos", pos);
        vsl::ds_list_add(deckList, l);
        vsl::ds_list_mark_as_map(deckList, pos);
    }
    vsl::set_member(base(), vsl::vars::full_list, deckList);
    vsl::ds_list_add(actions(), vsl::ds_list_find_value(deckList, 2));
    const Value marker = vsl::ds_map_create();
    vsl::ds_map_set(marker, "cmd", 10);
    vsl::ds_map_set(marker, "pos", 9);
    vsl::ds_list_add(actions(), marker);
    vsl::ds_list_add(actions(), vsl::ds_list_find_value(deckList, 0));

    running_button::make_private_copy(base());
    const Value copy = get(vsl::vars::full_list);
    EXPECT_NE(copy.to_real(), deckList.to_real());
    EXPECT_TRUE(get(vsl::vars::destroy).to_bool());
    EXPECT_EQ(vsl::ds_list_find_value(actions(), 0).to_real(), vsl::ds_list_find_value(copy, 2).to_real());
    EXPECT_EQ(vsl::ds_list_find_value(actions(), 1).to_real(), marker.to_real());
    EXPECT_EQ(vsl::ds_list_find_value(actions(), 2).to_real(), vsl::ds_list_find_value(copy, 0).to_real());

    // The deck's list may go now; a second deck change leaves the first copy.
    vsl::ds_list_destroy(deckList);
    running_button::make_private_copy(base());
    EXPECT_EQ(get(vsl::vars::full_list).to_real(), copy.to_real());
    EXPECT_EQ(left(), (std::vector<int>{2, 9, 0}));
    vsl::ds_map_destroy(marker);
}

TEST_F(RunningButtonTest, EndStepReleasesAndFinishes) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> entries;  // slots from 1
        int64_t after;                             // ms before the End Step
        std::vector<std::string> released;
        size_t entriesLeft;
    };
    const double t = 1000;
    const Case cases[] = {
        {"key hold of 0 ms, Ctrl and Shift", {{3, t, t, 65, 1, 0, 1}}, 0, {"key 65", "key 17", "key 16"}, 0},
        {"key hold not yet over", {{3, t, t + 200, 65, 0, 0, 0}}, 199, {}, 1},
        {"only Shift", {{3, t, t, 0, 0, 0, 1}}, 0, {"key 16"}, 0},
        {"mouse at its release time stays", {{155, 2, t}}, 0, {}, 1},
        {"mouse after its release time", {{155, 2, t}}, 1, {"mouse 2"}, 0},
        {"overtime over", {{137, t + 5000}}, 5000, {}, 0},
        {"overtime running", {{137, t + 5000}}, 4999, {}, 1},
        {"first finishes, the next still seen", {{155, 1, t - 10}, {3, t, t, 66, 0, 0, 0}}, 0, {"mouse 1", "key 66"}, 0},
        {"unknown kind stays", {{19, 0, 0}}, 100000, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance_us((static_cast<int64_t>(t) - clock_ms) * 1000);
        clock_ms = static_cast<int64_t>(t);
        vsl::ds_list_clear(transitions());
        g_released.clear();
        for (const auto& e : c.entries) {
            const Value a = vsl::array_create(0, Value{});
            vsl::array_push(a, Value{});
            for (double s : e) vsl::array_push(a, s);
            vsl::ds_list_add(transitions(), a);
        }
        clock.advance_us(c.after * 1000);
        clock_ms += c.after;
        const bool finished = running_button::end_step(base());
        EXPECT_EQ(g_released, c.released);
        EXPECT_EQ(vsl::ds_list_size(transitions()).to_real(), c.entriesLeft);
        EXPECT_EQ(finished, c.entriesLeft == 0);
        clock.advance_us(-c.after * 1000);
        clock_ms -= c.after;
    }
}

TEST_F(RunningButtonTest, FinishedOnlyWithoutLinesEntriesOrWait) {
    EXPECT_TRUE(running_button::end_step(base()));
    vsl::set_member(base(), vsl::vars::wait_until, 16);
    EXPECT_FALSE(running_button::end_step(base()));
    vsl::set_member(base(), vsl::vars::wait_until, 0);
    line(NOTE, 100, 0);
    EXPECT_FALSE(running_button::end_step(base()));
}

TEST_F(RunningButtonTest, EndOfRunReleasesAnnouncesAndFrees) {
    struct Case {
        const char* name;
        bool release, persist;
        const char* event;
        std::vector<std::string> ongoingLeft;
    };
    const Case cases[] = {
        {"press run", false, false, "ButtonEnded", {"B1 r", "G r"}},
        {"release run of a grouped button", true, true, "ReleaseEnded", {"B1", "G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        running_button::create(base());
        g_released.clear();
        decks::hooks::sent_log().clear();
        const Value ongoing = vsl::ds_map_create();
        for (const char* key : {"B1", "G", "B1 r", "G r"}) vsl::ds_map_set(ongoing, key, 100001);
        vsl::set_global(vsl::vars::ongoing_button, ongoing);
        vsl::set_global(vsl::vars::button_queue_list, vsl::ds_map_create());
        const Value runLocal = vsl::ds_map_create();
        vsl::set_member(base(), vsl::vars::local_variable, runLocal);
        vsl::set_member(base(), vsl::vars::action_list, vsl::ds_list_create());
        vsl::set_member(base(), vsl::vars::group_id, "G");
        vsl::set_member(base(), vsl::vars::release, c.release);
        vsl::set_member(base(), vsl::vars::persist, c.persist ? 1 : 0);
        vsl::set_member(base(), vsl::vars::overlappable, Value{});
        const Value lists[] = {actions(), transitions(), get(vsl::vars::repeat_stack)};
        vsl::ds_list_add(transitions(), entry({3, 0, 99999, 65, 1, 0, 1}));
        vsl::ds_list_add(transitions(), entry({155, 3, 99999}));
        vsl::ds_list_add(transitions(), entry({137, 99999}));

        running_button::end_run(base());
        EXPECT_EQ(g_released, (std::vector<std::string>{"key 65", "key 17", "key 16", "mouse 3"}));
        ASSERT_FALSE(decks::hooks::sent_log().empty());
        EXPECT_EQ(decks::hooks::sent_log().back(), std::string("event ") + c.event);
        const Value event = vsl::json_parse(decks::hooks::last_event_json());
        EXPECT_EQ(app::string_of(event.member("buttonId")), "B1");
        EXPECT_EQ(app::string_of(event.member("groupId")), "G");
        EXPECT_EQ(event.member("overlappable").to_real(), 0);
        std::vector<std::string> keys;
        for (const char* key : {"B1", "G", "B1 r", "G r"})
            if (vsl::ds_map_exists(ongoing, key).to_bool()) keys.push_back(key);
        EXPECT_EQ(keys, c.ongoingLeft);
        for (const Value& l : lists) EXPECT_FALSE(exists(l, 2));
        EXPECT_EQ(exists(runLocal, 1), c.persist);
        if (c.persist) vsl::ds_map_destroy(runLocal);
    }
}

}  // namespace
}  // namespace executor_test
