// The main object and its Create event: the whole start-up, step by step in
// its fixed order. settings.ini is held open from step 13 to step 47, so the
// scripts run in between read and write it without opening it.

#include <string>

#include "app/core/dates/dates.h"
#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/main/stand_ins.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/utils.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_OBJECT(obj_patch_note, 0);
VSL_OBJECT(obj_gamepads, 1);
VSL_OBJECT(obj_main, 4);
VSL_OBJECT(obj_alert, 5);
VSL_OBJECT(obj_about_cache_helper, 6);
VSL_OBJECT(obj_deck_editor, 7);
VSL_OBJECT(obj_active_button, 19);

VSL_DECLARE_SCRIPT(src_lan_init);
VSL_DECLARE_SCRIPT(scr_command_list);
VSL_DECLARE_SCRIPT(scr_load_decks);
VSL_DECLARE_SCRIPT(scr_verify_decks);
VSL_DECLARE_SCRIPT(create_disabled_deck_file);
VSL_DECLARE_SCRIPT(scr_setbutton_list);

// Start-ups of areas built elsewhere; each is reported once while missing.
VSL_SCRIPT_LINK(init_deck_variables);
VSL_SCRIPT_LINK(init_command_trigger_variables);
VSL_SCRIPT_LINK(init_panel_variables);
VSL_SCRIPT_LINK(init_ui_variables);
VSL_SCRIPT_LINK(init_obs_variables);
VSL_SCRIPT_LINK(init_twitch_variables);
VSL_SCRIPT_LINK(init_youtube_variables);
VSL_SCRIPT_LINK(init_generate_random_arrays);
VSL_SCRIPT_LINK(create_bottom_menu);
VSL_SCRIPT_LINK(checkRunningAsAdmin);
VSL_SCRIPT_LINK(src_open_panel_server);
VSL_SCRIPT_LINK(scr_open_local_server);
VSL_SCRIPT_LINK(twitch_connect);
VSL_SCRIPT_LINK(scr_keyboard_list);
VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(create_side_menu_items);
VSL_SCRIPT_LINK(post_analytics);
VSL_SCRIPT_LINK(show_privacy_policy_popup);

VSL_VAR(real_directory);
VSL_VAR(runningFromIDE);
VSL_VAR(global_variable);
VSL_VAR(openApiServer);
VSL_VAR(auto_connect_twitch_chat);
VSL_VAR(lan_restart);
VSL_VAR(serverSocket);
VSL_VAR(disabled_deck_list);
VSL_VAR(truckers);
VSL_VAR(trigger_hotkey_list);
VSL_VAR(repeat_on_a_timer_id);
VSL_VAR(copy_button);
// Variables of the main object.
VSL_VAR(fast_encrypt);
VSL_VAR(paste_deck_string);
VSL_VAR(real_keyboard_lastchar);
VSL_VAR(reinit);
VSL_VAR(edit_request);
VSL_VAR(window_visible);
VSL_VAR(drag_x);
VSL_VAR(drag_y);
VSL_VAR(drop_at);
VSL_VAR(but_array);
VSL_VAR(deck_profile);
VSL_VAR(allow_click);
VSL_VAR(window_width);
VSL_VAR(window_height);
VSL_VAR(selected_deck);
VSL_VAR(previously_selected_deck);
VSL_VAR(qf_start_time);
VSL_VAR(local_variable);
VSL_VAR(last_cursor);
VSL_VAR(already_running);
VSL_VAR(verifyDecks);
VSL_VAR(failed_start_up);
VSL_VAR(hasUpdate);
VSL_VAR(deck_picture);
VSL_VAR(bigger);
VSL_VAR(position_y);
VSL_VAR(aboutPageCache);
VSL_VAR(aboutIcons);
VSL_VAR(aboutPics);
VSL_VAR(draw_empty);
VSL_VAR(x);
VSL_VAR(y);
VSL_VAR(depth);

namespace {

void step(const char* what) { vsl::show_debug_message(std::string("start-up: ") + what); }

bool is_protected_folder(std::string_view folder) {
    for (std::string_view place : {"c:\\program", "c:\\archivos de programa", "c:\\arquivos de programas",
                                   "c:\\fisiere program"})
        if (folder.find(place) != std::string_view::npos) return true;
    return false;
}

// Step 37: the disabled-deck list from its file, made afresh when missing,
// empty or unreadable.
void load_disabled_decks(const Value& profile) {
    const std::string path = app::string_of(vsl::global(vsl::vars::real_directory)) + "json/" +
                             app::string_of(profile) + "_disabled.json";
    const auto make_afresh = [] { vsl::run_script(vsl_Script_create_disabled_deck_file); };
    if (!vsl::file_exists(path).to_bool()) return make_afresh();
    const Value text = vsl::run_script(vsl_Script_scr_readfile, path);
    std::string joined;
    for (int32_t i = 0; i < app::array_length_of(text.raw()); ++i) joined += app::string_of(app::array_element(text.raw(), i));
    if (joined.empty()) return make_afresh();
    try {
        vsl::set_global(vsl::vars::disabled_deck_list, vsl::json_parse(joined));
    } catch (const ZBVSLException&) {
        make_afresh();
    }
}

// Step 49: a service object where the main object stands.
void create_beside(ZBObjectBase* main, int32_t object) {
    (void)main;
    vsl::instance_create_depth(vsl::builtin(vsl::vars::x), vsl::builtin(vsl::vars::y), vsl::builtin(vsl::vars::depth),
                               object);
}

}  // namespace

VSL_OBJECT_EVENT(obj_main, Create, 0) {
    ZBObjectBase* main = reinterpret_cast<ZBObjectBase*>(self);
    // Globals of every area.
    step("1 program folder");
    vsl::run_script(vsl_Script_init_window_resize);
    step("2 globals of every area");
    vsl::run_script(vsl_Script_init_general_variables);
    vsl::run_script(vsl::scripts::init_deck_variables);
    vsl::run_script(vsl::scripts::init_command_trigger_variables);
    vsl::run_script(vsl_Script_init_error_log_variables);
    vsl::run_script(vsl_Script_init_bridge_variables);
    vsl::run_script(vsl::scripts::init_panel_variables);
    vsl::run_script(vsl::scripts::init_ui_variables);
    vsl::run_script(vsl::scripts::init_obs_variables);
    vsl::run_script(vsl::scripts::init_twitch_variables);
    vsl::run_script(vsl::scripts::init_youtube_variables);
    vsl::run_script(vsl_Script_init_settings_variables);

    // Window, crash handler, language.
    step("3 window caption");
    if (vsl::is_available(vsl::link_window_set_caption))
        vsl::window_set_caption("KOVLA Core " + std::string(main_object::VERSION));
    step("4 random seed");
    vsl::randomize();
    vsl::run_script(vsl::scripts::init_generate_random_arrays);
    step("5 crash handler");
    vsl::run_script(vsl_Script_scr_error_message);
    step("6 main object variables");
    vsl::set_member(main, vsl::vars::fast_encrypt, 0);
    vsl::set_member(main, vsl::vars::paste_deck_string, "");
    vsl::set_member(main, vsl::vars::real_keyboard_lastchar, "");
    vsl::set_member(main, vsl::vars::reinit, 0);
    vsl::set_member(main, vsl::vars::edit_request, false);
    step("7 alarms 1 and 2");
    vsl::alarm_set(1, 100);
    vsl::alarm_set(2, 100);
    step("8 tray icon");
    stand_in::native_tray_icon();
    vsl::set_member(main, vsl::vars::window_visible, 1);
    step("9 connect time-out");
    vsl::network_set_config(0, 1000);
    step("10 language");
    vsl::run_script(vsl_Script_src_lan_init);
    step("11 side and bottom menus");
    vsl::set_member(main, vsl::vars::drag_x, -1);
    vsl::set_member(main, vsl::vars::drag_y, -1);
    vsl::set_member(main, vsl::vars::drop_at, -1);
    vsl::set_member(main, vsl::vars::but_array, vsl::array_create(13, ""));
    vsl::run_script(vsl::scripts::create_bottom_menu);
    step("12 main window state");
    vsl::set_member(main, vsl::vars::deck_profile, "decks_data");
    vsl::set_member(main, vsl::vars::allow_click, 1);
    vsl::set_member(main, vsl::vars::window_width, 1166);
    vsl::set_member(main, vsl::vars::window_height, 924);
    vsl::alarm_set(0, 15);
    vsl::set_member(main, vsl::vars::selected_deck, -1);
    vsl::set_member(main, vsl::vars::previously_selected_deck, -1);
    vsl::set_member(main, vsl::vars::qf_start_time, vsl::run_script(vsl_Script_scr_time_since_2020));

    // Settings, servers and checks.
    step("13 open settings.ini");
    vsl::ini_open(app::string_of(vsl::global(vsl::vars::real_directory)) + "settings.ini");
    step("14 command catalogue");
    vsl::run_script(vsl_Script_scr_command_list);
    step("15 global variable map");
    vsl::run_script(vsl_Script_init_global_variables);
    step("16 program folder check");
    if (is_protected_folder(app::string_of(vsl::global(vsl::vars::real_directory))) &&
        !vsl::global(vsl::vars::runningFromIDE).to_bool())
        vsl::show_message(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "ProgramFilesLocation"));
    vsl::set_global(vsl::vars::lan_restart, Value{});
    step("18 administrator check");
    vsl::ds_map_set(vsl::global(vsl::vars::global_variable), "administrator_mode",
                    vsl::run_script(vsl::scripts::checkRunningAsAdmin));
    vsl::set_member(main, vsl::vars::local_variable, vsl::ds_map_create());
    vsl::set_member(main, vsl::vars::last_cursor, 0);
    step("20 server settings");
    main_object::read_server_settings(main);
    step("21 deck-app server");
    vsl::run_script(vsl::scripts::src_open_panel_server, Value{}, true);
    step("22 behaviour settings");
    main_object::read_behaviour_settings(main);
    step("23 versions");
    vsl::run_script(vsl_Script_scr_set_version);
    step("24 late settings");
    main_object::read_late_settings(main);
    step("25 Bridge server");
    vsl::run_script(vsl_Script_scr_create_SDBridge_server, Value{}, Value{});
    step("26 local API server");
    vsl::set_global(vsl::vars::serverSocket, -1);
    if (vsl::global(vsl::vars::openApiServer).to_bool())
        vsl::run_script(vsl::scripts::scr_open_local_server, Value{}, true);
    step("27 start-up flags");
    vsl::set_member(main, vsl::vars::failed_start_up, 0);
    vsl::set_member(main, vsl::vars::hasUpdate, false);
    vsl::run_script(vsl_Script_init_check_flags);
    step("28 single-instance check");
    vsl::run_script(vsl_Script_init_check_already_running);
    if (app::script_equals(vsl::member(main, vsl::vars::already_running).raw(), 5)) {
        step("29 update once more");
        vsl::ini_write_real("settings", "already_running", 0);
        vsl::show_message("KOVLA Core has been updated. Due to changes in the Update process, KOVLA will now update "
                          "once more.");
        vsl::run_script(vsl_Script_scr_init_update, Value{}, true);
    }

    step("30 remote notices");
    stand_in::fetch_remote_notices(main);
    step("31 accounts and connections");
    main_object::load_account_files(main);
    step("32 automatic OBS connections");
    main_object::queue_obs_connections(main);
    if (vsl::global(vsl::vars::auto_connect_twitch_chat).to_bool()) {
        step("33 Twitch chat and EventSub");
        vsl::run_script(vsl::scripts::twitch_connect, 1, 1, Value{});
    }

    // Decks, triggers and start trigger.
    step("34 key tables");
    vsl::set_member(main, vsl::vars::deck_picture, vsl::ds_list_create());
    vsl::set_member(main, vsl::vars::bigger, 0);
    vsl::run_script(vsl::scripts::scr_keyboard_list);
    step("35 decks");
    const Value profile = vsl::member(main, vsl::vars::deck_profile);
    const Value loaded = vsl::run_script(vsl_Script_scr_load_decks, profile);
    if (!loaded.is_undefined() && !loaded.to_bool()) {
        step("35 decks refused: start-up ends here");
        return result;
    }
    if (vsl::member(main, vsl::vars::verifyDecks).to_bool()) {
        step("36 verify decks");
        vsl::run_script(vsl_Script_scr_verify_decks, Value::string("decks_data"));
        vsl::ini_write_real("settings", "verifyDecks", 0);
    }
    step("37 disabled decks");
    load_disabled_decks(profile);
    step("38 trigger registries");
    const Value truckers = vsl::ds_list_create();
    for (int i = 0; i < 50; ++i) vsl::ds_list_add(truckers, vsl::ds_list_create());
    vsl::set_global(vsl::vars::truckers, truckers);
    vsl::set_global(vsl::vars::trigger_hotkey_list, vsl::ds_list_create());
    vsl::set_global(vsl::vars::repeat_on_a_timer_id, 0);
    step("39 button registries");
    vsl::run_script(vsl_Script_scr_setbutton_list);
    vsl::set_global(vsl::vars::copy_button, vsl::ds_map_create());
    step("41 deck pictures");
    vsl::event_user(0);
    vsl::set_member(main, vsl::vars::position_y, 0);
    step("43 start trigger");
    if (app::script_equals(vsl::member(main, vsl::vars::failed_start_up).raw(), 0))
        vsl::run_script(vsl::scripts::createKovlaTrigger, "Quillfen Startup", Value{}, Value{});
    else
        vsl::run_script(vsl_Script_scr_add_priority_queue, 11, 30000);
    vsl::set_member(main, vsl::vars::failed_start_up, 0);
    step("45 side menu");
    vsl::run_script(vsl::scripts::create_side_menu_items);
    step("46 privacy notice or daily report");
    if (vsl::ini_read_real("settings", "analyticsRead", false).to_bool()) {
        vsl::run_script(vsl::scripts::post_analytics);
    } else {
        vsl::run_script(vsl::scripts::show_privacy_policy_popup);
        vsl::ini_write_real("settings", "analyticsRead", 1);
    }
    step("47 close settings.ini");
    vsl::ini_close();
    vsl::set_member(main, vsl::vars::aboutPageCache, false);
    vsl::set_member(main, vsl::vars::aboutIcons, 0);
    vsl::set_member(main, vsl::vars::aboutPics, 0);
    vsl::set_member(main, vsl::vars::draw_empty, false);
    step("49 service objects");
    create_beside(main, main_objects::OBJ_ABOUT_CACHE_HELPER);
    create_beside(main, main_objects::OBJ_GAMEPADS);
    step("50 native hooks");
    stand_in::native_hooks();
    step("done");
    return result;
}
