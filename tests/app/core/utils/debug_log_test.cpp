// The development debug line, the connection status and the value check
// that placeholder filling relies on.
#include <optional>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(event_number);
VSL_VAR(event_type);
VSL_VAR(object_index);
VSL_VAR(runningFromIDE);

namespace {

struct EventSeen {
    double type = 0;
    double number = 0;
    double object = 4;
};
EventSeen g_event;
std::vector<std::string> g_lines;

bool get_event_type(CInstance*, int32_t, RValue* r) {
    *r = MakeReal(g_event.type);
    return true;
}
bool get_event_number(CInstance*, int32_t, RValue* r) {
    *r = MakeReal(g_event.number);
    return true;
}
bool get_object_index(CInstance*, int32_t, RValue* r) {
    *r = MakeReal(g_event.object);
    return true;
}

void record_line(RValue&, CInstance*, CInstance*, int, RValue* args) { g_lines.emplace_back(StringValueText(args[0])); }
void name_obj_main(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetStringValue(&result, args[0].real == 4 ? "obj_main" : "<other>");
}

class DebugLogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The event variables are read through rows this test answers.
        ClearBuiltinVariables();
        RegisterBuiltinVariable("event_type", get_event_type, nullptr, 0);
        RegisterBuiltinVariable("event_number", get_event_number, nullptr, 0);
        RegisterBuiltinVariable("object_index", get_object_index, nullptr, 0);
        // By index, not by name: another fixture may have given these names
        // program-variable identifiers before any built-in was registered.
        vsl::vars::event_type.id = FindBuiltinVariableIndex("event_type");
        vsl::vars::event_number.id = FindBuiltinVariableIndex("event_number");
        vsl::vars::object_index.id = FindBuiltinVariableIndex("object_index");
        g_event = EventSeen{};
        g_lines.clear();
        ReplaceBuiltinHandler("show_debug_message", record_line);
        ReplaceBuiltinHandler("object_get_name", name_obj_main);
        vsl::set_global(vsl::vars::runningFromIDE, 1);
    }
    void TearDown() override {
        InitBuiltinVariables();
        AppTest::TearDown();
    }
};

TEST_F(DebugLogTest, LineNamesObjectEventAndArguments) {
    struct Case {
        const char* name;
        double type, number;
        std::vector<Value> args;
        const char* want;
    };
    std::vector<Case> cases;
    cases.push_back({"networking event",
                     7,
                     68,
                     {Value::string("Successful socket connection.")},
                     "obj_main | Mouse 68 | Successful socket connection."});
    cases.push_back({"draw event, no arguments", 8, 0, {}, "obj_main | Collision 0"});
    cases.push_back({"two arguments", 0, 0, {Value::string("a"), Value::real(5)}, "obj_main | Create 0 | a | 5"});
    cases.push_back({"clean-up has no label", 12, 0, {Value::string("x")}, "Unknown | x"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        g_event.type = c.type;
        g_event.number = c.number;
        if (c.args.empty())
            vsl::run_script(vsl_Script_log);
        else if (c.args.size() == 1)
            vsl::run_script(vsl_Script_log, c.args[0]);
        else
            vsl::run_script(vsl_Script_log, c.args[0], c.args[1]);
        EXPECT_EQ(g_lines, std::vector<std::string>{c.want});
    }
}

TEST_F(DebugLogTest, UnreadableObjectNameGivesUnknownAndOutsideTheRunnerNothing) {
    ReplaceBuiltinHandler("object_get_name", F_BuiltinNotAvailable);
    vsl::run_script(vsl_Script_log, "x");
    EXPECT_EQ(g_lines, std::vector<std::string>{"Unknown | x"});

    g_lines.clear();
    for (const Value& off : {Value::real(0), Value()}) {
        vsl::set_global(vsl::vars::runningFromIDE, off);
        vsl::run_script(vsl_Script_log, "x");
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(DebugLogTest, ConnectionStatusByFlag) {
    struct Case {
        const char* name;
        std::optional<Value> flag;
        bool connected;
    };
    const Case cases[] = {
        {"1", Value::real(1), true},   {"true", Value::boolean(true), true}, {"0.6", Value::real(0.6), true},
        {"0", Value::real(0), false},  {"0.5", Value::real(0.5), false},     {"false", Value::boolean(false), false},
        {"undefined", Value(), false}, {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value s =
            c.flag ? vsl::run_script(vsl_Script_getConnectInfo, *c.flag) : vsl::run_script(vsl_Script_getConnectInfo);
        EXPECT_EQ(s.member("color").as_real(), c.connected ? 56576 : 13277);
        EXPECT_EQ(s.member("text").as_string(), c.connected ? "Connected" : "Disconnected");
    }
}

TEST_F(DebugLogTest, ExistsRejectsOnlyUndefinedAndPointers) {
    struct Case {
        const char* name;
        std::optional<Value> value;
        bool want;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"undefined", Value(), false},
        {"null pointer", value_test::ptr(nullptr), false},
        {"zero", Value::real(0), true},
        {"empty text", Value::string(""), true},
        {"false", Value::boolean(false), true},
        {"empty array", value_test::array_of({}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value got = c.value ? vsl::run_script(vsl_Script_exists, *c.value) : vsl::run_script(vsl_Script_exists);
        EXPECT_EQ(got.to_bool(), c.want);
    }
}

}  // namespace
