// The built-in sections in the order the default table is built.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

std::span<const EnglishSection> english_sections() {
    static const EnglishSection SECTIONS[] = {
        {"generalAlerts", vsl_Script_ls_general_alerts, ls_general_alerts_texts()},
        {"VariableViewer", vsl_Script_ls_variable_viewer, ls_variable_viewer_texts()},
        {"Bridge", vsl_Script_ls_bridge, ls_bridge_texts()},
        {"buttonAppearance", vsl_Script_ls_button_appearance, ls_button_appearance_texts()},
        {"VersionCheck", vsl_Script_ls_version_check, ls_version_check_texts()},
        {"CommandsList", vsl_Script_ls_commands_list, ls_commands_list_texts()},
        {"ButtonEdit", vsl_Script_ls_button_edit, ls_button_edit_texts()},
        {"Menu", vsl_Script_ls_menu, ls_menu_texts()},
        {"Panel", vsl_Script_ls_panel, ls_panel_texts()},
        {"Voice", vsl_Script_ls_voice, ls_voice_texts()},
        {"Twitch", vsl_Script_ls_twitch, ls_twitch_texts()},
        {"mainMenu", vsl_Script_ls_main_menu, ls_main_menu_texts()},
        {"InitVariables", vsl_Script_ls_init_variables, ls_init_variables_texts()},
        {"YouTubeConnection", vsl_Script_ls_youtube_connection, ls_youtube_connection_texts()},
        {"KOVLASettings", vsl_Script_ls_kovla_settings, ls_kovla_settings_texts()},
        {"Triggers", vsl_Script_ls_triggers, ls_triggers_texts()},
        {"SourceFilterSettings", vsl_Script_ls_source_filter_settings, ls_source_filter_settings_texts()},
        {"CSV", vsl_Script_ls_csv, ls_csv_texts()},
        {"Scopes", vsl_Script_ls_scopes, ls_scopes_texts()},
        {"OBS", vsl_Script_ls_obs, ls_obs_texts()},
        {"TwitchConnections", vsl_Script_ls_twitch_connections, ls_twitch_connections_texts()},
        {"DeckEditor", vsl_Script_ls_deck_editor, ls_deck_editor_texts()},
        {"language", vsl_Script_ls_language, ls_language_texts()},
        {"buttonSettingsMenu", vsl_Script_ls_button_settings_menu, ls_button_settings_menu_texts()},
        {"CommandsLabels", vsl_Script_ls_commands_labels, ls_commands_labels_texts()},
        {"ActiveButtons", vsl_Script_ls_active_buttons, ls_active_buttons_texts()},
        {"connectionInfo", vsl_Script_ls_connection_info, ls_connection_info_texts()},
        {"CommandsAlerts", vsl_Script_ls_commands_alerts, ls_commands_alerts_texts()},
        {"CommandsWindow", vsl_Script_ls_commands_window, ls_commands_window_texts()},
        {"CommandCommentTemplates", vsl_Script_ls_command_comment_templates, ls_command_comment_templates_texts()},
        {"sideMenu", vsl_Script_ls_side_menu, ls_side_menu_texts()},
        {"deckRightClick", vsl_Script_ls_deck_right_click, ls_deck_right_click_texts()},
        {"channelPointsWindow", vsl_Script_ls_channel_points_window, ls_channel_points_window_texts()},
        {"Youtube", vsl_Script_ls_youtube, ls_youtube_texts()},
        {"PatchNotes", vsl_Script_ls_patch_notes, ls_patch_notes_texts()},
        {"aboutWindow", vsl_Script_ls_about_window, ls_about_window_texts()},
        {"aboutTags", vsl_Script_ls_about_tags, ls_about_tags_texts()},
        {"Shortcuts", vsl_Script_ls_shortcut_window, ls_shortcut_window_texts()},
        {"Gamepad", vsl_Script_ls_gamepad, ls_gamepad_texts()},
    };
    return SECTIONS;
}

}  // namespace language
