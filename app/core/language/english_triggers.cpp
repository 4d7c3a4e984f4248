// Built-in English texts: trigger editor and gamepad.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_TRIGGERS[] = {
    {"name", "Triggers"},
    {"maximum", "Maximum"},
    {"redemptionName", "Redemption Name"},
    {"microPoints", "Micro points(10000 per cents)"},
    {"miliseconds", "Milliseconds"},
    {"noTwitchAccount", "No Twitch account found to load Channel Points Rewards from."},
    {"onlyAllow", "Only Allow"},
    {"minimum", "Minimum"},
    {"userInput", "User Input"},
    {"message", "Message"},
    {"trigger", "Trigger"},
    {"command", "Command"},
    {"username", "Username"},
    {"type", "Type"},
    {"months", "Months"},
    {"key", "Key"},
    {"updateType", "Update Type"},
    {"clickSelect", "Loading all the Channel Points Rewards from Twitch, click the Select button to view them."},
    {"caseSensitive", "Case Sensitive"},
    {"allowWildcard", "Allow empty Wildcard"},
    {"broadcaster", "Broadcaster"},
    {"mod", "Moderator"},
    {"sponsor", "Member"},
    {"verified", "Verified"},
    {"tierOne", "Tier 1"},
    {"tierTwo", "Tier 2"},
    {"tierThree", "Tier 3"},
    {"normalSub", "Normal Sub"},
    {"subGift", "Sub Gift"},
    {"anonymousSubGift", "Anonymous Sub Gift"},
    {"allowCommunityGifts", "Allow Community Gifts"},
    {"monthRange", "Month Range"},
    {"range", "Range"},
    {"streakRange", "Streak Range"},
    {"userInputRequired", "User Input Required"},
    {"loadFromAPI", "Load From Twitch API"},
    {"effect", "Effect ID"},
    {"voiceID", "Voice ID"},
    {"actionID", "Action ID"},
    {"action", "Action"},
    {"target", "Target"},
    {"unknownTrigger", "Unknown Trigger"},
    {"subscriptionType", "Subscription Type"},
};
}  // namespace
std::span<const EnglishText> ls_triggers_texts() { return LS_TRIGGERS; }

namespace {
constexpr EnglishText LS_GAMEPAD[] = {
    {"connected", "Gamepad connected at index: {padIndex}"},
    {"disconnected", "Gamepad disconnected at index: {padIndex}"},
    {"directInputUnsupported", "DirectInput gamepads are currently not supported. Please convert to XInput."},
};
}  // namespace
std::span<const EnglishText> ls_gamepad_texts() { return LS_GAMEPAD; }

}  // namespace language

VSL_SCRIPT(ls_triggers) {
    language::build_section(result, language::ls_triggers_texts());
    return result;
}

VSL_SCRIPT(ls_gamepad) {
    language::build_section(result, language::ls_gamepad_texts());
    return result;
}
