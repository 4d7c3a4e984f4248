// The trigger dispatcher: registry order, each button at most once per
// event, the re-typed extension events, the keys it writes into the trigger
// data, and the payload freed on every path.

#include <gtest/gtest.h>

#include "trigger_fixture.h"

namespace trigger_test {
namespace {

std::vector<std::string> g_tested;

// Matches when the trigger's "word" equals the payload's "message".
void word_rule(triggers::MatchContext& context, const Value& payload, const Value& trigger) {
    g_tested.push_back(app::string_of(vsl::ds_map_find_value(trigger, "name")));
    if (app::script_equals(vsl::ds_map_find_value(trigger, "word").raw(), vsl::ds_map_find_value(payload, "message").raw()))
        triggers::match(context, trigger, Value::real(-1));
}

class TriggerSystemTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        g_tested.clear();
        for (int type : {0, 12, 32}) triggers::set_rule(type, word_rule);
    }
    void add_trigger(int type, const char* button, const char* name, const char* word) {
        const Value t = map_of({{"button_id", Value::string(button)}, {"name", Value::string(name)}, {"word", Value::string(word)}});
        vsl::ds_list_add(vsl::ds_list_find_value(vsl::global(vsl::vars::truckers), type), t);
        m_triggers.push_back(t);
    }
    Value payload(const char* message, const char* trigger = "") {
        const Value p = map_of({{"message", Value::string(message)}, {"trigger", Value::string(trigger)}});
        vsl::ds_map_add_map(p, "trigger_data", map_of({{"message", Value::string(message)}}));
        return p;
    }
    std::vector<std::string> started() const {
        std::vector<std::string> out;
        for (const Value& run : g_runs) out.push_back(app::string_of(vsl::member(run.raw().obj, vsl::vars::button_id)));
        return out;
    }
    std::vector<Value> m_triggers;
};

TEST_F(TriggerSystemTest, EachButtonOnceInRegistryOrder) {
    add_button({"A", "", true});
    add_button({"B", "", true, false, false, 1});
    add_button({"C", "", true});
    add_trigger(0, "A", "A1", "hi");
    add_trigger(0, "A", "A2", "hi");
    add_trigger(0, "C", "C1", "no");
    add_trigger(0, "C", "C2", "hi");
    add_trigger(0, "B", "B1", "hi");
    const Value p = payload("hi");
    triggers::trigger_system(0, p);
    EXPECT_EQ(started(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(g_tested, (std::vector<std::string>{"A1", "C1", "C2", "B1"}));
    EXPECT_FALSE(is_map(p));
    const Value data = vsl::member(g_runs[0].raw().obj, vsl::vars::trigger_data);
    EXPECT_EQ(vsl::ds_map_find_value(data, "trigger_type").to_real(), 0);
}

TEST_F(TriggerSystemTest, TypesAndChannel) {
    struct Case {
        const char* name;
        double type;
        const char* trigger;
        Value channel;
        std::vector<std::string> started;
        double typeSeen;
        Value channelSeen;
    };
    const Case cases[] = {
        {"Pulsoid event matched as pulsoid", 12, "Pulsoid: Heartrate", Value{}, {"P"}, 32, Value{}},
        {"lower-case name stays an extension event", 12, "pulsoid: heartrate", Value{}, {"E"}, 12, Value{}},
        {"channel as digits becomes a number", 0, "", Value::string("1234"), {"A"}, 0, Value::real(1234)},
        {"empty channel adds nothing", 0, "", Value::string(""), {"A"}, 0, Value{}},
        {"hotkey events start nothing", 7, "", Value{}, {}, 7, Value{}},
        {"type outside the registry", 77, "", Value{}, {}, 77, Value{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const char* id : {"A", "E", "P", "H"}) add_button({id, "", true});
        add_trigger(0, "A", "A", "x");
        add_trigger(12, "E", "E", "x");
        add_trigger(32, "P", "P", "x");
        add_trigger(7, "H", "H", "x");
        const Value p = payload("x", c.trigger);
        triggers::set_rule(7, word_rule);  // refused: hotkey triggers never match here
        triggers::trigger_system(c.type, p, c.channel);
        EXPECT_EQ(started(), c.started);
        EXPECT_FALSE(is_map(p));
        if (g_runs.empty()) continue;
        const Value seen = vsl::member(g_runs[0].raw().obj, vsl::vars::trigger_data);
        EXPECT_EQ(vsl::ds_map_find_value(seen, "trigger_type").to_real(), c.typeSeen);
        const Value channel = vsl::ds_map_find_value(seen, "from_channel_id");
        EXPECT_EQ(channel.is_undefined(), c.channelSeen.is_undefined());
        if (!c.channelSeen.is_undefined()) {
            EXPECT_EQ(channel.to_real(), c.channelSeen.to_real());
        }
    }
}

}  // namespace
}  // namespace trigger_test
