// Built-in English texts: command editor, command list and shortcuts.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_COMMANDS_LIST[] = {
    {"obs", "OBS Commands"},
    {"youtube", "YouTube Commands"},
    {"twitch", "Twitch Commands"},
    {"files", "File Management"},
    {"extension", "Extension Commands"},
    {"utilities", "Utilities"},
    {"name", "Commands"},
    {"numTextVar", "Numbers, Text & Variables"},
    {"dev", "Developer Special"},
    {"integrations", "Integrations"},
};
}  // namespace
std::span<const EnglishText> ls_commands_list_texts() { return LS_COMMANDS_LIST; }

namespace {
constexpr EnglishText LS_COMMANDS_WINDOW[] = {
    {"commandsAreDisabled", "{commandCount} command(s) are disabled."},
    {"extensionFail", "{kovlaBridge} is not connected or the extension is not properly installed."},
    {"delay", "Delay (ms)       Off"},
    {"if", "If"},
    {"value", "Value"},
    {"and", "And"},
    {"channelName", "Channel Name"},
    {"commandsDisabled", "{commandCount} command(s) disabled."},
    {"commandsHidden", "Hiding {commandCount} command(s)."},
    {"off", "Off"},
    {"insertsNotAllowed", "Text (Inserts not allowed)"},
    {"compare", "Compare"},
    {"else", "Else"},
    {"or", "Or"},
    {"channelDefault", "Channel (default: {twitchAccount})"},
    {"userDefault", "Login Name (default: {twitchAccount})"},
    {"fromDefault", "From (default: {twitchAccount})"},
};
}  // namespace
std::span<const EnglishText> ls_commands_window_texts() { return LS_COMMANDS_WINDOW; }

namespace {
constexpr EnglishText LS_COMMAND_COMMENT_TEMPLATES[] = {
    {"addTemplate", "- Add Template -"},
    {"deleteTemplate", "- Delete Template -"},
    {"inputTemplateName", "Please input new template name.\nYou will be able to pick a color afterwards."},
    {"notValidTemplateName", "That's not a valid template name."},
    {"templateLimitCharacter", "Template names are limited to {amount} characters maximum."},
    {"templateAlreadyExists", "The template with the selected name already exists."},
    {"noTemplatesToDelete", "No templates to delete."},
};
}  // namespace
std::span<const EnglishText> ls_command_comment_templates_texts() { return LS_COMMAND_COMMENT_TEMPLATES; }

namespace {
constexpr EnglishText LS_SHORTCUT_WINDOW[] = {
    {"hotkeyWindow", "Hotkeys / Shortcuts"},
    {"general", "General"},
    {"buttEdit", "Button Editor"},
    {"deckEdit", "Deck Editor"},
    {"ctrlKey", "CTRL"},
    {"altKey", "ALT"},
    {"tabKey", "TAB"},
    {"shiftKey", "SHIFT"},
    {"enterKey", "ENTER"},
    {"escKey", "ESC"},
    {"delKey", "DELETE"},
    {"variableViewer", "Open Variable Viewer"},
    {"openShortcut", "Open Shortcut Menu"},
    {"onMain", "While on Main Screen"},
    {"closeWindow", "Close Current Window"},
    {"deckNew", "New Deck"},
    {"buttSave", "Save Button"},
    {"buttRun", "Run Button"},
    {"openDoc", "Open Documentation"},
    {"newCommand", "New Command"},
    {"hoverCommand", "While Hovering over Command Name"},
    {"buttHover", "While Hovering over a Button"},
    {"buttApp", "Button Appearence"},
    {"buttTrig", "Button Triggers"},
    {"buttSet", "Button Settings"},
    {"buttCopy", "Copy Button"},
    {"buttPaste", "Paste Button"},
    {"buttDelete", "Delete Button"},
    {"undo", "Undo Action"},
    {"redo", "Redo Action"},
};
}  // namespace
std::span<const EnglishText> ls_shortcut_window_texts() { return LS_SHORTCUT_WINDOW; }

}  // namespace language

VSL_SCRIPT(ls_commands_list) {
    language::build_section(result, language::ls_commands_list_texts());
    return result;
}

VSL_SCRIPT(ls_commands_window) {
    language::build_section(result, language::ls_commands_window_texts());
    return result;
}

VSL_SCRIPT(ls_command_comment_templates) {
    language::build_section(result, language::ls_command_comment_templates_texts());
    return result;
}

VSL_SCRIPT(ls_shortcut_window) {
    language::build_section(result, language::ls_shortcut_window_texts());
    return result;
}
