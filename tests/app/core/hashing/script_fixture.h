#pragma once
// The application test base with a way to catch a script's runtime error.

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include "app/app_test.h"

#include <functional>
#include <string>

class AppScriptTest : public AppTest {
protected:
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
};
