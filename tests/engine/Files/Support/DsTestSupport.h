#pragma once
// Shared by the container tests: a fixture that leaves every table empty and
// the engine-wide settings as they start, console capture, built-in calls
// and readers for raised messages.

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsBuiltins.h"
#include "engine/Files/Support/Support_DsCommon.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "support/engine_test.h"
#include "support/builtin_call.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace ds_test {

class CaptureConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        char buffer[2048];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        text += buffer;
        return n;
    }
    std::string text;
};

// Containers must go before the collector frees the arrays they hold.
class DsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_savedMain = g_MainConsole;
        m_savedDebug = g_DebugConsole;
        g_MainConsole = &output;
        g_DebugConsole = &debug;
        SeedRandom(0);
    }
    void TearDown() override {
        DestroyAllDataStructures();
        g_DsPrecision = DS_DEFAULT_PRECISION;
        g_DsErrorChecks = true;
        g_MainConsole = m_savedMain;
        g_DebugConsole = m_savedDebug;
        EngineTest::TearDown();
    }

    CaptureConsole output;  // the output console (g_MainConsole)
    CaptureConsole debug;   // the debug console

private:
    tagIConsole* m_savedMain = nullptr;
    tagIConsole* m_savedDebug = nullptr;
};

inline Value real(double d) { return Value::real(d); }
inline Value str(const char* s) { return Value::string(s); }
inline Value undefined() { return Value(); }

// Calls a built-in with copies of args; the result as the script sees it.
inline Value call(TRoutine fn, std::initializer_list<Value> args) {
    return call_builtin(fn, std::span<const Value>(args.begin(), args.size()));
}

// The message a built-in call raises, "" when none.
inline std::string raised(TRoutine fn, std::initializer_list<Value> args) {
    return value_test::raised_message([&] { call(fn, args); });
}

// With reports suppressed: what the call leaves in its result.
inline Value call_suppressed(TRoutine fn, std::initializer_list<Value> args) {
    SetErrorReportsSuppressed(true);
    Value v = call(fn, args);
    SetErrorReportsSuppressed(false);
    return v;
}

inline double num(const Value& v) { return v.as_real(); }
inline std::string text(const Value& v) { return std::string(v.as_string()); }

}  // namespace ds_test
