// Built-in English texts: general alerts and connection lines.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_GENERAL_ALERTS[] = {
    {"pasteOffGrid", "Cannot paste the button as it would go off the grid. \nResize the button and paste it?"},
    {"TwitchDataCorrupted", "Your Twitch Connection Settings from twitch.json file was corrupted. Please link your accounts again."},
    {"TwitchDataEmpty", "twitch.json file that stores your Twitch Connection Settings is empty. Please link your Twitch accounts again."},
    {"OBSDataEmpty", "obsinfo.json file that stores your OBS Connection Settings is empty. KOVLA created default settings instead."},
    {"OBSDataCorrupted", "Your OBS Connection Settings from obsinfo.json file was corrupted. KOVLA created default settings instead."},
    {"YouTubeDataEmpty", "youtube.json file that stores your YouTube Connection Settings is empty. Please link your YouTube account again."},
    {"YouTubeDataCorrupted", "Your YouTube Connection Settings from youtube.json file was corrupted. Please link your YouTube account again."},
    {"couldNotBePasted", "Button could not be pasted. Resize the button you copied first or paste it elsewhere."},
    {"pasteCollides", "Cannot paste the button as it collides with another button. Resize the button or paste it elsewhere."},
    {"noText", "No text value."},
    {"noColor", "No color value."},
    {"noOverlappable", "No overlappable value."},
    {"noPersistent", "No persistent value."},
    {"noX", "No x value."},
    {"noY", "No y value."},
    {"noWidth", "No width value."},
    {"noHeight", "No height value."},
    {"noImage", "No image value."},
    {"noBorder", "No border value."},
    {"noPressType", "No press_type value."},
    {"noSwitchDeck", "No switch_deck value."},
    {"noGroupId", "No group_id value."},
    {"noTriggers", "No triggers value."},
    {"noCommandList", "No command_list value."},
    {"noReleaseList", "No release_list value."},
    {"noFunctions", "No functions value."},
    {"noTriggersList", "Triggers value is not an array list."},
    {"noCommandListList", "command_list value is not an array list."},
    {"noReleaseListList", "release_list value is not an array list."},
    {"incorrectButtonCommandDetected", "KOVLA has detected and deleted an invalid command in button {buttonId} (#{commandPos})"},
    {"commandFromHigherVersionDetected", "KOVLA has detected a command from a higher KOVLA version in button {buttonId} (#{commandPos})"},
    {"dataWrong", "The deck data is not valid."},
    {"deckLoadErrorAll", "KOVLA was unable to load your decks due to the following error: {error} \n\n {backupCreated} \n If this is the first time you start KOVLA, this is normal and you can press Ok. \n\n Your decks might be corrupted. Continue with empty decks?"},
    {"deckLoadError", "KOVLA could not load your main deck file due to the following errors: {error} \n\n A backup deck file was loaded instead. \n\n {backupCreated} No further action is required."},
    {"deckCorruptedBackupCreated", "'decks_data_corrupted.json' file has been created in your JSON folder to prevent any overrides if you wish to manually repair the original deck file or share it with KOVLA devs."},
    {"allReset", "All button variables, CSVs, Buffers, and Active or Queued Buttons have been cleared."},
    {"lanIPFail", "Failed to get LAN IP. Open Command Prompt, type  \"ipconfig\" and hit enter, and copy 'IPv4 Address' value instead."},
    {"copyIncludeImages", "Do you want to include all images with the deck?"},
    {"displayMore", "Display more"},
    {"updateFailed", "Update failed."},
    {"manuallyEdited", "This file was edited manually."},
    {"typeToSearch", "Type to search..."},
    {"alreadyExists", "This deck already exists under the name {deckName}.\r\rDo you wish to replace it? This can't be undone."},
    {"crashedNotButtonErrorOptedOut", "KOVLA crashed. You have opted out of analytics and data collection, so no crash log was sent.\n\nThe latest error log can still be found in the error.log file in the KOVLA folder."},
    {"crashedNotButtonError", "KOVLA crashed. Do you want to copy the full error and submit a crash log to the developers automatically?\n\nIf you press No, the latest error log can still be found in the error.log file in the KOVLA folder."},
    {"crashedButtonError", "KOVLA crashed because of a button. Do you want to copy the full error to the clipboard? If you press No, the latest error log can still be found in the error.log file in the KOVLA folder."},
    {"crashLogSubmitted", "Crash log has been successfully submitted to our developer team and copied to your clipboard!"},
    {"crashedThreeTimes", "KOVLA has crashed 3 times in quick succession.\nAutomatic reopening has been suppressed."},
    {"addACommentError", "Please add a short comment describing steps to recreate the crash, which further helps us troubleshoot it."},
    {"copyKeyWrong", "You have entered the wrong key."},
    {"version", "Version {KOVLAVersion}"},
    {"fetchFailed", "HTTP request failed or you're not connected to the Internet."},
    {"dataMissing", "Failed to import the selected deck. The following data is missing: {key}"},
    {"info", "KOVLA Version {version}\nWebsite https://kovla.example"},
    {"buttonListNotArray", "button_list is not an array."},
    {"deckSaved", "Deck saved."},
    {"triggersResumed", "Repeat Interval and KOVLA Startup triggers have been resumed."},
    {"copyKeyRequired", "You need to provide an encryption key to copy this deck."},
    {"requestsPending", "{Amount} HTTP request(s) pending\nVersion {KOVLAVersion}"},
    {"noTLS", "Error fetching data.\n\nTLS options might be disabled. Enable it by navigating to Windows \n\nControl Panel>Internet Options>Advanced and check Use TLS 1.0/1.1/1.2"},
    {"notProperJSON", "This string is not a properly formatted JSON string."},
    {"quitWithoutSaving", "You're currently editing a deck. Do you wish to close KOVLA without saving any changes?"},
    {"alreadyRunning", "KOVLA is still running.\rStart anyway?"},
    {"keyIsMissing", "{key} key is missing from your Deck Data."},
    {"improperFormat", "Improper format."},
    {"invalidCommands", "Button {buttonName} has invalid commands, delete it and recreate your button."},
    {"deleteConfirm", "Do you wish to delete this deck?\r\r {deckName} \r\r This cannot be undone."},
    {"lapIPCopied", "LAN IP was copied to clipboard: {ip}"},
    {"jsonCopied", "JSON was copied to clipboard."},
    {"ArraysObjectsBuffer", "Arrays: {arrays}    Objects: {objects}    Buffer: {buffer}"},
    {"httpFailed", "Something went wrong completing the HTTP request, save object is missing. The button might have ended before the request was completed."},
    {"thirdPartyConnected", "Third Party {app} connected to KOVLA Core."},
    {"thirdPartyDisconnected", "Third Party {app} disconnected from KOVLA Core."},
    {"appAuthenticationFailed", "Authentication for {app} failed. Check the passwords match and try to connect again."},
    {"minimizedToTray", "KOVLA was minimized to the tray."},
    {"emailScopeMissing", "You have a Twitch: Get User Info command but haven't got the email scope set.\n\nHead to Twitch Connections and Edit the Scopes to include View Email Address."},
    {"languageUpdateFailed", "Updating languages failed. Please try again or press YES to manually download them from KOVLA Official repository."},
    {"languageUpdateSuccessful", "All languages have been successfully updated. The change will take after restarting KOVLA. Do you wish to do it now?"},
    {"ProgramFilesLocation", "Your KOVLA was detected in program files or another system location.\nYou must move KOVLA to a different location, or you may experience crashes."},
    {"decktoDisableNotFound", "The deck to enable or disable was not found."},
    {"bridgeDeckServerOpenFailed", "KOVLA could not open Bridge server, most likely due to multiple KOVLAs running. Will keep trying."},
    {"apiServerOpenFailed", "KOVLA could not open local API server, most likely due to multiple KOVLAs running. Will keep trying."},
    {"panelServerOpenFailed", "KOVLA could not open Deck App server, most likely due to multiple KOVLAs running. Will keep trying."},
    {"processDeckAppInputReplyFailed", "Failed to reply to the Deck App."},
    {"notSupportedOnOtherOS", "Warning: KOVLA is running in Wine and may have limited functionality. Official support is not provided for non-Windows platforms."},
    {"wrongRetrievePatronList", "Failed to retrieve the supporters list."},
    {"errorReportCopiedToClipboard", "Error report was copied to clipboard."},
    {"noSharedSession", "No shared session found."},
    {"noTeams", "No teams found."},
    {"invalidDrag", "Invalid filetype dragged. Needs to be .txt or .json for decks/buttons, .kef for extensions."},
    {"unknownJSON", "Unknown JSON. Cannot be parsed by KOVLA."},
    {"deckImportFromFileConfirm", "Are you sure you want to install a deck from file \"{filename}\"?"},
    {"fileFailedLoad", "The file failed to load."},
    {"deckNeededImportButton", "Please enter a deck to import a button."},
    {"sortConfirm", "Do you wish to sort your decks alphabetically?\r\r This cannot be undone."},
};
}  // namespace
std::span<const EnglishText> ls_general_alerts_texts() { return LS_GENERAL_ALERTS; }

namespace {
constexpr EnglishText LS_CONNECTION_INFO[] = {
    {"mainOBS", "Main OBS"},
    {"twitchEventsub", "Twitch Eventsub"},
    {"twitchChat", "Twitch Chat"},
    {"bridge", "Bridge"},
};
}  // namespace
std::span<const EnglishText> ls_connection_info_texts() { return LS_CONNECTION_INFO; }

}  // namespace language

VSL_SCRIPT(ls_general_alerts) {
    language::build_section(result, language::ls_general_alerts_texts());
    return result;
}

VSL_SCRIPT(ls_connection_info) {
    language::build_section(result, language::ls_connection_info_texts());
    return result;
}
