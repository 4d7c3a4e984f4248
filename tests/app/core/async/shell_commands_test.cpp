// Shell commands through their promises: the line that runs, whether the
// output is read, and the release of every process.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/app_test.h"
#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"
#include "support/native_extensions.h"

VSL_VAR(shell_requests);

namespace {

Value g_settled;  // the ShellResult of the last step
std::string g_how;

}  // namespace

VSL_SCRIPT(shell_test_resolved) {
    g_how = "resolved";
    g_settled = app::arg_value(argc, args, 0);
    return result;
}
VSL_SCRIPT(shell_test_rejected) {
    g_how = "rejected";
    g_settled = app::arg_value(argc, args, 0);
    return result;
}

namespace {

class ShellCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::set_global(vsl::vars::shell_requests, app::new_struct());
        m_library = std::make_unique<NativeSupportLibrary>();
    }
    void TearDown() override {
        g_settled = Value();
        g_how.clear();
        FreeAllRequests();
        m_library.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<NativeSupportLibrary> m_library;
    // Waits for the process's event and hands it to the settlement, as the
    // main object's native-library event does.
    static void settle_next() {
        HTTP_REQ_CONTEXT* finished = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((finished = TakeNextFinishedRequest(nullptr, nullptr)) == nullptr) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no process event";
            std::this_thread::yield();
        }
        int32_t asyncLoad = -1;
        FireTakenRequest(
            finished, &asyncLoad,
            [](int32_t subtype, void* user) {
                EXPECT_EQ(subtype, 70);
                vsl::run_script(vsl_Script_shell_request_finished, *static_cast<int32_t*>(user));
            },
            &asyncLoad);
    }
};

TEST_F(ShellCommandsTest, OutputComesBackThroughThePromiseWhenAsked) {
    struct Case {
        const char* name;
        Value prog;
        const char* arg;
        const char* type;  // null: no context
        const char* saveAs;
        const char* want;
    };
    const Case CASES[] = {
        {"internal, Windows prefix by default", Value{}, "printf 'a\\r\\nb\\r\\n'", "internal", nullptr, "a\nb\n"},
        {"empty prefix runs the line as given", Value::string(""), "echo hi", "internal", nullptr, "hi\n"},
        {"command with a variable", Value::string(""), "echo v", "command", "target", "v\n"},
        {"command with an empty variable name", Value::string(""), "echo v", "command", "", ""},
        {"other type", Value::string(""), "echo v", "other", nullptr, ""},
        {"no context", Value::string(""), "echo v", nullptr, nullptr, ""},
        {"failing command resolves too", Value::string(""), "echo partial; exit 5", "internal", nullptr, "partial\n"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Value context;
        if (c.type != nullptr) {
            context = app::new_struct();
            context.set_member("type", Value::string(c.type));
            if (c.saveAs != nullptr) context.set_member("saveAsVariable", Value::string(c.saveAs));
        }
        const Value promise = vsl::run_script(vsl_Script_execute_shell_async, c.prog, c.arg, context);
        ASSERT_EQ(vsl::instanceof(promise).as_string(), "Promise");
        vsl::call_method(promise.member("next"), vsl::method_value(vsl_Script_shell_test_resolved, Value{}));
        vsl::call_method(promise.member("error"), vsl::method_value(vsl_Script_shell_test_rejected, Value{}));
        const Value registry = vsl::global(vsl::vars::shell_requests);
        ASSERT_EQ(vsl::variable_struct_names_count(registry).as_real(), 1);
        const std::string key(vsl::array_get(vsl::variable_struct_get_names(registry), 0).as_string());
        EXPECT_EQ(key.size(), 16u);

        settle_next();
        EXPECT_EQ(g_how, "resolved");
        EXPECT_EQ(g_settled.member("result").as_string(), c.want);
        EXPECT_EQ(g_settled.member("context").raw().obj, context.raw().obj);
        EXPECT_EQ(vsl::variable_struct_names_count(registry).as_real(), 0);
        EXPECT_EQ(vsl::executed_process_count(), 0u);
    }
}

TEST_F(ShellCommandsTest, UnknownIdentifierOnlyReleasesTheProcess) {
    ASSERT_TRUE(vsl::dll_ProcessExecuteAsync("1234", "true"));
    settle_next();
    EXPECT_EQ(g_how, "");
    EXPECT_EQ(vsl::executed_process_count(), 0u);
}

}  // namespace
