#pragma once
// The built-in English texts as static data, and the builders that turn
// them into section structs. Only the localisation area includes this.

#include "engine/vsl/vsl_register.h"

#include <cstddef>
#include <span>

namespace language {

struct EnglishText {
    const char* key;
    const char* text;
};

struct EnglishSection {
    const char* name;  // also the section name in a language file
    TCompiledFunction builder;
    std::span<const EnglishText> texts;
};

// The sections in the order the default table is built.
std::span<const EnglishSection> english_sections();

// A new section struct holding the texts, set in their order.
void build_section(RValue& result, std::span<const EnglishText> texts);

// The texts of each builder (generated tables).
std::span<const EnglishText> ls_general_alerts_texts();
std::span<const EnglishText> ls_variable_viewer_texts();
std::span<const EnglishText> ls_bridge_texts();
std::span<const EnglishText> ls_button_appearance_texts();
std::span<const EnglishText> ls_version_check_texts();
std::span<const EnglishText> ls_commands_list_texts();
std::span<const EnglishText> ls_button_edit_texts();
std::span<const EnglishText> ls_menu_texts();
std::span<const EnglishText> ls_panel_texts();
std::span<const EnglishText> ls_voice_texts();
std::span<const EnglishText> ls_twitch_texts();
std::span<const EnglishText> ls_main_menu_texts();
std::span<const EnglishText> ls_init_variables_texts();
std::span<const EnglishText> ls_youtube_connection_texts();
std::span<const EnglishText> ls_kovla_settings_texts();
std::span<const EnglishText> ls_triggers_texts();
std::span<const EnglishText> ls_source_filter_settings_texts();
std::span<const EnglishText> ls_csv_texts();
std::span<const EnglishText> ls_scopes_texts();
std::span<const EnglishText> ls_obs_texts();
std::span<const EnglishText> ls_twitch_connections_texts();
std::span<const EnglishText> ls_deck_editor_texts();
std::span<const EnglishText> ls_language_texts();
std::span<const EnglishText> ls_button_settings_menu_texts();
std::span<const EnglishText> ls_commands_labels_texts();
std::span<const EnglishText> ls_active_buttons_texts();
std::span<const EnglishText> ls_connection_info_texts();
std::span<const EnglishText> ls_commands_alerts_texts();
std::span<const EnglishText> ls_commands_window_texts();
std::span<const EnglishText> ls_command_comment_templates_texts();
std::span<const EnglishText> ls_side_menu_texts();
std::span<const EnglishText> ls_deck_right_click_texts();
std::span<const EnglishText> ls_channel_points_window_texts();
std::span<const EnglishText> ls_youtube_texts();
std::span<const EnglishText> ls_patch_notes_texts();
std::span<const EnglishText> ls_about_window_texts();
std::span<const EnglishText> ls_about_tags_texts();
std::span<const EnglishText> ls_shortcut_window_texts();
std::span<const EnglishText> ls_gamepad_texts();
}  // namespace language

VSL_DECLARE_SCRIPT(ls_general_alerts);
VSL_DECLARE_SCRIPT(ls_variable_viewer);
VSL_DECLARE_SCRIPT(ls_bridge);
VSL_DECLARE_SCRIPT(ls_button_appearance);
VSL_DECLARE_SCRIPT(ls_version_check);
VSL_DECLARE_SCRIPT(ls_commands_list);
VSL_DECLARE_SCRIPT(ls_button_edit);
VSL_DECLARE_SCRIPT(ls_menu);
VSL_DECLARE_SCRIPT(ls_panel);
VSL_DECLARE_SCRIPT(ls_voice);
VSL_DECLARE_SCRIPT(ls_twitch);
VSL_DECLARE_SCRIPT(ls_main_menu);
VSL_DECLARE_SCRIPT(ls_init_variables);
VSL_DECLARE_SCRIPT(ls_youtube_connection);
VSL_DECLARE_SCRIPT(ls_kovla_settings);
VSL_DECLARE_SCRIPT(ls_triggers);
VSL_DECLARE_SCRIPT(ls_source_filter_settings);
VSL_DECLARE_SCRIPT(ls_csv);
VSL_DECLARE_SCRIPT(ls_scopes);
VSL_DECLARE_SCRIPT(ls_obs);
VSL_DECLARE_SCRIPT(ls_twitch_connections);
VSL_DECLARE_SCRIPT(ls_deck_editor);
VSL_DECLARE_SCRIPT(ls_language);
VSL_DECLARE_SCRIPT(ls_button_settings_menu);
VSL_DECLARE_SCRIPT(ls_commands_labels);
VSL_DECLARE_SCRIPT(ls_active_buttons);
VSL_DECLARE_SCRIPT(ls_connection_info);
VSL_DECLARE_SCRIPT(ls_commands_alerts);
VSL_DECLARE_SCRIPT(ls_commands_window);
VSL_DECLARE_SCRIPT(ls_command_comment_templates);
VSL_DECLARE_SCRIPT(ls_side_menu);
VSL_DECLARE_SCRIPT(ls_deck_right_click);
VSL_DECLARE_SCRIPT(ls_channel_points_window);
VSL_DECLARE_SCRIPT(ls_youtube);
VSL_DECLARE_SCRIPT(ls_patch_notes);
VSL_DECLARE_SCRIPT(ls_about_window);
VSL_DECLARE_SCRIPT(ls_about_tags);
VSL_DECLARE_SCRIPT(ls_shortcut_window);
VSL_DECLARE_SCRIPT(ls_gamepad);
