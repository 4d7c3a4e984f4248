// Scripts of other areas reached by name: a provided one is called as a
// direct call would, a missing one does nothing and is reported once.
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include "engine/Files/Code/Code_Console.h"
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

int g_providedCalls = 0;

class CapturingConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        char line[512];
        const int n = std::vsnprintf(line, sizeof line, format, args);
        text += line;
        return n;
    }
    std::string text;
};

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

VSL_SCRIPT(vsl_test_provided) {
    ++g_providedCalls;
    result = MakeReal(argc);
    return result;
}

VSL_SCRIPT_LINK(vsl_test_provided);
VSL_SCRIPT_LINK(vsl_test_not_provided);

TEST(ScriptLinkTest, ProvidedScriptRunsAndMissingOneIsReportedOnceByName) {
    CapturingConsole console;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &console;
    vsl::scripts::vsl_test_not_provided.looked = vsl::scripts::vsl_test_not_provided.reported = false;
    vsl::scripts::vsl_test_provided.looked = false;
    g_providedCalls = 0;

    vsl::ResolveScriptLinks();
    vsl::ResolveScriptLinks();  // as each start of the game data does
    EXPECT_TRUE(vsl::scripts::vsl_test_provided.exists());
    EXPECT_EQ(vsl::run_script(vsl::scripts::vsl_test_provided, 1, "two").as_real(), 2.0);
    EXPECT_EQ(g_providedCalls, 1);
    EXPECT_FALSE(vsl::scripts::vsl_test_not_provided.exists());
    EXPECT_TRUE(vsl::run_script(vsl::scripts::vsl_test_not_provided, 1).is_undefined());
    EXPECT_TRUE(vsl::run_script(vsl::scripts::vsl_test_not_provided).is_undefined());

    g_MainConsole = saved;
    EXPECT_EQ(count_of(console.text, "Script vsl_test_not_provided is missing: calls to it do nothing\n"), 1u)
        << console.text;
    EXPECT_EQ(count_of(console.text, "vsl_test_provided "), 0u) << console.text;
}

TEST(ScriptLinkTest, LinkUsedBeforeResolutionLooksItsScriptUp) {
    vsl::scripts::vsl_test_provided.looked = false;
    vsl::scripts::vsl_test_provided.found = nullptr;
    g_providedCalls = 0;
    EXPECT_EQ(vsl::run_script(vsl::scripts::vsl_test_provided).as_real(), 0.0);
    EXPECT_EQ(g_providedCalls, 1);
}
