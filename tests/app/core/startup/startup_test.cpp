// Start-up: the registries, the command-line flags with the crashed and
// updated states, operating-system detection, the single-instance answer,
// and the crash handler's texts and restart rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/startup/crash_report.h"
#include "app/core/startup/startup.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(connection_list);
VSL_VAR(http_demands);
VSL_VAR(http_requests);
VSL_VAR(shell_requests);
VSL_VAR(async_requests);
VSL_VAR(udp_send_socket);
VSL_VAR(json_count);
VSL_VAR(developers);
VSL_VAR(founders);
VSL_VAR(updateRepo);
VSL_VAR(osType);
VSL_VAR(flags);
VSL_VAR(failed_start_up);
VSL_VAR(hasUpdate);
VSL_VAR(error_type);
VSL_VAR(error_data);
VSL_VAR(optOutAnalytics);
VSL_VAR(real_directory);

VSL_DECLARE_SCRIPT(already_running_answer);

namespace {

std::string text(const Value& v) { return std::string(vsl::string(v).as_string()); }

int g_questions = 0;
bool g_answer = false;
int g_ended = 0;
void fake_question(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ++g_questions;
    result = MakeBool(g_answer);
}
void fake_game_end(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_ended; }

// Every text the user is shown or handed.
std::string g_shown;
void keep_shown(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    g_shown += std::string(vsl::string(Value::copy_of(args[0])).as_string()) + "\n";
    result = MakeBool(true);
}

class StartupTest : public AppTest {
protected:
    void TearDown() override {
        ResetCommandLineSettings();
        ParseCommandLine("", false);
        unsetenv("WINEPREFIX");
        unsetenv("WINELOADERNOEXEC");
        AppTest::TearDown();
    }
    // A struct that stands in for the main object's instance.
    Value main_object = app::new_struct();
    CInstance* main() { return reinterpret_cast<CInstance*>(main_object.raw().obj); }
};

TEST_F(StartupTest, RegistriesStartEmpty) {
    vsl::run_script(vsl_Script_init_general_variables);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::connection_list)).as_real(), 0);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::http_demands)).as_real(), 0);
    for (const vsl::VariableLink* registry : {&vsl::vars::http_requests, &vsl::vars::shell_requests, &vsl::vars::async_requests})
        EXPECT_EQ(vsl::variable_struct_names_count(vsl::global(*registry)).as_real(), 0) << registry->name;
    EXPECT_EQ(vsl::global(vsl::vars::udp_send_socket).as_real(), -1);
    EXPECT_EQ(vsl::global(vsl::vars::json_count).as_real(), -1);
    EXPECT_EQ(text(vsl::global(vsl::vars::updateRepo)), "");  // no update host: off
    const Value developers = vsl::global(vsl::vars::developers);
    const Value founders = vsl::global(vsl::vars::founders);
    ASSERT_EQ(vsl::array_length(developers).as_real(), 2);
    ASSERT_EQ(vsl::array_length(founders).as_real(), 8);
    for (int i = 0; i < 8; ++i) {
        const Value header = vsl::array_get(vsl::array_get(founders, i), 0);
        EXPECT_EQ(vsl::array_length(header).as_real(), i < 6 ? 2 : 3) << i;
    }
}

TEST_F(StartupTest, FlagsFromTheCommandLine) {
    struct Case {
        const char* name;
        const char* line;
        double crashedSetting;
        double wantCrash;      // -1: no member
        double wantCrashTime;  // -1: no member
        double wantFailed;
        bool wantUpdated;
    };
    static const Case CASES[] = {
        {"crash restart", "kovla /crash_3 /crash_time_450", 0, 3, 450, 1, false},
        {"crashed setting alone", "kovla", 1, -1, -1, 1, false},
        {"crash time alone", "kovla /crash_time_5", 0, -1, 5, 0, false},
        {"later word wins", "kovla /crash_1 /crash_2", 0, 2, -1, 1, false},
        {"no number after the word", "kovla /crash_x", 0, 0, -1, 1, false},
        {"updated", "kovla /updated /autoRestart", 0, -1, -1, 0, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ParseCommandLine(c.line);
        vsl::ini_open(path("settings.ini"));
        vsl::ini_write_real("settings", "crashed", c.crashedSetting);
        main_object.set_member("failed_start_up", Value::real(0));
        main_object.set_member("hasUpdate", Value::boolean(false));
        Value ignored;
        vsl_Script_init_check_flags(main(), main(), *ignored.out(), 0, nullptr);
        const Value flags = vsl::global(vsl::vars::flags);
        const Value crash = vsl::variable_struct_get(flags, "crash");
        const Value crashTime = vsl::variable_struct_get(flags, "crash_time");
        EXPECT_EQ(crash.is_undefined() ? -1 : crash.as_real(), c.wantCrash);
        EXPECT_EQ(crashTime.is_undefined() ? -1 : crashTime.as_real(), c.wantCrashTime);
        EXPECT_EQ(main_object.member("failed_start_up").to_real(), c.wantFailed);
        EXPECT_EQ(main_object.member("hasUpdate").to_bool(), c.wantUpdated);
        EXPECT_EQ(vsl::ini_read_real("settings", "crashed", 5).to_real(), 0);
        vsl::ini_close();
    }
    ParseCommandLine("kovla /a/b word /autoRestart");
    vsl::ini_open(path("settings.ini"));
    Value ignored;
    vsl_Script_init_check_flags(main(), main(), *ignored.out(), 0, nullptr);
    vsl::ini_close();
    const Value flags = vsl::global(vsl::vars::flags);
    for (const char* member : {"a/b", "word", "autoRestart", "kovla"})
        EXPECT_TRUE(vsl::variable_struct_get(flags, member).to_bool()) << member;
}

TEST_F(StartupTest, OperatingSystemIsReportedAsItIs) {
    struct Case {
        const char* name;
        const char* prefix;  // null: unset
        const char* loader;
        const char* want;
    };
    static const Case CASES[] = {
        {"native", nullptr, nullptr, "Linux"},
        {"both present but empty", "", "", "Linux"},
        {"prefix set", "/home/u/.wine", nullptr, "Linux (Wine)"},
        {"loader flag set", nullptr, "1", "Linux (Wine)"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        unsetenv("WINEPREFIX");
        unsetenv("WINELOADERNOEXEC");
        if (c.prefix != nullptr) setenv("WINEPREFIX", c.prefix, 1);
        if (c.loader != nullptr) setenv("WINELOADERNOEXEC", c.loader, 1);
        vsl::run_script(vsl_Script_get_os);
        EXPECT_EQ(text(vsl::global(vsl::vars::osType)), c.want);
    }
}

TEST_F(StartupTest, SecondCopyAsksOnlyForTheBareCountAboveOne) {
    ReplaceBuiltinHandler("show_question", fake_question);
    ReplaceBuiltinHandler("game_end", fake_game_end);
    struct Case {
        const char* name;
        const char* output;
        bool autoRestart;
        bool answer;
        int wantQuestions;
        int wantEnded;
    };
    static const Case CASES[] = {
        {"only this copy", "1\n", false, false, 0, 0},
        {"two copies, answer no", "2\n", false, false, 1, 1},
        {"two copies, answer yes", "2", false, true, 1, 0},
        {"relaunched", "2\n", true, false, 0, 0},
        {"not a bare number", " 2", false, false, 0, 0},
        {"empty output", "", false, false, 0, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_questions = g_ended = 0;
        g_answer = c.answer;
        Value flags = app::new_struct();
        if (c.autoRestart) flags.set_member("autoRestart", Value::boolean(true));
        vsl::set_global(vsl::vars::flags, flags);
        Value shellResult = app::new_struct();
        shellResult.set_member("result", Value::string(c.output));
        vsl::run_script(vsl_Script_already_running_answer, shellResult);
        EXPECT_EQ(g_questions, c.wantQuestions);
        EXPECT_EQ(g_ended, c.wantEnded);
    }
}

TEST_F(StartupTest, CrashTextsCarryTheContextWithoutSecrets) {
    vsl::run_script(vsl_Script_init_general_variables);
    vsl::run_script(vsl_Script_init_error_log_variables);
    Value exception = app::new_struct();
    exception.set_member("longMessage", Value::string("first\nsecond"));
    Value trace = vsl::array_create(0, Value{});
    vsl::array_push(trace, "gml_Script_a (line 3)\n");
    exception.set_member("stacktrace", trace);
    struct Case {
        const char* name;
        double type;
        const char* chat;  // error_data "data"
        const char* wantInFull;
        const char* notInFull;
    };
    static const Case CASES[] = {
        {"no work in hand", -1, nullptr, "\rUnknown Error\r", nullptr},
        {"a code nobody sets", 2, nullptr, "OS Type: Linux\r####", "Unknown Error"},
        {"chat with a token", 3, "PASS oauth:abcdef123456\nPRIVMSG #c :hi", "Twitch Chat Error\rMessage: ", "abcdef123456"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        vsl::set_global(vsl::vars::error_type, c.type);
        if (c.chat != nullptr) vsl::ds_map_set(vsl::global(vsl::vars::error_data), "data", c.chat);
        std::string display;
        const std::string full = crash::describe(exception, &display);
        EXPECT_EQ(full.rfind("FATAL ERROR\r", 0), 0u);
        EXPECT_NE(full.find(c.wantInFull), std::string::npos) << full;
        if (c.notInFull != nullptr) {
            EXPECT_EQ(full.find(c.notInFull), std::string::npos) << full;
            EXPECT_EQ(display.find(c.notInFull), std::string::npos) << display;
        }
        EXPECT_NE(full.find("first\rsecond\r"), std::string::npos);
        EXPECT_NE(full.find("gml_Script_a (line 3)\r" + std::string(52, '#') + "\r"), std::string::npos);
    }
}

TEST_F(StartupTest, CrashHandlerLeavesNoSecretInLogDialogOrClipboard) {
    for (const char* dialog : {"show_question", "show_message", "clipboard_set_text", "get_string"})
        ReplaceBuiltinHandler(dialog, keep_shown);
    vsl::run_script(vsl_Script_init_general_variables);
    vsl::run_script(vsl_Script_init_error_log_variables);
    vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
    Value exception = app::new_struct();
    const char* message = "unable to convert string \"oauth:s3cr3tvalue\" to number";
    exception.set_member("message", Value::string(message));
    exception.set_member("longMessage", Value::string(std::string("ERROR in action\n") + message));
    exception.set_member("stacktrace", vsl::array_create(0, Value{}));
    struct Case {
        const char* name;
        double type;
        bool optedOut;
    };
    static const Case CASES[] = {{"unknown work, report asked", -1, false},
                                 {"chat, opted out", 3, true},
                                 {"button", 0, false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("error.log"));
        g_shown.clear();
        vsl::set_global(vsl::vars::error_type, c.type);
        vsl::set_global(vsl::vars::optOutAnalytics, c.optedOut);
        vsl::ds_map_set(vsl::global(vsl::vars::error_data), "data", "PASS oauth:s3cr3tvalue");
        vsl::run_script(vsl_Script_scr_crash_handler, exception);
        std::ifstream in(path("error.log"), std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("unable to convert string \"oauth:***\" to number"), std::string::npos) << log;
        EXPECT_EQ(log.find("s3cr3tvalue"), std::string::npos) << log;
        EXPECT_FALSE(g_shown.empty());
        EXPECT_EQ(g_shown.find("s3cr3tvalue"), std::string::npos) << g_shown;
    }
}

TEST_F(StartupTest, FilesWithSecretsAreWrittenForTheOwnerOnly) {
    vsl::run_script(vsl_Script_init_window_resize);
    vsl::run_script(vsl_Script_src_lan_init);  // the first writer of settings.ini
    std::filesystem::create_directories(path("json"));
    for (const char* name : {"json/twitch.json", "json/youtube.json", "json/obsinfo.json"}) {
        std::ofstream(path(name)) << "{}";
        std::filesystem::permissions(path(name), std::filesystem::perms(0644));
        ASSERT_TRUE(vsl::save_file(text(vsl::global(vsl::vars::real_directory)) + name, "{\"a\":1}"));
    }
    ASSERT_TRUE(vsl::save_file(path("other.txt"), "x"));
    for (const char* name : {"settings.ini", "json/twitch.json", "json/youtube.json", "json/obsinfo.json", "other.txt"}) {
        SCOPED_TRACE(name);
        const auto mode = std::filesystem::status(path(name)).permissions();
        EXPECT_EQ(static_cast<unsigned>(mode) & 0777, std::string(name) == "other.txt" ? 0644u : 0600u);
    }
}

TEST_F(StartupTest, RestartStopsAtTheThirdQuickCrash) {
    struct Case {
        const char* name;
        double crash;  // -1: no flags
        double crashTime;
        double now;
        const char* want;
        bool restart;
    };
    static const Case CASES[] = {
        {"normal start", -1, 0, 1000, "/crash_1 /crash_time_1000", true},
        {"second within 30 s", 1, 970, 1000, "/crash_2 /crash_time_1000", true},
        {"third within 30 s", 2, 990, 1000, "/crash_3 /crash_time_1000", false},
        {"later than 30 s", 2, 969, 1000, "/crash_1 /crash_time_1000", true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Value flags = app::new_struct();
        if (c.crash >= 0) {
            flags.set_member("crash", Value::real(c.crash));
            flags.set_member("crash_time", Value::real(c.crashTime));
        }
        bool restart = false;
        EXPECT_EQ(crash::restart_arguments(flags, c.now, restart), c.want);
        EXPECT_EQ(restart, c.restart);
    }
}

}  // namespace
