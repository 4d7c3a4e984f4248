// The event and alarm built-ins run the events of self's object inside a
// room, and the event variables read the event being performed.
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/Function_Misc.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/Services/Services_Shell.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;

// "<what> type/number" as the event variables read inside the event.
void note(const char* what) {
    const auto read = [](const char* name) {
        Value v;
        GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, v.out());
        return std::to_string(static_cast<int>(v.raw().real));
    };
    g_seen.push_back(std::string(what) + " " + read("event_type") + "/" + read("event_number"));
}

Value call_as(CInstance* self, TRoutine fn, std::vector<Value> args) {
    std::vector<RValue> raw;
    for (const Value& a : args) raw.push_back(a.raw());
    Value result;
    fn(*result.out(), self, self, static_cast<int>(raw.size()), raw.data());
    return result;
}

}  // namespace

VSL_OBJECT_EVENT(obj_eb_parent, Step, 0) { note("parent step"); return result; }
VSL_OBJECT_EVENT(obj_eb_child, Step, 0) {
    note("child step");
    F_event_inherited(result, self, other, 0, nullptr);
    return result;
}
VSL_OBJECT_EVENT(obj_eb_child, Other, 10) { note("user 0"); return result; }
VSL_OBJECT_EVENT(obj_eb_child, Other, 13) { note("user 3"); return result; }

namespace {

class EventBuiltins : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        InitBuiltinVariables();
        g_seen.clear();
        load_objects({{"obj_eb_parent", -1, 0, {{3, 0, "vsl_Object_obj_eb_parent_Step_0"}}},
                      {"obj_eb_child", 0, 0,
                       {{3, 0, "vsl_Object_obj_eb_child_Step_0"},
                        {7, 10, "vsl_Object_obj_eb_child_Other_10"},
                        {7, 13, "vsl_Object_obj_eb_child_Other_13"}}}});
        SetLastInstanceId(100200);
        start_room({{0, 0, 1, 100201}});
    }
    void TearDown() override {
        ClearBuiltinVariables();
        ObjectWorldTest::TearDown();
    }
    static CInstance* child() { return GetInstanceWorld().active.front(); }
};

TEST_F(EventBuiltins, UserPerformAndInheritedRunTheRightEvents) {
    CInstance* self = child();
    call_as(self, F_event_user, {Value::real(3)});
    call_as(self, F_event_perform, {Value::real(7), Value::real(10)});
    call_as(self, F_event_perform_object, {Value::real(1), Value::real(3), Value::real(0)});
    EXPECT_EQ(g_seen, (std::vector<std::string>{"user 3 7/13", "user 0 7/10", "child step 3/0", "parent step 3/0"}));
    // Outside any event the variables read the idle context again.
    EXPECT_EQ(g_EventContext.eventType, CurrentEventContext{}.eventType);
}

TEST_F(EventBuiltins, AlarmsOfSelf) {
    CInstance* self = child();
    call_as(self, F_alarm_set, {Value::real(4), Value::real(30)});
    EXPECT_EQ(call_as(self, F_alarm_get, {Value::real(4)}).raw().real, 30);
    call_as(self, F_alarm_set, {Value::real(12), Value::real(5)});  // ignored
    EXPECT_EQ(call_as(self, F_alarm_get, {Value::real(12)}).raw().real, -1);
    EXPECT_EQ(call_as(nullptr, F_alarm_get, {Value::real(0)}).raw().real, -1);
}

TEST_F(EventBuiltins, GameSpeed) {
    call_as(nullptr, F_game_set_speed, {Value::real(60), Value::real(0)});
    EXPECT_EQ(call_as(nullptr, F_game_get_speed, {Value::real(0)}).raw().real, 60);
    EXPECT_NEAR(call_as(nullptr, F_game_get_speed, {Value::real(1)}).raw().real, 16666.67, 0.01);
    call_as(nullptr, F_game_set_speed, {Value::real(16666), Value::real(1)});
    EXPECT_NEAR(call_as(nullptr, F_game_get_speed, {Value::real(0)}).raw().real, 60.0024, 0.0001);
    call_as(nullptr, F_game_set_speed, {Value::real(30), Value::real(2)});  // unknown type: nothing
    EXPECT_NEAR(call_as(nullptr, F_game_get_speed, {Value::real(0)}).raw().real, 60.0024, 0.0001);
    call_as(nullptr, F_game_set_speed, {Value::real(0), Value::real(1)});
    EXPECT_EQ(call_as(nullptr, F_game_get_speed, {Value::real(0)}).raw().real, 0);
    EXPECT_EQ(value_test::raised_message([] { call_as(nullptr, F_game_set_speed, {Value::real(-1), Value::real(0)}); }),
              "game_set_speed() - game time can't run backwards");
}

}  // namespace
