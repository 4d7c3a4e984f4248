// The local API's parameter checks, the JSON text checks with their alerts,
// the settings-file guard and the stored scope flag.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Support/SandboxTestSupport.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(real_directory);

namespace {

using sandbox_test::write_bytes;

std::vector<std::string> g_alerts;
void record_alert(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_alerts.emplace_back(StringValueText(args[0]));
}

class ApiChecksTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_alerts.clear();
        ReplaceBuiltinHandler("show_debug_message", record_alert);
        vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
    }
    static bool answer(const Value& v) { return v.to_bool(); }
    static Value api_types() {
        return vsl::json_parse(
            "{\"name\":\"string\",\"buttonID\":\"string\",\"message\":\"string\",\"title\":\"string\",\"image\":"
            "\"string\",\"text\":\"string\",\"deckID\":\"string\",\"index\":\"int\",\"color\":\"int\",\"border\":"
            "\"int\",\"status\":\"int\"}");
    }
};

TEST_F(ApiChecksTest, RequiredParameters) {
    const Value required = value_test::array_of({Value::string("name")});
    struct Case {
        const char* name;
        Value list;
        const char* params;
        bool missing;
    };
    const Case cases[] = {
        {"empty list", value_test::array_of({}), "{}", false},      {"absent", required, "{\"other\":1}", true},
        {"JSON null is given", required, "{\"name\":null}", false}, {"present", required, "{\"name\":\"x\"}", false},
        {"list that is no array", Value::real(3), "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_isAnyParamUndefined, c.list, vsl::json_parse(c.params))),
                  c.missing);
    }
}

TEST_F(ApiChecksTest, ParameterTypes) {
    struct Case {
        const char* params;
        bool wrong;
    };
    const Case cases[] = {
        {"{\"index\":3}", false},    {"{\"index\":\"3\"}", false},  {"{\"index\":\"3abc\"}", false},
        {"{\"index\":true}", false}, {"{\"index\":\"abc\"}", true}, {"{\"index\":\"\"}", true},
        {"{\"index\":[1]}", true},   {"{\"name\":5}", true},        {"{\"name\":\"x\"}", false},
        {"{\"value\":[1]}", false},  {"{\"name\":null}", true},     {"{\"status\":null}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_isAnyParamWrongType, api_types(), vsl::json_parse(c.params))),
                  c.wrong);
    }
}

// The guard refuses every name that reaches the settings file on disk, and
// only those.
TEST_F(ApiChecksTest, SettingsFileGuardComparesResolvedPaths) {
    const std::string dir = folder.path();
    write_bytes(path("settings.ini"), "[settings]\r\n");
    write_bytes(path("image/a.png"), "x");
    std::filesystem::create_symlink(path("settings.ini"), path("link.ini"));
    std::string backslashes = dir + "/settings.ini";
    std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
    struct Case {
        std::string path;
        bool refused;
    };
    const Case cases[] = {
        {dir + "/settings.ini", true},
        {dir + "/./settings.ini", true},
        {dir + "/image/../settings.ini", true},
        {dir + "//settings.ini", true},
        {dir + "/nothere/../settings.ini", true},
        {dir + "/link.ini", true},
        {backslashes, true},
        {dir + "/SETTINGS.INI", true},  // the resolver opens settings.ini for it
        {dir + "/settings.inix", false},
        {dir + "/image/settings.ini", false},
        {dir + "/other.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g_alerts.clear();
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_isSettingsINI, c.path)), c.refused);
        EXPECT_EQ(g_alerts, c.refused ? std::vector<std::string>{"The settings.ini file can't be edited"}
                                      : std::vector<std::string>{});
    }
}

TEST_F(ApiChecksTest, JsonTextChecks) {
    struct Case {
        std::optional<const char*> text;  // empty: the number 5
        bool isJson;
    };
    const Case cases[] = {{"[1,2]", true}, {"[1,2,]", true}, {"5", true},  {"{\"a\":1}", true},
                          {"{a:1}", false}, {"abc", false},    {"", false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<number>"));
        const Value text = c.text ? Value::string(*c.text) : Value::real(5);
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_is_array_object, text)), c.isJson);
    }

    // The alerts carry the looked-up texts with the fixed placeholders.
    auto lookup = [](const char* key) {
        return std::string(
            vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", key, "Current Button", "Send OBS Request", 3)
                .as_string());
    };
    const std::string wrong = lookup("jsonWrong");
    const std::string trailing = lookup("jsonTrailingCommas");
    EXPECT_EQ(wrong, "JSON string is wrong in button Current Button, command Send OBS Request (#3)");
    EXPECT_EQ(trailing, "jsonTrailingCommas");  // no English text: the key itself
    struct Verify {
        const char* text;
        bool ok;
        const std::string* alert;
    };
    const Verify verify[] = {
        {"[1, 2]", true, nullptr},
        {"[1,2,]", false, &trailing},
        {"{\"a\":\",}\"}", false, &trailing},
        {"{\"a\":\"x, ]\"}", false, &trailing},
        {"{\"a\":\"x ,]\"}", false, &trailing},
        {"{\"a\":\"x,  }\"}", true, nullptr},
        {"{oops", false, &wrong},
        {"", false, &wrong},
    };
    for (const Verify& v : verify) {
        SCOPED_TRACE(v.text);
        g_alerts.clear();
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_verifyJson, v.text, 3)), v.ok);
        EXPECT_EQ(g_alerts, v.alert ? std::vector<std::string>{*v.alert} : std::vector<std::string>{});
    }
}

TEST_F(ApiChecksTest, EmailScopeIsTheTwentiethFlag) {
    struct Case {
        const char* name;
        const char* file;  // null: no settings file
        bool want;
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"no scopes key", "[settings]\r\nother=\"1\"\r\n", false},
        {"twentieth is 1", "[settings]\r\nscopes=\"00000000000000000001\"\r\n", true},
        {"twentieth is 0", "[settings]\r\nscopes=\"11111111111111111110\"\r\n", false},
        {"all zeros", "[settings]\r\nscopes=\"00000000000000000000\"\r\n", false},
        {"too short", "[settings]\r\nscopes=\"111\"\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("settings.ini"));
        if (c.file != nullptr) sandbox_test::write_bytes(path("settings.ini"), c.file);
        EXPECT_EQ(answer(vsl::run_script(vsl_Script_check_email_scope)), c.want);
    }
}

}  // namespace
