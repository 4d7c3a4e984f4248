// The update check: off without an address, the version order, and what
// the answer handler asks or says.
#include <gtest/gtest.h>

#include <string>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(http_requests);
VSL_VAR(updateRepo);
VSL_DECLARE_SCRIPT(version_check_answer);

namespace {

std::string g_shown;
int g_asked = 0;
void fake_message(RValue&, CInstance*, CInstance*, int, RValue* args) { g_shown = StringValueText(args[0]); }
void fake_question(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ++g_asked;
    g_shown = StringValueText(args[0]);
    result = MakeBool(false);
}

class UpdateCheckTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        ReplaceBuiltinHandler("show_message_async", fake_message);
        ReplaceBuiltinHandler("show_question", fake_question);
    }
    void TearDown() override {
        g_shown.clear();
        g_asked = 0;
        AppTest::TearDown();
    }
};

TEST_F(UpdateCheckTest, EmptyRepositoryAddressKeepsTheCheckOff) {
    ASSERT_EQ(vsl::global(vsl::vars::updateRepo).as_string(), "");
    vsl::run_script(vsl_Script_scr_get_version, false);
    EXPECT_EQ(vsl::variable_struct_names_count(vsl::global(vsl::vars::http_requests)).as_real(), 0);
    EXPECT_EQ(g_shown, "");
}

TEST_F(UpdateCheckTest, DigitsDecideWhatIsNewer) {
    struct Case {
        const char* latest;
        bool newer;
    };
    static const Case CASES[] = {{"2026.1.10", false}, {"2026.1.9", true}, {"2026.2.0", true}, {"2026.10.1", false}};
    for (const Case& c : CASES) EXPECT_EQ(update::is_newer(c.latest, "2026.1.10"), c.newer) << c.latest;
}

TEST_F(UpdateCheckTest, AnswerAsksSaysOrReportsTheFailure) {
    struct Case {
        const char* name;
        const char* newest;  // null: empty versions
        bool startup;
        int asked;
        const char* shown;
    };
    static const Case CASES[] = {
        {"up to date, on demand", "2026.1.10", false, 0, "You're all up to date!"},
        {"up to date, at start-up", "2026.1.10", true, 0, ""},
        {"newer, on demand", "2026.2.0", false, 1, "New Version Available! Do you wish to update now?"},
        {"empty manifest", nullptr, false, 0, "Failed to retrieve current KOVLA version. (error: "},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_shown.clear();
        g_asked = 0;
        Value versions = vsl::array_create(0, Value{});
        if (c.newest != nullptr) {
            Value core = app::new_struct();
            core.set_member("version", Value::string(c.newest));
            Value components = app::new_struct();
            components.set_member("KOVLA Core", core);
            Value entry = app::new_struct();
            entry.set_member("components", components);
            vsl::array_push(versions, entry);
        }
        Value manifest = app::new_struct();
        manifest.set_member("versions", versions);
        Value context = app::new_struct();
        context.set_member("startup", Value::boolean(c.startup));
        Value response = app::new_struct();
        response.set_member("result", manifest);
        response.set_member("context", context);
        vsl::run_script(vsl_Script_version_check_answer, response);
        EXPECT_EQ(g_asked, c.asked);
        EXPECT_EQ(g_shown.substr(0, std::string(c.shown).size()), c.shown);
        if (*c.shown == '\0') {
            EXPECT_EQ(g_shown, "");
        }
    }
}

}  // namespace
