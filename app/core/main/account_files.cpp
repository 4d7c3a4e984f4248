// The account and connection files at start-up: linked Twitch and YouTube
// accounts and the OBS instances, their secrets revealed in memory, their
// names published in the global variable map, and the automatic OBS
// connections queued. A damaged file is replaced in memory, never on disk.
//
// [SECTION] Loading a file
// [SECTION] Twitch
// [SECTION] YouTube
// [SECTION] OBS
// [SECTION] Start-up steps

#include <functional>
#include <stdexcept>
#include <string>

#include "app/core/hashing/hashing.h"
#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_clear_obs_array);

VSL_VAR(real_directory);
VSL_VAR(global_variable);
VSL_VAR(twitch_connection);
VSL_VAR(youtube_connection);
VSL_VAR(obs_connection_data);
VSL_VAR(current_time);
VSL_VAR(failed_start_up);
VSL_VAR(i_count);

namespace {

constexpr const char* DEFAULT_OBS =
    "{ \"password\": \"\", \"port\": 4455.0, \"protocol_type\": \"OBSws5\", \"last_connect\": 2.0, \"unique_id\": "
    "\"20211019102434779571663\", \"ip\": \"127.0.0.1\", \"auto_connect\": false, \"nonblocking\": true, "
    "\"renamed\": 1.0, \"name\": \"Main\" }";

Value entry(const char* key) { return vsl::ds_map_find_value(vsl::global(vsl::vars::global_variable), key); }
Value reveal(const Value& stored) { return vsl::run_script(vsl_Script_scr_hide_password, stored, 0); }

// [SECTION] Loading a file
// Decodes json/<name> and hands the root to `process`. False when the file
// is missing or failed (the failure alerted); the caller then starts empty.
bool load(const char* name, const char* emptyKey, const char* corruptedKey, const std::function<void()>& before_alert,
          const std::function<void(const Value&)>& process) {
    const std::string path = app::string_of(vsl::global(vsl::vars::real_directory)) + "json/" + name;
    if (!vsl::file_exists(path).to_bool()) return false;
    const char* failure = emptyKey;
    try {
        const Value buffer = vsl::buffer_load(path);
        const int32_t id = static_cast<int32_t>(buffer.to_real());
        const int32_t size = id < 0 ? 0 : static_cast<int32_t>(vsl::buffer_get_size(buffer).to_real());
        std::string text;
        if (size > 0) vsl::buffer_bytes(id, 0, size, text);
        if (id >= 0) vsl::buffer_delete(buffer);
        if (text.empty()) throw std::runtime_error("empty");
        failure = corruptedKey;
        process(vsl::json_decode(text));
        return true;
    } catch (const ZBVSLException&) {
    } catch (const std::runtime_error&) {
    }
    before_alert();
    app::alert(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", failure));
    return false;
}

// [SECTION] Twitch
void process_twitch(const Value& root) {
    vsl::set_global(vsl::vars::twitch_connection, root);
    const Value accounts = entry("twitch_accounts");
    const double count = vsl::ds_map_size(root).to_real();
    Value key = vsl::ds_map_find_first(root);
    for (double i = 0; i < count; ++i, key = vsl::ds_map_find_next(root, key)) {
        const Value account = vsl::ds_map_find_value(root, key);
        const Value login = vsl::ds_map_find_value(account, "login");
        if (vsl::ds_map_find_value(account, "default_chat").to_bool()) {
            vsl::ds_list_insert(accounts, 0, login);
            vsl::ds_map_set(vsl::global(vsl::vars::global_variable), "twitch_default_chat_account", login);
        } else {
            vsl::ds_list_add(accounts, login);
        }
        if (app::script_equals(vsl::ds_map_find_value(account, "default_listen").raw(), 1))
            vsl::ds_map_set(vsl::global(vsl::vars::global_variable), "twitch_default_channel", login);
        vsl::ds_map_set(account, "token", reveal(vsl::ds_map_find_value(account, "token")));
    }
}

// [SECTION] YouTube
void process_youtube(const Value& root) {
    vsl::set_global(vsl::vars::youtube_connection, root);
    const Value names = entry("youtube_accounts");
    const double count = vsl::ds_map_size(root).to_real();
    Value key = vsl::ds_map_find_first(root);
    for (double i = 0; i < count; ++i, key = vsl::ds_map_find_next(root, key)) {
        const Value account = vsl::ds_map_find_value(root, key);
        const Value now = vsl::date_current_datetime();
        if (vsl::ds_map_exists(account, "refresh_date").to_bool()) {
            const bool later = vsl::date_compare_date(vsl::ds_map_find_value(account, "refresh_date"), now).to_real() > 0;
            vsl::ds_map_set(account, "expired", later ? 0 : 1);
        } else {
            const Value today = vsl::date_create_datetime(vsl::date_get_year(now), vsl::date_get_month(now),
                                                          vsl::date_get_day(now), 0, 0, 0);
            vsl::ds_map_set(account, "refresh_date", vsl::date_inc_day(today, -30));
            vsl::ds_map_set(account, "expired", 1);
        }
        vsl::ds_list_add(names, vsl::ds_map_find_value(account, "display_name"));
        vsl::ds_map_set(account, "refresh_token", reveal(vsl::ds_map_find_value(account, "refresh_token")));
        // The token exchange belongs to the YouTube client, which asks for the
        // first access token once it is built.
        vsl::show_debug_message("start-up: no first YouTube token requested; the YouTube client is not built yet");
        vsl::ds_map_set(account, "online", false);
        vsl::ds_map_set(account, "live_waiting", 0);
        vsl::ds_map_set(account, "quota", 0);
    }
}

// [SECTION] OBS
void publish_obs(const Value& name, const Value* instance) {
    const Value state = vsl::ds_map_create();
    vsl::ds_map_set(state, "connected", false);
    vsl::ds_map_set(state, "current_scene", "");
    vsl::ds_map_set(state, "previous_scene", "");
    if (instance != nullptr) {
        vsl::ds_map_set(state, "ip", vsl::ds_map_find_value(*instance, "ip"));
        vsl::ds_map_set(state, "port", vsl::ds_map_find_value(*instance, "port"));
        vsl::ds_map_set(state, "type", vsl::ds_map_find_value(*instance, "protocol_type"));
    }
    vsl::ds_map_add_map(vsl::global(vsl::vars::global_variable), name, state);
}

void process_obs(const Value& root, ZBObjectBase* main) {
    vsl::set_global(vsl::vars::obs_connection_data, root);
    if (app::script_equals(root.raw(), -1)) {
        vsl::set_global(vsl::vars::obs_connection_data, vsl::ds_list_create());
        return;
    }
    const Value list = vsl::ds_map_find_value(root, "default");
    vsl::set_global(vsl::vars::obs_connection_data, list);
    vsl::ds_map_set(root, "default", -1);  // the list outlives its root
    vsl::ds_map_destroy(root);
    const Value names = entry("obs_connections");
    for (int32_t i = 0; i < static_cast<int32_t>(vsl::ds_list_size(list).to_real()); ++i) {
        vsl::set_member(main, vsl::vars::i_count, i);
        const Value instance = vsl::ds_list_find_value(list, i);
        vsl::ds_map_set(instance, "password", reveal(vsl::ds_map_find_value(instance, "password")));
        const Value name = vsl::ds_map_find_value(instance, "name");
        publish_obs(name, &instance);
        vsl::ds_list_insert(names, i, name);
    }
}

}  // namespace

// [SECTION] Start-up steps
namespace main_object {

void load_account_files(ZBObjectBase* main) {
    if (!load(
            "twitch.json", "TwitchDataEmpty", "TwitchDataCorrupted", [] {}, process_twitch))
        vsl::set_global(vsl::vars::twitch_connection, vsl::ds_map_create());
    if (!load(
            "youtube.json", "YouTubeDataEmpty", "YouTubeDataCorrupted", [] {}, process_youtube))
        vsl::set_global(vsl::vars::youtube_connection, vsl::ds_map_create());

    const Value gv = vsl::global(vsl::vars::global_variable);
    if (!vsl::ds_map_is_list(gv, "obs_connections").to_bool())
        vsl::ds_map_replace_list(gv, "obs_connections", vsl::ds_list_create());
    vsl::run_script(vsl::scripts::scr_clear_obs_array);
    if (!load(
            "obsinfo.json", "OBSDataEmpty", "OBSDataCorrupted",
            [] { vsl::set_global(vsl::vars::obs_connection_data, vsl::ds_list_create()); },
            [main](const Value& root) { process_obs(root, main); }))
        vsl::set_global(vsl::vars::obs_connection_data, vsl::ds_list_create());
    const Value list = vsl::global(vsl::vars::obs_connection_data);
    if (vsl::ds_list_size(list).to_real() == 0) {
        publish_obs(Value::string("Main"), nullptr);
        vsl::ds_list_add(list, vsl::json_decode(DEFAULT_OBS));
        vsl::ds_list_mark_as_map(list, 0);
    }
}

void queue_obs_connections(ZBObjectBase* main) {
    const Value list = vsl::global(vsl::vars::obs_connection_data);
    const double now = vsl::builtin(vsl::vars::current_time).to_real();
    const double delayed = vsl::member(main, vsl::vars::failed_start_up).to_real() * 30000;
    for (int32_t n = 0; n < static_cast<int32_t>(vsl::ds_list_size(list).to_real()); ++n) {
        const Value instance = vsl::ds_list_find_value(list, n);
        if (!vsl::ds_map_find_value(instance, "auto_connect").to_bool()) continue;
        vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_OBS_RECONNECT, now + 1000 + n * 500 + delayed,
                        vsl::ds_map_find_value(instance, "name"));
    }
}

}  // namespace main_object
