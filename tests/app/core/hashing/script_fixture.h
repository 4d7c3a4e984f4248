#pragma once
// Fixture for the application's script tests: the real built-in table is
// registered and every facade and variable link resolved, so scripts run as
// they do in the program. Also a way to catch a script's runtime error.

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include "support/engine_test.h"

#include <functional>
#include <string>

class AppScriptTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FreeBuiltinFunctionTable();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        (void)vsl::ResolveBuiltinLinks();
        vsl::ResolveVariableLinks();
        NewStructValue(m_globals.out());
        GCAttachGlobals(m_globals.raw().obj);
    }
    void TearDown() override {
        FreeBuiltinFunctionTable();
        m_globals = Value{};
        EngineTest::TearDown();
    }

    // The message of the runtime error the call raises; empty when none.
    static std::string error_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const ZBVSLException& e) {
            const Value exception = Value::copy_of(e.value());
            return std::string(vsl::variable_struct_get(exception, "message").as_string());
        }
        return {};
    }

private:
    Value m_globals;
};
