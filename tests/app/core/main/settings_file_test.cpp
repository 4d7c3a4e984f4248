// settings.ini at start-up: every key's default on a first start, the two
// migrations of former key names, the written-back keys and the clamps.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/core/hashing/hashing.h"
#include "app/decks/decks.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "main_fixture.h"

VSL_VAR(openApiServer);
VSL_VAR(apiServerPort);
VSL_VAR(serverAuthorization);
VSL_VAR(bridge_port);
VSL_VAR(bridge_password);
VSL_VAR(bridge_salt);
VSL_VAR(panelPort);
VSL_VAR(panelPassword);
VSL_VAR(currentFork);
VSL_VAR(waitTimeout);
VSL_VAR(eventSubSubscribeDelay);
VSL_VAR(commandWait);
VSL_VAR(user_id);
VSL_VAR(record_bridge);
VSL_VAR(bridge_path);
VSL_VAR(zorezuzaruz_path);
VSL_VAR(runningFromIDE);
VSL_VAR(deck_cipher_key);

namespace {

double g_speed = 0;
void keep_speed(RValue&, CInstance*, CInstance*, int, RValue* args) { g_speed = ValueToReal(args[0]); }

class SettingsFileTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        ReplaceBuiltinHandler("game_set_speed", keep_speed);
        g_speed = 0;
    }
    // One start-up read of the file as it stands, then the file closed.
    void read_all() {
        vsl::ini_open(path("settings.ini"));
        main_object::read_server_settings(main_base());
        main_object::read_behaviour_settings(main_base());
        main_object::read_late_settings(main_base());
        vsl::ini_close();
    }
    std::string key(const char* name) {
        vsl::ini_open(path("settings.ini"));
        const std::string v = app::string_of(vsl::ini_read_string("settings", name, "<none>"));
        vsl::ini_close();
        return v;
    }
    void write_keys(std::initializer_list<std::pair<const char*, std::string>> keys) {
        vsl::ini_open(path("settings.ini"));
        for (const auto& [k, v] : keys) vsl::ini_write_string("settings", k, v);
        vsl::ini_close();
    }
    static std::string hide(const std::string& text) {
        return app::string_of(vsl::run_script(vsl_Script_scr_hide_password, text, true));
    }
    double global(const vsl::VariableLink& v) { return vsl::global(v).to_real(); }
    double member(const char* name) { return main_object.member(name).to_real(); }
};

TEST_F(SettingsFileTest, FirstStartTakesEveryDefault) {
    read_all();
    struct Case {
        const char* name;
        double got;
        double want;
    };
    const Case numbers[] = {
        {"open_server", global(vsl::vars::openApiServer), 1},
        {"api_server_port", global(vsl::vars::apiServerPort), 9450},
        {"bridge_port", global(vsl::vars::bridge_port), 9425},
        {"panel_port", global(vsl::vars::panelPort), 9470},
        {"interface_zoom", member("interface_zoom"), 1},
        {"minimize_totray", member("minimize_totray"), 0},
        {"autoRestart", member("autoRestart"), 1},
        {"autoCheckUpdates", member("autoCheckUpdates"), 1},
        {"dev_mode", member("dev_mode"), 0},
        {"verifyDecks", member("verifyDecks"), 0},
        {"already_running", member("already_running"), 0},
        {"commandWait", global(vsl::vars::commandWait), 700},
        {"record_bridge", global(vsl::vars::record_bridge), 0},
        {"fps_speed", g_speed, 60},
        {"api_port entry", global_entry("api_port").to_real(), 9450},
        {"streamdeck_port entry", global_entry("streamdeck_port").to_real(), 9425},
        {"deck_app_port entry", global_entry("deck_app_port").to_real(), 9470},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    EXPECT_FALSE(global_entry("api_pw_enabled").to_bool());
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::currentFork)), "main/");
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::waitTimeout)), "3000");
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::eventSubSubscribeDelay)), "50");
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::serverAuthorization)), "");
    // The identifier is made once and kept by the next start.
    const std::string made = app::string_of(vsl::global(vsl::vars::user_id));
    EXPECT_EQ(made.size(), 36u);
    EXPECT_EQ(key("userID"), made);
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::user_id)), made);
}

TEST_F(SettingsFileTest, FormerKeysMoveAsStoredAndAreRevealed) {
    const std::string stored = hide("hunter2");
    write_keys({{"streamdeck_password", stored}, {"streamdeck_salt", "pepper"}, {"server_password", hide("api")}});
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::bridge_password)), "hunter2");
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::bridge_salt)), "pepper");
    EXPECT_EQ(key("bridge_password"), stored);
    EXPECT_EQ(key("bridge_salt"), "pepper");
    EXPECT_EQ(key("streamdeck_password"), "<none>");
    EXPECT_EQ(key("streamdeck_salt"), "<none>");
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::serverAuthorization)), "api");
    EXPECT_TRUE(global_entry("api_pw_enabled").to_bool());
    // A second start finds the new names only and reads the same.
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::bridge_password)), "hunter2");
}

TEST_F(SettingsFileTest, ValuesAreReadByTheirRules) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"devBranch 1 is dev", "devBranch", "1", [&] { return app::string_of(vsl::global(vsl::vars::currentFork)) == "dev/"; }},
        {"devBranch 2 is main", "devBranch", "2", [&] { return app::string_of(vsl::global(vsl::vars::currentFork)) == "main/"; }},
        {"fps 5 runs at 10", "fps_speed", "5", [&] { return g_speed == 10; }},
        {"fps 5000 runs at 1000", "fps_speed", "5000", [&] { return g_speed == 1000; }},
        {"former record name", "record_zorezuzaruz", "3", [&] { return global(vsl::vars::record_bridge) == 1; }},
        {"text that is no number", "api_server_port", "abc", [&] { return global(vsl::vars::apiServerPort) == 0; }},
        {"no quotes", "panel_port", "9999", [&] { return global(vsl::vars::panelPort) == 9999; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("settings.ini"));
        write_keys({{c.key, c.value}});
        read_all();
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(SettingsFileTest, BridgePagePathsFallBackOnlyAsTheyShould) {
    std::filesystem::create_directories(path("bridge"));
    std::filesystem::create_directories(path("zorezuzaruz"));
    write_file("bridge/bridge.html", "<html>");
    write_file("zorezuzaruz/zorezuzaruz.html", "<html>");
    const std::string gone = path("deleted.html");
    write_keys({{"bridge_path", gone}, {"zorezuzaruz_path", gone}});
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::bridge_path)), gone);
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::zorezuzaruz_path)), path("zorezuzaruz/zorezuzaruz.html"));
    EXPECT_EQ(key("zorezuzaruz_path"), gone);
    std::filesystem::remove(path("settings.ini"));
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::bridge_path)), path("bridge/bridge.html"));
}

TEST_F(SettingsFileTest, DevelopmentRunnerForcesDevMode) {
    vsl::set_global(vsl::vars::runningFromIDE, 1);
    read_all();
    EXPECT_EQ(member("dev_mode"), 1);
}

}  // namespace

// The deck cipher's key material is a setting; its default is the program's own.
TEST_F(SettingsFileTest, DeckCipherKeyIsASettingWithTheBuiltInDefault) {
    read_all();
    EXPECT_EQ(app::string_of(vsl::global(vsl::vars::deck_cipher_key)), decks::cipher_default_key_material());
    const std::string withDefault = decks::encipher("{}");

    write_keys({{"deckCipherKey", "Other lantern|Seven gulls fly|North by reed|Copper kettles|Rain, then tea"}});
    read_all();
    EXPECT_EQ(decks::cipher_key_material(), app::string_of(vsl::global(vsl::vars::deck_cipher_key)));
    EXPECT_NE(decks::encipher("{}"), withDefault);
}
