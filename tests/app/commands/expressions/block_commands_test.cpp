#include "app/app_test.h"
#include "app/commands/buttons.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_vars.h"

namespace {

using BlockCommandsTest = AppTest;

TEST_F(BlockCommandsTest, TheStatementsAndNotesHeadBlocks) {
    const struct {
        Value cmd;
        bool heads;
    } cases[] = {
        {Value::real(7), true},
        {Value::real(4), true},
        {Value::real(5), true},
        {Value::real(6), true},
        {Value::real(8), true},
        {Value::real(9), true},
        {Value::real(24), true},
        {Value::real(26), true},
        {Value::real(0), false},
        {Value::real(10), false},
        {Value::real(11), false},
        {Value::real(12), false},
        {Value::real(13), false},
        {Value::real(14), false},
        {Value::real(25), false},
        {Value::real(27), false},
        {Value::real(7.000001), true},
        {Value::real(7.5), false},
        {Value{}, false},
        {Value::string("9"), true},
        {Value::string("If"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(app::string_of(c.cmd));
        EXPECT_EQ(vsl::run_script(vsl_Script_is_statement, c.cmd).to_bool(), c.heads);
    }
}

}  // namespace
