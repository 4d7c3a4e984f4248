// Scripts of other areas reached by name: a provided one is called as a
// direct call would, a missing one does nothing and is reported once.
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include "engine/Files/Support/DsTestSupport.h"
#include <gtest/gtest.h>

#include <string>

namespace {

int g_providedCalls = 0;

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

// The output console is captured by the fixture.
using ScriptLinkTest = ds_test::DsTest;

TEST_F(ScriptLinkTest, ProvidedScriptRunsAndMissingOneIsReportedOnceByName) {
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

    EXPECT_EQ(count_of(output.text, "Script vsl_test_not_provided is missing: its callers skip it or use a reduced form\n"), 1u)
        << output.text;
    EXPECT_EQ(count_of(output.text, "vsl_test_provided "), 0u) << output.text;
}

TEST_F(ScriptLinkTest, LinkUsedBeforeResolutionLooksItsScriptUp) {
    vsl::scripts::vsl_test_provided.looked = false;
    vsl::scripts::vsl_test_provided.found = nullptr;
    g_providedCalls = 0;
    EXPECT_EQ(vsl::run_script(vsl::scripts::vsl_test_provided).as_real(), 0.0);
    EXPECT_EQ(g_providedCalls, 1);
}
