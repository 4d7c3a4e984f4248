// Built-in English texts: Bridge, deck app and voice app.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_BRIDGE[] = {
    {"extensionInstallConfirm", "Are you sure you want to install the extension \"{extensionFile}\"?"},
    {"secondConection", "A second {KOVLABridge} is trying to connect. Please close one of them."},
    {"noLineFeeds", "Could not locate line feeds. Check your Bridge file is using LF."},
    {"connected", "KOVLA Bridge Connected."},
    {"disconnected", "KOVLA Bridge Disconnected."},
    {"reinstallMissingExtension", "No extension was installed in the current Bridge. There is no extension to reinstall."},
    {"noExtension", "No extension is installed in the selected Bridge."},
    {"wrongVersion", "This extension requires KOVLA version {KOVLAversion} or higher to work.\nInstallation canceled."},
    {"forceInstallFolder", "Warning! All your extension decks and Bridge extension code will be replaced if you press Yes.\r\rDo you want to force install all extensions from this folder? This will:\r1. Replace the extensions inside the Bridge and override their decks.\r2. Ignore all extension requirements, such as the minimum KOVLA or OBS version.\r\rIf you press No, you can decide for each extension, and extensions whose requirements are not met are skipped."},
    {"selectFileToInstallWholeFolder", "Select an extension file to install all extension files in the folder."},
    {"installedExtensions", "Installed Extensions"},
    {"OBSWSVersionNeeded", "This extension requires OBS [Main] to be connected with OBSws version {OBSVersion} or up.\nInstallation Canceled."},
    {"copiedToClipboard", "Bridge path was copied to clipboard"},
    {"reinstallFailed", "Failed to re-install all extensions. Your Bridge is missing."},
    {"extensionUninstalled", "Extension {extensionName} was uninstalled successfully.\nRemember to manually delete any deck that was created when you installed the extension."},
    {"isCorrupted", "Your Bridge file seems to be corrupted. Please download a new version."},
    {"extensionsInstalledSuccess", "All selected extensions have been successfully installed."},
    {"alreadyInstalled", "Extension {extensionName} is already installed.\rReinstall it?"},
    {"selectFirst", "No Bridge selected. Extensions were not reinstalled. Click on Bridge - Select a Bridge."},
    {"bridgeConnectedNeeded", "This extension requires the Bridge to be connected.\nInstallation canceled."},
    {"missing", "The Bridge is missing."},
    {"extensionInstalled", "Extension {extensionName} Installed successfully."},
    {"modifiedTwo", "Something went wrong trying to retrieve installed extensions. Bridge might have been manually modified."},
    {"isOutdated", "KOVLA only supports Bridge files. Go to Settings - Check for Updates to update your outdated Zorezuzaruz to Bridge."},
    {"missingExtensionName", "The extension name is empty."},
    {"newSelected", "New Bridge has been selected: {BridgePath}"},
    {"failedToInstallExtension", "Failed to install the selected extension."},
    {"couldNotLoadExtensionFile", "Failed to load the extension file. This might be due to missing permissions. Please try moving the file to a different location and installing it again."},
    {"requiresExtension", "This extension requires the extension {extensionName} to already be installed."},
    {"notFound", "No Bridge found."},
    {"emptyExtension", "Are you trying to install an empty extension?"},
    {"modified", "It seems like the Bridge was modified, cannot locate {missingPart}.\n\nCancelling (un)installation."},
    {"selectNewOne", "Current Bridge\r{BridgePath}\r\rDo you want to select a new one?"},
    {"missingSection", "There is a missing section in the extension: {SectionName}"},
    {"versionNotBridge", "KOVLA Bridge version is not 7.XX. Zorezuzaruz does not work with KOVLA Core. Please update.\n\nCancelling Installation."},
    {"wrongVersionCancelled", "This extension requires the {KOVLAversion} extension to be installed to work.\n\nInstallation Canceled."},
    {"unsupportedConnection", "Zorezuzaruz tried to connect. Zorezuzaruz is not supported in KOVLA. Please update to Bridge and try again."},
    {"reloadFailed", "Bridge could not be reloaded as there was no active connection detected. Please open it first."},
    {"pingFailed", "KOVLA could not ping Bridge as there's no active connection detected. Please open it first."},
};
}  // namespace
std::span<const EnglishText> ls_bridge_texts() { return LS_BRIDGE; }

namespace {
constexpr EnglishText LS_PANEL[] = {
    {"isMissing", "{kovlaDeckExe} is missing from the KOVLA Panel  Folder. Please run KOVLA Updater (placed in your KOVLA folder) to download it."},
    {"connected", "{client} Connected."},
    {"disconnected", "{client} Disconnected."},
    {"unsupportedConnection", "KOVLA Deck and Quillfen 2 Stream Deck is no longer supported."},
};
}  // namespace
std::span<const EnglishText> ls_panel_texts() { return LS_PANEL; }

namespace {
constexpr EnglishText LS_VOICE[] = {
    {"isMissing", "{kovlaVoiceExe} is missing from the KOVLA Voice Folder. Please use the KOVLA Updater to download KOVLA Voice."},
    {"connected", "KOVLA Voice Connected."},
    {"triggers", "Triggers"},
    {"connection", "Connection"},
    {"settings", "Settings"},
    {"ip", "IPv4"},
    {"port", "Port"},
    {"pw", "PW"},
    {"status", "Status:"},
    {"statusInactive", "Inactive"},
    {"statusConnecting", "Connecting..."},
    {"statusActive", "Active"},
    {"startListening", "Start Listening"},
    {"startConnecting", "Connecting..."},
    {"stopListening", "Stop Listening"},
    {"notifyInactive", "KOVLA Voice (Inactive)"},
    {"notifyConnecting", "KOVLA Voice (Connecting)"},
    {"notifyActive", "KOVLA Voice (Active)"},
    {"notifyHelp", "Help"},
    {"notifyExit", "Exit"},
    {"optionListenStartup", "Start listening on startup"},
    {"optionAutoImport", "Import triggers automatically"},
    {"optionMinimizeSysTray", "Minimize to system tray"},
    {"optionClosingConfirmation", "Confirm before closing"},
    {"optionConfidence", "Confidence level"},
    {"optionRecognitionLog", "Show recognition log"},
    {"errorOccured", "Error occured"},
    {"errorConnectionLost", "KOVLA Voice couldn't communicate with KOVLA.\nKOVLA Voice will stop listening."},
    {"errorAlreadyRunning", "Can not start KOVLA Voice. Another instance of KOVLA Voice is already running."},
    {"errorPWNotMatching", "Passwords don't match.\n\nPlease make sure that your password in KOVLA Voice matches the password in KOVLA Core's Local API Settings."},
    {"errorNoConnection", "Could not connect to the KOVLA API server.\n\nPlease make sure that your IP address and Port match those in  KOVLA Core's Local API Settings and that the API server is enabled."},
    {"errorWildcards", "KOVLA Voice is not able to use wildcards (*) in triggers.\nPlease adjust the following lines:\n\n"},
    {"ttTriggers", "The voice triggers received from KOVLA Core."},
    {"ttConnection", "Connection to KOVLA Core."},
    {"ttSettings", "Options of KOVLA Voice."},
    {"ttIP", "The IP of the PC were KOVLA Core is open.\nBy default it is 127.0.0.1."},
    {"ttPort", "The KOVLA API port.\nBy default it is 9450."},
    {"ttPW", "The KOVLA API password.\nBy default it is empty."},
    {"ttListenStartup", "Start listening as soon as KOVLA Voice starts."},
    {"ttAutoImport", "Automatically import all voice triggers from KOVLA's non-encrypted decks when KOVLA Voice starts.\nTriggers with wildcards (*) will be ignored."},
    {"ttMinimize", "Minimize KOVLA Voice to the system tray instead of the taskbar."},
    {"ttCloseConfirmation", "Ask before closing KOVLA Voice."},
    {"ttConfidenceLevel", "Indicates the minimum level of confidence in the accuracy\nof the recognized speech for the event to be triggered."},
    {"ttRecognitionLog", "Show a log of the recognised phrases."},
    {"msgCloseConfirmationTitle", "Close?"},
    {"msgCloseConfirmation", "Do you really want to close KOVLA Voice?"},
    {"msgNoTriggers", "No Triggers found.\nPlease fill out at least 1 trigger first."},
};
}  // namespace
std::span<const EnglishText> ls_voice_texts() { return LS_VOICE; }

}  // namespace language

VSL_SCRIPT(ls_bridge) {
    language::build_section(result, language::ls_bridge_texts());
    return result;
}

VSL_SCRIPT(ls_panel) {
    language::build_section(result, language::ls_panel_texts());
    return result;
}

VSL_SCRIPT(ls_voice) {
    language::build_section(result, language::ls_voice_texts());
    return result;
}
