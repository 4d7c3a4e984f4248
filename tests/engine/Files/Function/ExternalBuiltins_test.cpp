// The external-library built-ins: what external_define accepts before it
// reaches the library loader, and the debug overlay switch.
#include "engine/Files/Extension/Extension_Builtins.h"

#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Function/Function_Debug.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "support/builtin_call.h"
#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using value_test::raised_message;

class ExternalBuiltins : public EngineTest {};

std::vector<Value> define_args(int32_t count, std::vector<double> types) {
    std::vector<Value> args = {Value::string("libthing.so"), Value::string("thing"), Value::real(1),
                               Value::real(1), Value::real(count)};
    for (double t : types) args.push_back(Value::real(t));
    return args;
}

TEST_F(ExternalBuiltins, DefineChecksItsArguments) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* raised;
    };
    const std::vector<Case> cases = {
        {"three arguments", {Value::string("a"), Value::string("b"), Value::real(0)}, "Wrong number of arguments to external_define()"},
        {"count does not match", define_args(2, {0}), "Wrong number of arguments to external_define()"},
        {"seventeen arguments", define_args(17, std::vector<double>(17, 0)),
         "DLL functions can have at most 16 arguments"},
        {"text beyond four", define_args(6, {0, 0, 1, 0, 0, 0}),
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"no such library", define_args(1, {1}), "Error defining an external function."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { call_builtin(F_external_define, c.args); }), c.raised);
    }
}

TEST_F(ExternalBuiltins, DebugOverlaySwitchesItsBitAlone) {
    uint32_t& flags = GetCommandLineSettings().debugFlags;
    const uint32_t saved = flags;
    flags = 0x10;
    call_builtin(F_show_debug_overlay, std::vector<Value>{Value::boolean(true)});
    EXPECT_EQ(flags, 0x10u | DEBUG_FLAG_OVERLAY);
    call_builtin(F_show_debug_overlay, std::vector<Value>{Value::real(0)});
    EXPECT_EQ(flags, 0x10u);
    flags = saved;
}

}  // namespace
