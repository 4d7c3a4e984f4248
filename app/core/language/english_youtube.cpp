// Built-in English texts: YouTube windows.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_YOUTUBE_CONNECTION[] = {
    {"forget", "Forget"},
    {"views", "Views"},
    {"banIdSaved", "Attempting to ban user. Ban ID will be saved in latest_youtube_ban variable."},
    {"supportKOVLATeam", "Please consider supporting KOVLA developer team if you use this feature."},
    {"name", "YouTube Connection"},
    {"refreshToken", "Refresh Token"},
    {"link", "Link"},
    {"liveStats", "Viewers  {liveViewers}\nViews  {liveTotalViews}\nLikes  {liveLikes}\nDislikes  {live_dislikes}"},
    {"token", "Obtain a Token"},
    {"subscribers", "Subscribers"},
    {"videos", "Videos"},
    {"enterRefreshToken", "Enter your Refresh Token here and click Link to link your YouTube account."},
    {"serverRequired_r1", "This service requires a server to work, which the KOVLA developer team is providing\nto users for free. Many thanks to Alex for the API schema."},
    {"additionalInfo", "To get started you need to obtain a \"Refresh Token\"\nPress the button on the right to obtain a token and authenticate KOVLA for Youtube.\n\nPut the refresh token from our website into the box below and press the \"Link\" button.\nYour account's information will then be shown at the top of this window."},
};
}  // namespace
std::span<const EnglishText> ls_youtube_connection_texts() { return LS_YOUTUBE_CONNECTION; }

namespace {
constexpr EnglishText LS_YOUTUBE[] = {
    {"invalidChatToken", "Invalid YouTube chat page token."},
    {"failedToGetMessage", "Failed to retrieve YouTube chat messages: {errorMessage}"},
    {"channelInfoFailed", "Failed to fetch Channel Info from YouTube."},
    {"statusChanged", "YouTube Status has been changed."},
    {"tokenFailed", "Failed to get token for your YouTube account {youtubeName}"},
    {"tokenExpired", "YouTube token has expired, automatically obtaining a new one."},
    {"refreshTokenError", "Failed to use refresh token for YouTube."},
    {"streamEnded", "YouTube Live stream has ended."},
    {"unknownChatError", "Unknown YouTube chat error: {errorMessage}"},
    {"failedToBan", "Failed to ban YouTube user."},
    {"failedToInsertAdBreak", "Failed to insert YouTube Ad Break. Error: {errorMessage}"},
    {"statusNotChanged", "YouTube Status was not changed."},
    {"tokenError", "Something went wrong while attempting to obtain your YouTube access token."},
    {"reauthToken", "Reauthorize Token"},
    {"accountExpired", "Youtube Account has expired, some data cannot be accessed. Please renew it in Youtube Connections."},
    {"expire", "Expires on: "},
};
}  // namespace
std::span<const EnglishText> ls_youtube_texts() { return LS_YOUTUBE; }

}  // namespace language

VSL_SCRIPT(ls_youtube_connection) {
    language::build_section(result, language::ls_youtube_connection_texts());
    return result;
}

VSL_SCRIPT(ls_youtube) {
    language::build_section(result, language::ls_youtube_texts());
    return result;
}
