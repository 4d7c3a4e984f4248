// Built-in English texts: about window, version check and patch notes.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_VERSION_CHECK[] = {
    {"patchNotes", "View Patch Notes"},
    {"newVersion", "New Version Available! Do you wish to update now?"},
    {"newVersionStartUp", "New Version Available!\r\rDo you wish to update now?"},
    {"noNewVersion", "You're all up to date!"},
    {"getVersionFailed", "Failed to retrieve current KOVLA version. (error: {error})"},
    {"updaterDownloadFailedDownloadManually", "Failed to download KOVLA Updater.exe. Do you wish to download it manually?"},
    {"errorParseRetrieveJSON", "Error parsing or retrieving update.json"},
    {"openUpdater", "Open Updater"},
    {"updaterNotFound", "Could not find KOVLA Updater.exe. Download manually now?"},
};
}  // namespace
std::span<const EnglishText> ls_version_check_texts() { return LS_VERSION_CHECK; }

namespace {
constexpr EnglishText LS_PATCH_NOTES[] = {
    {"loading", "Loading Patch Notes"},
    {"name", "Patch Notes"},
    {"update", "Update"},
};
}  // namespace
std::span<const EnglishText> ls_patch_notes_texts() { return LS_PATCH_NOTES; }

namespace {
constexpr EnglishText LS_ABOUT_WINDOW[] = {
    {"team", "Current Team:"},
    {"developers", "DEVELOPERS:"},
    {"license", "License Information"},
    {"policy", "Privacy Policy"},
    {"thanksPatreon", "Thanks to our supporters on Patreon:"},
    {"perksPatreon", "Supporters get their name here & access to pre-release builds!"},
    {"supportPatreon", "Support KOVLA On Patreon!"},
    {"developedFromQF", "Developed from the Quillfen source code"},
    {"founders", "Former Team Members:"},
};
}  // namespace
std::span<const EnglishText> ls_about_window_texts() { return LS_ABOUT_WINDOW; }

namespace {
constexpr EnglishText LS_ABOUT_TAGS[] = {
    {"tag1", "Totally didn't borrow this from that one block game"},
    {"tag2", "Sam broke it again"},
    {"tag3", "I can't believe it's not butter"},
    {"tag4", "Hello mum!"},
    {"tag5", " A mega pint?"},
    {"tag6", "In the middle of my backswing?"},
    {"tag7", "My dog stepped on a bee"},
    {"tag8", "BAN ROBIN"},
    {"tag9", "My App is crashing, what shall I do?"},
    {"tag10", "Have you tried turning it off and on again"},
    {"tag11", "If (true) {toggle} else {toggle}"},
    {"tag12", "I love butter flies"},
    {"tag13", "Elven Ring"},
    {"tag14", "bbbbbbbbbobh bgbobd"},
    {"tag15", "Please send a screenshot of your commands"},
    {"tag16", "Wibbly Wobbly Timey Wimey"},
    {"tag17", "I shot him... IN THE LEG!"},
    {"tag18", "Thought you could outwit an onion?"},
    {"tag19", "We don't make mistakes - We just have happy accidents"},
    {"tag20", "HELP!"},
    {"tag21", "I'm like a fart in the wind"},
    {"tag22", "We told you so!"},
    {"tag23", "Coming soon to Mixer!"},
    {"tag24", "Don't take photos of your screen!"},
    {"tag25", "Well, that never happened in any of the simulations"},
    {"tag26", "Look busy, Kim is watching"},
    {"tag27", "the cake is a lie"},
    {"tag28", "Alex? Alex?! ALEX!!! Oh, you are Jordan. Jordan? Jordan?! JORDAN!!!"},
    {"tag29", "To unlock the secret menu just press ALT+F4"},
    {"tag30", "Bowties are cool!"},
};
}  // namespace
std::span<const EnglishText> ls_about_tags_texts() { return LS_ABOUT_TAGS; }

}  // namespace language

VSL_SCRIPT(ls_version_check) {
    language::build_section(result, language::ls_version_check_texts());
    return result;
}

VSL_SCRIPT(ls_patch_notes) {
    language::build_section(result, language::ls_patch_notes_texts());
    return result;
}

VSL_SCRIPT(ls_about_window) {
    language::build_section(result, language::ls_about_window_texts());
    return result;
}

VSL_SCRIPT(ls_about_tags) {
    language::build_section(result, language::ls_about_tags_texts());
    return result;
}
