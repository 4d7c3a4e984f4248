// The rights check answers from the process itself, and the updater entry
// never starts a program: it offers the release page only when an update
// service is set.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_DECLARE_SCRIPT(checkRunningAsAdmin);
VSL_DECLARE_SCRIPT(scr_launch_updater);
VSL_VAR(global_variable);
VSL_VAR(updateRepo);
VSL_VAR(currentFork);

namespace {

std::vector<std::string> g_seen;
void fake_question(RValue& r, CInstance*, CInstance*, int, RValue* args) {
    g_seen.push_back("question " + app::string_of(Value::copy_of(args[0])));
    r = MakeBool(true);
}
void fake_url(RValue&, CInstance*, CInstance*, int, RValue* args) { g_seen.push_back("url " + app::string_of(Value::copy_of(args[0]))); }

class RelaunchTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_seen.clear();
        ReplaceBuiltinHandler("show_question", fake_question);
        ReplaceBuiltinHandler("url_open", fake_url);
    }
};

TEST_F(RelaunchTest, RightsComeFromTheEffectiveUser) {
    vsl::set_global(vsl::vars::global_variable, vsl::ds_map_create());
    const Value answer = vsl::run_script(vsl_Script_checkRunningAsAdmin);
    EXPECT_TRUE(answer.is_bool());
    EXPECT_EQ(answer.to_bool(), geteuid() == 0);
    EXPECT_EQ(vsl::ds_map_find_value(vsl::global(vsl::vars::global_variable), "administrator_mode").to_bool(), geteuid() == 0);
}

TEST_F(RelaunchTest, UpdaterIsNeverStartedAndThePageOnlyOfferedWithAService) {
    vsl::set_global(vsl::vars::currentFork, "main/");
    vsl::set_global(vsl::vars::updateRepo, "");
    vsl::run_script(vsl_Script_scr_launch_updater, folder.path() + "/updater", " -autoUpdate", true);
    EXPECT_TRUE(g_seen.empty());
    vsl::set_global(vsl::vars::updateRepo, "http://127.0.0.1:9/releases/");
    vsl::run_script(vsl_Script_scr_launch_updater, folder.path() + "/updater", " -autoUpdate", true);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1], "url http://127.0.0.1:9/releases/main/");
}

}  // namespace
