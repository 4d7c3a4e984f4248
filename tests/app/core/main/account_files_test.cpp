// The account and connection files at start-up: what reaches memory and the
// global variable map, the alerts of damaged files, the default OBS instance
// and the spacing of the automatic OBS connections.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/hashing/hashing.h"
#include "app/core/startup/startup.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_date.h"
#include "host/clock.h"
#include "main_fixture.h"

VSL_VAR(twitch_connection);
VSL_VAR(youtube_connection);
VSL_VAR(obs_connection_data);
VSL_VAR(timer_action_list);

namespace {

std::vector<std::string> g_shown;
void keep_shown(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const std::string text = app::string_of(Value::copy_of(args[0]));
    if (text.rfind("start-up:", 0) != 0) g_shown.push_back(text);
}

class AccountFilesTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        std::filesystem::create_directories(path("json"));
        Value ignored;
        vsl_Script_init_global_variables(main(), main(), *ignored.out(), 0, nullptr);
        ReplaceBuiltinHandler("show_debug_message", keep_shown);
        g_shown.clear();
        main_object.set_member("failed_start_up", Value::real(0));
    }
    void load() { main_object::load_account_files(main_base()); }
    static std::string hide(const std::string& text) {
        return app::string_of(vsl::run_script(vsl_Script_scr_hide_password, text, true));
    }
    static std::vector<std::string> list(const Value& l) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < static_cast<int32_t>(vsl::ds_list_size(l).to_real()); ++i)
            out.push_back(app::string_of(vsl::ds_list_find_value(l, i)));
        return out;
    }
    static Value obs(int32_t i) { return vsl::ds_list_find_value(vsl::global(vsl::vars::obs_connection_data), i); }
};

TEST_F(AccountFilesTest, NoFilesGiveEmptyAccountsAndTheMainObsInstance) {
    load();
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::twitch_connection)).to_real(), 0);
    EXPECT_EQ(vsl::ds_map_size(vsl::global(vsl::vars::youtube_connection)).to_real(), 0);
    ASSERT_EQ(vsl::ds_list_size(vsl::global(vsl::vars::obs_connection_data)).to_real(), 1);
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(obs(0), "name")), "Main");
    EXPECT_FALSE(vsl::ds_map_find_value(obs(0), "auto_connect").to_bool());
    EXPECT_TRUE(vsl::ds_map_is_map(vsl::global(vsl::vars::global_variable), "Main").to_bool());
    EXPECT_TRUE(list(global_entry("obs_connections")).empty());
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(AccountFilesTest, AccountsAreListedWithTheDefaultsAndTheirSecretsRevealed) {
    write_file("json/twitch.json", R"({"1":{"login":"first","token":")" + hide("t1") +
                                       R"(","default_chat":false,"default_listen":true},)"
                                       R"("2":{"login":"second","token":")" +
                                       hide("t2") +
                                       R"(","default_chat":true,"default_listen":false}})");
    write_file("json/youtube.json", R"({"a":{"display_name":"Tube","refresh_token":")" + hide("r1") + R"("}})");
    write_file("json/obsinfo.json", R"([{"name":"Studio","password":")" + hide("p") +
                                        R"(","ip":"127.0.0.1","port":4455,"protocol_type":"OBSws5","auto_connect":true}])");
    load();
    EXPECT_EQ(list(global_entry("twitch_accounts")), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(app::string_of(global_entry("twitch_default_chat_account")), "second");
    EXPECT_EQ(app::string_of(global_entry("twitch_default_channel")), "first");
    const Value twitch = vsl::global(vsl::vars::twitch_connection);
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(vsl::ds_map_find_value(twitch, "1"), "token")), "t1");
    EXPECT_EQ(list(global_entry("youtube_accounts")), std::vector<std::string>{"Tube"});
    const Value tube = vsl::ds_map_find_value(vsl::global(vsl::vars::youtube_connection), "a");
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(tube, "refresh_token")), "r1");
    EXPECT_EQ(list(global_entry("obs_connections")), std::vector<std::string>{"Studio"});
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(obs(0), "password")), "p");
    const Value state = global_entry("Studio");
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(state, "type")), "OBSws5");
    EXPECT_FALSE(vsl::ds_map_find_value(state, "connected").to_bool());
}

TEST_F(AccountFilesTest, YouTubeRefreshDatesDecideExpiry) {
    const Value now = vsl::date_current_datetime();
    const double tomorrow = vsl::date_inc_day(now, 1).to_real();
    const double today = now.to_real();
    write_file("json/youtube.json", R"({"later":{"display_name":"L","refresh_token":"","refresh_date":)" +
                                        std::to_string(tomorrow) +
                                        R"(},"today":{"display_name":"T","refresh_token":"","refresh_date":)" +
                                        std::to_string(today) + R"(},"none":{"display_name":"N","refresh_token":""}})");
    load();
    const Value accounts = vsl::global(vsl::vars::youtube_connection);
    auto account = [&](const char* key) { return vsl::ds_map_find_value(accounts, key); };
    EXPECT_EQ(vsl::ds_map_find_value(account("later"), "expired").to_real(), 0);
    EXPECT_EQ(vsl::ds_map_find_value(account("today"), "expired").to_real(), 1);
    EXPECT_EQ(vsl::ds_map_find_value(account("none"), "expired").to_real(), 1);
    const double back = vsl::ds_map_find_value(account("none"), "refresh_date").to_real();
    EXPECT_NEAR(today - back, 30, 1.01);
    EXPECT_FALSE(vsl::ds_map_find_value(account("none"), "online").to_bool());
}

TEST_F(AccountFilesTest, DamagedFilesAlertAndStartEmpty) {
    struct Case {
        const char* name;
        const char* file;
        const char* bytes;
        const char* alert;
    };
    const Case cases[] = {
        {"empty twitch", "json/twitch.json", "",
         "twitch.json file that stores your Twitch Connection Settings is empty. Please link your Twitch accounts again."},
        {"twitch not JSON", "json/twitch.json", "garbage",
         "Your Twitch Connection Settings from twitch.json file was corrupted. Please link your accounts again."},
        {"obs not JSON", "json/obsinfo.json", "garbage",
         "Your OBS Connection Settings from obsinfo.json file was corrupted. KOVLA created default settings instead."},
        {"obs empty array", "json/obsinfo.json", "[]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"json/twitch.json", "json/youtube.json", "json/obsinfo.json"}) std::filesystem::remove(path(f));
        write_file(c.file, c.bytes);
        g_shown.clear();
        load();
        EXPECT_EQ(g_shown, c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        ASSERT_EQ(vsl::ds_list_size(vsl::global(vsl::vars::obs_connection_data)).to_real(), 1);
        EXPECT_EQ(app::string_of(vsl::ds_map_find_value(obs(0), "name")), "Main");
        EXPECT_EQ(read_file(c.file), c.bytes) << "the file on disk stays";
    }
}

TEST_F(AccountFilesTest, AutomaticObsConnectionsAreSpacedByPosition) {
    write_file("json/obsinfo.json", R"([{"name":"A","password":"","auto_connect":true},{"name":"B","password":"","auto_connect":false},)"
                                    R"({"name":"C","password":"","auto_connect":true}])");
    load();
    host::FakeClock clock(5000000);
    host::set_clock(&clock);
    for (double failed : {0.0, 1.0}) {
        SCOPED_TRACE(failed);
        main_object.set_member("failed_start_up", Value::real(failed));
        main_object::queue_obs_connections(main_base());
        const Value q = vsl::global(vsl::vars::timer_action_list);
        std::vector<std::string> got;
        while (!vsl::ds_priority_empty(q).to_bool()) {
            const Value e = vsl::ds_priority_find_min(q);
            got.push_back(app::string_of(vsl::ds_priority_find_priority(q, e)));
            vsl::ds_priority_delete_min(q);
        }
        const double base = 5000 + failed * 30000;
        EXPECT_EQ(got, (std::vector<std::string>{std::to_string(static_cast<int>(base + 1000)),
                                                 std::to_string(static_cast<int>(base + 2000))}));
    }
    host::set_clock(nullptr);
}

}  // namespace
