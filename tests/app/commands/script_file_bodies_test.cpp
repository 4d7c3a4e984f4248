// This area's script files publish their functions as global method values.
#include <string>

#include "app/app_test.h"
#include "app/commands/buttons.h"
#include "app/commands/catalogue/catalogue.h"
#include "engine/Files/Code/GateTestSupport.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_vars.h"

RValue& vsl_GlobalScript_find_button_index_by_id(CInstance*, CInstance*, RValue&, int, RValue**);
RValue& vsl_GlobalScript_add_command(CInstance*, CInstance*, RValue&, int, RValue**);

VSL_VAR(find_button_index_by_id);
VSL_VAR(add_command);

namespace {

using CommandScriptFilesTest = AppTest;

TEST_F(CommandScriptFilesTest, FunctionsAreReachedThroughTheirGlobals) {
    FakeScriptTable scripts({{"vsl_Script_find_button_index_by_id", vsl_Script_find_button_index_by_id}, {"vsl_Script_add_command", vsl_Script_add_command}});
    Value ignored;
    vsl_GlobalScript_find_button_index_by_id(nullptr, nullptr, *ignored.out(), 0, nullptr);
    vsl_GlobalScript_add_command(nullptr, nullptr, *ignored.out(), 0, nullptr);
    EXPECT_TRUE(vsl::global(vsl::vars::add_command).is_object());
    const Value method = vsl::global(vsl::vars::find_button_index_by_id);
    ASSERT_TRUE(method.is_object());
    const Value deck = vsl::json_decode(R"({"button_list":[{"button_id":"A"},{"button_id":"B"}]})");
    const Value id = Value::string("B");
    RValue argv[2] = {id.raw(), deck.raw()};
    RValue* pointers[2] = {&argv[0], &argv[1]};
    Value answer;
    CallMethodValue(nullptr, nullptr, answer.out(), 2, method.raw(), pointers);
    EXPECT_EQ(answer.to_real(), 1);
}

}  // namespace
