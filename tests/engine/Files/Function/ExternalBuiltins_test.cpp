// The external-library built-ins: what external_define accepts and passes
// on, external_call and external_free through the library services, and
// the debug overlay switch.
#include "engine/Files/Function/Function_External.h"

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

struct Defined {
    std::string file, symbol;
    bool convention = false;
    int32_t count = -1;
    std::vector<bool> text;
    bool textResult = false;
};
Defined g_defined;
int32_t g_calledWith = -1;
double g_firstCallArgument = 0;
std::string g_released;

int32_t record_define(const char* file, const char* symbol, bool convention, int32_t count, const bool* text,
                      bool textResult) {
    g_defined = {file, symbol, convention, count, std::vector<bool>(text, text + count), textResult};
    return 3;
}

void record_call(CInstance*, CInstance*, int32_t index, int32_t count, RValue* args, RValue* result) {
    g_calledWith = index * 100 + count;
    g_firstCallArgument = count > 0 ? args[0].real : 0;
    *result = MakeReal(42);
}

void record_release(const char* file) { g_released = file; }

class ExternalBuiltins : public EngineTest {
protected:
    void TearDown() override {
        GetExternalLibraryServices() = {};
        EngineTest::TearDown();
    }
};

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
        {"nothing can define yet", define_args(1, {1}), "Error defining an external function."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raised_message([&] { call_builtin(F_external_define, c.args); }), c.raised);
    }
}

TEST_F(ExternalBuiltins, DefineCallAndFreeReachTheLibraryServices) {
    EXPECT_EQ(call_builtin(F_external_call, std::vector<Value>{Value::real(2)}).raw().real, 0);
    EXPECT_EQ(call_builtin(F_external_call, std::vector<Value>{Value::real(-1)}).raw().real, -1);

    GetExternalLibraryServices() = {record_define, record_call, record_release};
    const Value id = call_builtin(F_external_define, define_args(3, {1, 0, 1}));
    EXPECT_EQ(id.raw().real, 3);
    EXPECT_EQ(g_defined.file, "libthing.so");
    EXPECT_EQ(g_defined.symbol, "thing");
    EXPECT_TRUE(g_defined.convention);
    EXPECT_EQ(g_defined.text, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(g_defined.textResult);

    const Value got = call_builtin(F_external_call, std::vector<Value>{Value::real(3), Value::real(8)});
    EXPECT_EQ(got.raw().real, 42);
    EXPECT_EQ(g_calledWith, 301);  // index 3, one argument after the id
    EXPECT_EQ(g_firstCallArgument, 8);

    call_builtin(F_external_free, std::vector<Value>{Value::string("libthing.so")});
    EXPECT_EQ(g_released, "libthing.so");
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
