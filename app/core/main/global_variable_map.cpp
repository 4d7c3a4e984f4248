// The map of user-visible global variables: read at every start from
// json/global_variable.json (never written back), then the program's own
// entries and the trigger-type names on top.

#include <string>

#include "app/core/main/main_object.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(global_variable);
VSL_VAR(real_directory);
VSL_VAR(twitch_client_id);
VSL_VAR(qf_lan_name);
VSL_VAR(qf_start_time);

namespace main_object {

const char* const TRIGGER_TYPE_NAMES[TRIGGER_TYPE_COUNT] = {
    "twitchchat",
    "twitchsub",
    "twitchcommunitygift",
    "twitchredeem",
    "twitchraid",
    "twitchbits",
    "twitchfollower",
    "hotkey",
    "timer",
    "obstrigger",
    "kovla",
    "twitchmoderation",
    "extensiontrigger",
    "twitchwhispers",
    "twitchhost[DEPRECATED]",
    "twitchprediction",
    "twitchpoll",
    "twitchhypetrain",
    "youtubechat",
    "youtubesubscriber",
    "youtubesuperchat",
    "youtubesupersticker",
    "youtubemember",
    "deckapp",
    "triggerbutton",
    "triggerbuttondelay",
    "webhooktrigger",
    "twitchlowtrust",
    "twitchshoutout",
    "kovlavoice",
    "crowdcontrol",
    "voicemod",
    "pulsoid",
    "adbreak",
    "twitchcharity",
    "twitchannouncement",
    "twitchgueststar",
    "twitchshoutoutreceive",
    "twitchstream",
    "elgatostreamdeck",
    "twitchautomcaticrewardredemption",
    "twitchchannelupdate",
    "gamepad",
    "twitchwatchstreak",
    "twitchpowerup",
    "twitchcustomeventsubscription",
    "twitcheventsubstatus",
    "twitchcombo",
};

}  // namespace main_object

namespace {

// The map the file holds, or -1 when it holds nothing readable as one.
double read_start_content(const std::string& path) {
    if (!vsl::file_exists(path).to_bool()) vsl::save_file(path, "{}");
    double map = -1;
    Value buffer;
    try {
        buffer = vsl::buffer_load(path);
        const int32_t id = static_cast<int32_t>(buffer.to_real());
        std::string bytes;
        if (id >= 0) vsl::buffer_bytes(id, 0, static_cast<int32_t>(vsl::buffer_get_size(id).to_real()), bytes);
        map = vsl::run_script(vsl_Script_scr_json_decode, Value::string(bytes)).to_real();
    } catch (const ZBVSLException&) {
        map = -1;
    }
    if (buffer.is_real() && buffer.to_real() >= 0) vsl::buffer_delete(buffer);
    if (map == -1 || !vsl::ds_exists(map, 1).to_bool()) return -1;
    return map;
}

// An entry the file may supply: kept when it is a list (or map), made
// empty when missing or of another kind.
void add_list(const Value& map, const char* key) {
    if (vsl::ds_map_is_list(map, key).to_bool()) return;
    vsl::ds_map_replace_list(map, key, vsl::ds_list_create());
}
void add_map(const Value& map, const char* key) {
    if (vsl::ds_map_is_map(map, key).to_bool()) return;
    vsl::ds_map_replace_map(map, key, vsl::ds_map_create());
}

}  // namespace

VSL_SCRIPT(init_global_variables) {
    const Value folder = vsl::global(vsl::vars::real_directory);
    const std::string folderText = app::string_of(folder);
    double start = read_start_content(folderText + "json/global_variable.json");
    if (start == -1) start = vsl::ds_map_create().to_real();
    const Value map = Value::real(start);
    vsl::set_global(vsl::vars::global_variable, map);

    std::string slashed = folderText;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    ZBObjectBase* main = reinterpret_cast<ZBObjectBase*>(self);
    vsl::ds_map_set(map, "Architecture", "x64");
    vsl::ds_map_set(map, "main_directory_slash", slashed);
    vsl::ds_map_set(map, "main_directory", folder);
    vsl::ds_map_set(map, "since_2020", vsl::member(main, vsl::vars::qf_start_time));
    vsl::ds_map_set(map, "administrator_mode", false);
    add_list(map, "twitch_accounts");
    add_list(map, "youtube_accounts");
    vsl::ds_map_set(map, "twitch_default_chat_account", "");
    vsl::ds_map_set(map, "twitch_default_channel", "");
    vsl::ds_map_set(map, "bridge_connected", false);
    vsl::ds_map_set(map, "zorezuzaruz_connected", false);
    vsl::ds_map_set(map, "panel_connected", false);
    add_list(map, "deck_app_connections");
    vsl::ds_map_set(map, "api_server_opened", false);
    vsl::ds_map_set(map, "twitch_client_id", vsl::global(vsl::vars::twitch_client_id));
    vsl::ds_map_set(map, "twitch_chat_connected", false);
    vsl::ds_map_set(map, "twitch_eventsub_connected", false);
    vsl::ds_map_set(map, "client_language", vsl::global(vsl::vars::qf_lan_name));
    add_list(map, "trigger_type");
    add_map(map, "KOVLA");
    const Value names = vsl::ds_map_find_value(map, "trigger_type");
    for (int n = 0; n < main_object::TRIGGER_TYPE_COUNT; ++n)
        vsl::ds_list_set(names, n, main_object::TRIGGER_TYPE_NAMES[n]);
    return app::give(result, Value{});
}

VSL_SCRIPT(scr_set_version) {
    const Value map = vsl::global(vsl::vars::global_variable);
    vsl::ds_map_set(vsl::ds_map_find_value(map, "KOVLA"), "kovla_version", main_object::VERSION);
    vsl::ds_map_set(vsl::ds_map_find_value(map, "KOVLA"), "bridge_version",
                    vsl::run_script(vsl_Script_scr_get_bridge_version));
    return app::give(result, Value{});
}
