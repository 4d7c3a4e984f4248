// The utility file's body binds its functions as global method values.
#include <string>

#include "app/app_test.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/vsl/vsl_vars.h"

RValue& vsl_GlobalScript_scr_custom_functions(CInstance*, CInstance*, RValue&, int, RValue**);

VSL_VAR(exists);
VSL_VAR(log);
VSL_VAR(trim);

namespace {

using ScriptFileBodiesTest = AppTest;

TEST_F(ScriptFileBodiesTest, UtilityFileBindsItsFunctionsByName) {
    FakeScriptTable scripts({{"vsl_Script_trim", vsl_Script_trim}, {"vsl_Script_exists", vsl_Script_exists}});
    Value ignored;
    EXPECT_EQ(value_test::raised_message(
                  [&] { vsl_GlobalScript_scr_custom_functions(nullptr, nullptr, *ignored.out(), 0, nullptr); }),
              "");
    struct Case {
        const vsl::VariableLink* bound;
        Value argument;
        const char* want;  // the answer as text
    };
    const Case cases[] = {{&vsl::vars::trim, Value::string(" x "), "x"}, {&vsl::vars::exists, Value(), "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound->name);
        const Value method = vsl::global(*c.bound);
        ASSERT_TRUE(method.is_object());
        RValue arg = c.argument.raw();
        RValue* argv[1] = {&arg};
        Value answer;
        CallMethodValue(nullptr, nullptr, answer.out(), 1, method.raw(), argv);
        EXPECT_EQ(answer.is_string() ? std::string(answer.as_string()) : std::to_string(answer.to_bool()),
                  c.want);
    }
    // A script the game data does not list stays unbound.
    EXPECT_TRUE(vsl::global(vsl::vars::log).is_undefined());
}

}  // namespace
