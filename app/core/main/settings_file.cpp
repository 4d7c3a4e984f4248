// settings.ini as the start-up reads it: every key with its default, the
// two migrations of older key names, and the keys written back at once.
// The caller holds the file open.
//
// [SECTION] Reading helpers
// [SECTION] Servers
// [SECTION] Behaviour
// [SECTION] Late keys

#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/hashing/hashing.h"
#include "app/core/main/main_object.h"
#include "app/core/script_values.h"
#include "app/decks/decks.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(init_load_comment_templates);

VSL_VAR(global_variable);
VSL_VAR(real_directory);
VSL_VAR(runningFromIDE);
VSL_VAR(user_id);
VSL_VAR(currentFork);
VSL_VAR(show_variablewindow);
VSL_VAR(hide_butt_icons);
// Servers
VSL_VAR(openApiServer);
VSL_VAR(apiServerPort);
VSL_VAR(serverAuthorization);
VSL_VAR(bridge_port);
VSL_VAR(bridge_password);
VSL_VAR(bridge_salt);
VSL_VAR(flipwrenPath);
VSL_VAR(panelPort);
VSL_VAR(panelSalt);
VSL_VAR(panelPassword);
// Behaviour
VSL_VAR(firstTime);
VSL_VAR(interface_zoom);
VSL_VAR(minimize_totray);
VSL_VAR(auto_connect_twitch_chat);
VSL_VAR(autoRestart);
VSL_VAR(autoWrap);
VSL_VAR(autoCheckUpdates);
VSL_VAR(autoCheckUpdatesLast);
VSL_VAR(optOutAnalytics);
VSL_VAR(dev_mode);
VSL_VAR(enhancedProtection);
VSL_VAR(alertLog);
VSL_VAR(preventFullCrash);
VSL_VAR(disableGamepad);
VSL_VAR(asyncCommandDefault);
VSL_VAR(waitTimeout);
VSL_VAR(eventSubSubscribeDelay);
VSL_VAR(alwaysFireCustomEventSub);
VSL_VAR(isOnboarded);
VSL_VAR(verifyDecks);
VSL_VAR(deck_cipher_key);
VSL_VAR(fullFPS);
VSL_VAR(twitchEventAlerts);
VSL_VAR(httpPendingAlert);
VSL_VAR(hideHelpers);
VSL_VAR(commandWait);
VSL_VAR(last_date_check);
VSL_VAR(zorezuzaruz_path);
VSL_VAR(bridge_path);
// Late keys
VSL_VAR(already_running);
VSL_VAR(sprite_resize_length);
VSL_VAR(shadows);
VSL_VAR(record_twitchchat);
VSL_VAR(record_http);
VSL_VAR(record_eventsub);
VSL_VAR(record_bridge);
VSL_VAR(record_obs);

namespace {

// [SECTION] Reading helpers
constexpr const char* SECTION = "settings";

Value number(const char* key, double fallback) { return vsl::ini_read_real(SECTION, key, fallback); }
Value text(const char* key, const char* fallback) { return vsl::ini_read_string(SECTION, key, fallback); }

void global_number(const vsl::VariableLink& var, const char* key, double fallback) {
    vsl::set_global(var, number(key, fallback));
}
void global_text(const vsl::VariableLink& var, const char* key, const char* fallback) {
    vsl::set_global(var, text(key, fallback));
}
void member_number(ZBObjectBase* main, const vsl::VariableLink& var, const char* key, double fallback) {
    vsl::set_member(main, var, number(key, fallback));
}

// The plain text of a scrambled value; empty stays empty.
Value reveal(const Value& stored) { return vsl::run_script(vsl_Script_scr_hide_password, stored, 0); }

void publish(const char* key, const Value& value) {
    vsl::ds_map_set(vsl::global(vsl::vars::global_variable), key, value);
}

std::string program_file(const char* name) {
    return std::string(app::text_of(vsl::global(vsl::vars::real_directory).raw())) + name;
}

// A former key's text moves, as stored, to its new name.
void migrate(const char* former, const char* current) {
    const Value old = text(former, "");
    if (app::text_of(old.raw()).empty()) return;
    vsl::ini_write_string(SECTION, current, old);
    vsl::ini_key_delete(SECTION, former);
}

}  // namespace

namespace main_object {

// [SECTION] Servers
void read_server_settings(ZBObjectBase* main) {
    (void)main;
    global_number(vsl::vars::openApiServer, "open_server", 1);
    global_number(vsl::vars::apiServerPort, "api_server_port", 9450);
    const Value apiPassword = reveal(text("server_password", ""));
    vsl::set_global(vsl::vars::serverAuthorization, apiPassword);
    publish("api_port", vsl::global(vsl::vars::apiServerPort));
    publish("api_pw_enabled", Value::boolean(!app::text_of(apiPassword.raw()).empty()));
    vsl::set_global(vsl::vars::show_variablewindow, false);

    global_number(vsl::vars::bridge_port, "bridge_port", 9425);
    publish("bridge_port", vsl::global(vsl::vars::bridge_port));
    publish("streamdeck_port", vsl::global(vsl::vars::bridge_port));
    migrate("streamdeck_password", "bridge_password");
    global_text(vsl::vars::bridge_password, "bridge_password", "");  // revealed with the late keys

    global_text(vsl::vars::flipwrenPath, "flipwren_path", "");
    global_number(vsl::vars::panelPort, "panel_port", 9470);
    publish("panel_port", vsl::global(vsl::vars::panelPort));
    publish("deck_app_port", vsl::global(vsl::vars::panelPort));
    global_text(vsl::vars::panelSalt, "panel_salt", "");
    vsl::set_global(vsl::vars::panelPassword, reveal(text("panel_password", "")));
}

// [SECTION] Behaviour
void read_behaviour_settings(ZBObjectBase* main) {
    global_number(vsl::vars::firstTime, "firstTime", 1);
    member_number(main, vsl::vars::interface_zoom, "interface_zoom", 1);
    member_number(main, vsl::vars::minimize_totray, "minimize_totray", 0);
    global_number(vsl::vars::auto_connect_twitch_chat, "auto_connect_twitch_chat", 1);
    member_number(main, vsl::vars::autoRestart, "autoRestart", 1);
    global_number(vsl::vars::autoWrap, "autoWrap", 1);
    const bool dev = std::abs(number("devBranch", 0).to_real() - 1) < 0.00001;
    vsl::set_global(vsl::vars::currentFork, dev ? "dev/" : "main/");

    member_number(main, vsl::vars::autoCheckUpdates, "autoCheckUpdates", 1);
    member_number(main, vsl::vars::autoCheckUpdatesLast, "autoCheckUpdatesLast", 0);
    global_number(vsl::vars::optOutAnalytics, "optOutAnalytics", 0);
    member_number(main, vsl::vars::dev_mode, "dev_mode", 0);
    global_number(vsl::vars::enhancedProtection, "enhancedProtection", 1);
    global_text(vsl::vars::deck_cipher_key, decks::CIPHER_KEY_SETTING.data(), decks::cipher_default_key_material().c_str());
    global_number(vsl::vars::alertLog, "alertLog", 0);
    global_number(vsl::vars::preventFullCrash, "preventFullCrash", 0);
    global_number(vsl::vars::disableGamepad, "disableGamepad", 0);
    global_number(vsl::vars::asyncCommandDefault, "asyncCommandDefault", 1);
    global_text(vsl::vars::waitTimeout, "waitTimeout", "3000");
    global_text(vsl::vars::eventSubSubscribeDelay, "eventSubSubscribeDelay", "50");
    global_number(vsl::vars::alwaysFireCustomEventSub, "alwaysFireCustomEventSub", 0);
    global_number(vsl::vars::isOnboarded, "isOnboarded", 1);
    member_number(main, vsl::vars::verifyDecks, "verifyDecks", 0);
    global_number(vsl::vars::fullFPS, "fullFPS", 0);
    global_number(vsl::vars::twitchEventAlerts, "twitch_event_alerts", 0);
    global_number(vsl::vars::httpPendingAlert, "httpPendingAlert", 1);
    global_number(vsl::vars::hideHelpers, "hideHelpers", 0);
    global_number(vsl::vars::commandWait, "commandWait", 700);
    vsl::set_member(main, vsl::vars::hide_butt_icons, false);

    const Value userId = text("userID", "");
    vsl::set_global(vsl::vars::user_id, userId);
    global_number(vsl::vars::last_date_check, "lastDateCheck", 0);
    if (app::text_of(userId.raw()).empty()) {
        const Value made = vsl::run_script(vsl_Script_generate_uuid);
        vsl::set_global(vsl::vars::user_id, made);
        vsl::ini_write_string(SECTION, "userID", made);
    }
    if (vsl::global(vsl::vars::runningFromIDE).to_bool()) vsl::set_member(main, vsl::vars::dev_mode, 1);

    vsl::run_script(vsl::scripts::init_load_comment_templates,
                    text("commentTemplates", "{ \"commentTemplates\": [ ] }"));

    // The older page may be found beside the program; the key keeps its text.
    const Value older = text("zorezuzaruz_path", "");
    const std::string olderDefault = program_file("zorezuzaruz/zorezuzaruz.html");
    const bool olderMissing = app::text_of(older.raw()).empty() || !vsl::file_exists(older).to_bool();
    vsl::set_global(vsl::vars::zorezuzaruz_path,
                    olderMissing && vsl::file_exists(olderDefault).to_bool() ? Value::string(olderDefault) : older);
    const Value page = text("bridge_path", "");
    const std::string pageDefault = program_file("bridge/bridge.html");
    vsl::set_global(vsl::vars::bridge_path, app::text_of(page.raw()).empty() && vsl::file_exists(pageDefault).to_bool()
                                                ? Value::string(pageDefault)
                                                : page);
}

// [SECTION] Late keys
void read_late_settings(ZBObjectBase* main) {
    member_number(main, vsl::vars::already_running, "already_running", 0);
    global_number(vsl::vars::sprite_resize_length, "sprite_resize_length", 256);
    global_number(vsl::vars::shadows, "shadows", 1);
    global_number(vsl::vars::record_twitchchat, "record_twitchchat", 0);
    global_number(vsl::vars::record_http, "record_http", 0);
    global_number(vsl::vars::record_eventsub, "record_eventsub", 0);
    // The former name alone is enough to switch the Bridge record on.
    double bridgeRecord = number("record_zorezuzaruz", 0).to_real();
    if (bridgeRecord == 0) bridgeRecord = number("record_bridge", 0).to_real();
    vsl::set_global(vsl::vars::record_bridge, bridgeRecord != 0 ? 1 : 0);
    global_number(vsl::vars::record_obs, "record_obs", 0);
    const Value bridgePassword = vsl::global(vsl::vars::bridge_password);
    if (!app::text_of(bridgePassword.raw()).empty()) vsl::set_global(vsl::vars::bridge_password, reveal(bridgePassword));

    migrate("streamdeck_salt", "bridge_salt");
    global_text(vsl::vars::bridge_salt, "bridge_salt", "");

    const double speed = std::clamp(number("fps_speed", 60).to_real(), 10.0, 1000.0);
    vsl::game_set_speed(speed, 0);
}

}  // namespace main_object
