// Built-in English texts: settings window.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_KOVLA_SETTINGS[] = {
    {"downloadLanguages", "Download Languages"},
    {"port", "Port"},
    {"restartAfterCrash", "Auto restart KOVLA after crash"},
    {"developerEnabled", "Developer mode has been enabled."},
    {"updates", "Check for Updates"},
    {"name", "KOVLA Settings"},
    {"resetPopup", "Will close every currently active button,\nreload all decks and clear all variables.\nThis is only a soft reset, It will not\ndelete any decks or files."},
    {"interfaceScale", "Interface Scale"},
    {"minimizeTray", "Minimize to Tray"},
    {"windowAutoSizePosition", "Remember window size and position"},
    {"password", "Password:"},
    {"reset", "Reset KOVLA"},
    {"developerDisabled", "Developer mode has been disabled."},
    {"fpsNumber", "FPS that KOVLA is running at.\nThis should be the same as your stream FPS."},
    {"fps", "FPS"},
    {"checkNewUpdates", "Automatically check for new updates"},
    {"checkWrap", "Automatically close variable wrapping"},
    {"protectionMode", "Enable enhanced protection mode"},
    {"alertLog", "Enable alert logging"},
    {"alertLogExplainer", "Creates a logfile for all alerts shown\ninside KOVLA in your KOVLA root folder.\nPlease make sure to keep an eye on the\nsize of the logfile to prevent KOVLA\nfrom getting slow."},
    {"protectionModeExplainer", "Does not allow File Delete and Buffer: Save commands\nto modify or delete KOVLA system files\nor any files outside of KOVLA folder."},
    {"protectionModeAlert", "By unchecking this setting, you will allow KOVLA to modify and delete any file on your computer. This is a dangerous setting to enable. Continue?"},
    {"DBSettingsTitle", "KOVLA Bridge Connection Settings"},
    {"ApiServerSettingsTitle", "KOVLA Local API Settings"},
    {"generalSettings", "General Settings:"},
    {"deckAppConnectionSettingsTitle", "Deck App Connection Settings"},
    {"language", "Language:"},
    {"openAPIServer", "Open Local API Server"},
    {"openAPIServerExplainer", "Open server to allow local webhooks and API requests.\nConsult API reference found at KOVLA website."},
    {"optOutAnalytics", "Opt out of Analytics and Data Collection"},
    {"optOutAnalyticsHelper", "To enhance user experience, KOVLA collects\nnon-identifiable, anonymous, analytical data for analysis.\nThis data helps us improve our services and your experience.\nPlease review the KOVLA Core Privacy Policy\nat https://kovla.example/privacy"},
    {"verifyDecks", "Verify Decks Data"},
    {"preventFullCrash", "Prevent Full Crash"},
    {"preventFullCrashExplainer", "In case of a button crash, KOVLA will not\nclose completely but stay open instead so\nyou can check the variables.\nPlease use this only for debugging purposes.\nThis will not prevent internal KOVLA crashes!"},
    {"hotkeys", "Keyboard Shortcuts"},
    {"hideHelpers", "Hide Help Boxes"},
    {"hideHelpersExplainer", "Hides explanation boxes and (?) indicator"},
    {"general", "General"},
    {"connections", "Connections"},
    {"interface", "Interface"},
    {"language_", "Language"},
    {"updates_", "Updates"},
    {"disableGamepad", "Disable Gamepads"},
    {"disableGamepadExplainer", "Disables processing any gamepads, which can help performance in niche circumstances."},
    {"waitTimeout", "Timeout Default"},
    {"waitTimeoutExplainer", "The default milliseconds in any \"Timeout After\" boxes applied on newly created commands. Default is 3000."},
    {"asyncCommandDefault", "Async is Sync"},
    {"asyncCommandDefaultExplainer", "Whether async commands, when created, are toggled synchronous or asynchronous. Default is true."},
    {"eventSubSubscribeDelay", "EventSub Subscription Delay"},
    {"eventSubSubscribeDelayExplainer", "Delays the requests made to Twitch when subscribing to events. Only touch if you're having issues with EventSub!"},
    {"developer", "Developer"},
    {"alwaysFireCustomEventSub", "Fire all EventSub Events via Custom Trigger"},
    {"alwaysFireCustomEventSubExplainer", "Enable to include natively supported Twitch Triggers in the Custom EventSub Trigger"},
    {"isOnboarded", "Onboarded Streamer Support"},
    {"isOnboardedExplainer", "Enable this option if you are an onboarded streamer and want to listen to Predictions, Polls, Hype Trains, Bits, Subs and Charity as well. Changing this setting requires a KOVLA restart."},
};
}  // namespace
std::span<const EnglishText> ls_kovla_settings_texts() { return LS_KOVLA_SETTINGS; }

}  // namespace language

VSL_SCRIPT(ls_kovla_settings) {
    language::build_section(result, language::ls_kovla_settings_texts());
    return result;
}
