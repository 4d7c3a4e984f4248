// Built-in English texts: menu texts.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_MENU[] = {
    {"cancel", "Cancel"},
    {"remove", "Remove"},
    {"random", "Random"},
    {"done", "Done"},
    {"stretchToSize", "Stretch to Size"},
    {"transparentButton", "Transparent Button"},
    {"delete", "Delete"},
    {"back", "Back"},
    {"save", "Save"},
    {"saveAndClose", "Save and Close"},
};
}  // namespace
std::span<const EnglishText> ls_menu_texts() { return LS_MENU; }

namespace {
constexpr EnglishText LS_MAIN_MENU[] = {
    {"settings", "Settings"},
    {"obsConnections", "OBS Connections"},
    {"twitchConnections", "Twitch Connections"},
    {"youtubeConnection", "YouTube Connection"},
    {"variableViewer", "Variable Viewer"},
    {"activeButtons", "Active Buttons"},
};
}  // namespace
std::span<const EnglishText> ls_main_menu_texts() { return LS_MAIN_MENU; }

namespace {
constexpr EnglishText LS_LANGUAGE[] = {
    {"dropdown", "English"},
    {"code", "en"},
};
}  // namespace
std::span<const EnglishText> ls_language_texts() { return LS_LANGUAGE; }

namespace {
constexpr EnglishText LS_SIDE_MENU[] = {
    {"reinstallAllExtensions", "Reinstall all Extensions"},
    {"installExtensionFolder", "Install all Extensions from folder"},
    {"installExtensions", "-- Install Extensions --"},
    {"downloadExtensions", "-- Download Extensions --"},
    {"deleteDeck", "Delete Deck"},
    {"copyDeckID", "Copy ID"},
    {"pasteDeck", "Paste Deck"},
    {"uninstallExtension", "Uninstall an Extension"},
    {"copyFullPath", "Copy Full Path"},
    {"addNewDeck", "Add New Deck"},
    {"duplicate", "Duplicate"},
    {"copyDeck", "Copy Deck"},
    {"installExtension", "Install an Extension"},
    {"revealExplorer", "Reveal in File Explorer"},
    {"editDeck", "Edit Deck"},
    {"bridge", "Bridge"},
    {"DEVExtensions", "{devName}'s Extensions"},
    {"moveRight", "Move Right"},
    {"getLanIp", "Get LAN IP (for other devices)"},
    {"selectBridge", "Select a Bridge"},
    {"reloadBridge", "Reload a Bridge"},
    {"pingBridge", "Send ping to a Bridge"},
    {"about", "About"},
    {"openInBrowser", "Open in a Browser"},
    {"officialExtensions", "Official Extension Site"},
    {"moveLeft", "Move Left"},
    {"disable", "Disable"},
    {"openPanelWeb", "Open KOVLA Panel (Web)"},
    {"openFlipwren", "Open Flipwren for Desktop"},
    {"getFlipwrenForAndroid", "Get Flipwren for Android"},
    {"getDeckMateForAndroid", "Get DeckMate Control for Android"},
    {"integrations", "Integrations"},
    {"thirdPartyApps", "-- Third Party Apps --"},
    {"officialApplication", "-- Official Apps --"},
    {"generalFunctions", "-- General Functions --"},
    {"sortDecks", "Sort Decks"},
};
}  // namespace
std::span<const EnglishText> ls_side_menu_texts() { return LS_SIDE_MENU; }

}  // namespace language

VSL_SCRIPT(ls_menu) {
    language::build_section(result, language::ls_menu_texts());
    return result;
}

VSL_SCRIPT(ls_main_menu) {
    language::build_section(result, language::ls_main_menu_texts());
    return result;
}

VSL_SCRIPT(ls_language) {
    language::build_section(result, language::ls_language_texts());
    return result;
}

VSL_SCRIPT(ls_side_menu) {
    language::build_section(result, language::ls_side_menu_texts());
    return result;
}
