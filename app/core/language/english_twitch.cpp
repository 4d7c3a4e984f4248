// Built-in English texts: Twitch windows and scopes.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_TWITCH[] = {
    {"channelPointsCreateFailed", "Failed to create Twitch Channel Points Reward."},
    {"oneOutcome", "Array {arrayName} needs to contain at least 2 outcomes to create Twitch Prediction."},
    {"chatConnected", "Connected to Twitch chat as {userName}"},
    {"pollFailedToEnd", "Failed to end Twitch Poll or Prediction."},
    {"pollFailedToCreate", "Cannot create a new Twitch Poll. No such broadcaster was found."},
    {"subsGifted", "{userName} gifted {count} subs to the community."},
    {"tokenFailed", "Something went wrong retrieving Twitch Token Info."},
    {"tokenObtained", "Obtained Twitch Token Info for account {accountName}"},
    {"channelPointsEditFailed", "Failed to edit Twitch Channel Points Reward"},
    {"channelPointsNotFound", "The user {username} does not have any channel points. Button {buttonID}, command #{commandNumber}."},
    {"noGameId", "Failed to get game ID. Twitch status was not changed."},
    {"eventsubConnectFailed", "Failed to connect to Twitch EventSub. Please try to relink your Twitch account and try again."},
    {"clipFailed", "Failed to create Twitch clip."},
    {"noDefaultAccount", "Failed to locate a default account to join Twitch chat."},
    {"tokenReceivedFetching", "Received Twitch Token, fetching token info!"},
    {"channelPointsGetFailedYours", "Failed to get your Twitch Channel Points Rewards list."},
    {"notValidGame", "{gameName} is not a valid game, Twitch status was not changed."},
    {"accountExpired", "Main Twitch chat account has expired, cannot connect to chat. Please renew it in Twitch Connections."},
    {"redeemFailed", "Failed to change Twitch Reward Redemption Status."},
    {"channelPointsGetFailed", "Failed to get the whole Twitch Channel Points Rewards list."},
    {"changeStatusFailed", "Failed to change Twitch stream status. No account is linked."},
    {"chatDisconnected", "Twitch Chat got disconnected. Will attempt to reconnect in 5 seconds."},
    {"chatConnectFailed", "Failed to connect to Twitch Chat, will attempt to reconnect in 10 seconds."},
    {"clipCreated", "New Twitch clip was successfully created."},
    {"predictionBroadcasterFail", "Cannot create a new Twitch Prediction. No broadcaster was found."},
    {"chatConnectionFailed", "Failed to connect to Twitch Chat. [Authentication Failed] Please try renewing your token in Twitch Connections settings."},
    {"markerFailed", "Failed to create a Twitch Marker."},
    {"tokenFailedError", "Failed to get Twitch Token Info. Error: {error}"},
    {"subStatusFailed", "Failed to get Twitch Subscription status information."},
    {"subCountFailed", "Failed to get Twitch Sub Count information."},
    {"twitchInfoEmpty", "{command} returned empty, button {buttonID} Command #{commandNumber}"},
    {"twitchInfoEmptyWithoutCommand", "Command returned empty, button {buttonID} Command #{commandNumber}"},
    {"twitchInfoFailed", "{command} failed, button {buttonID} Command #{commandNumber}"},
    {"commandFailedAPIResponse", "Command failed, API response error: {error}, button {buttonID} Command #{commandNumber}"},
    {"wrongLoginSupplied", "{command} failed, button {buttonID}, Command #{commandNumber}. Wrong Login Name supplied."},
    {"accountNotFound", "Account {loginName} not found."},
    {"eventsubError", "Eventsub Error[{httpstatus}]: {errorMessage}"},
    {"eventsubConnectionTimedout", "Eventsub Connection Timed Out. Reconnecting..."},
    {"eventsubRevoked", "Revoked Eventsub subscription for {userId}"},
    {"eventsubUsingDefaultVersions", "Warning: Unable to retrieve current Eventsub subscription versions. Using defaults."},
    {"eventsubConnectRefresh", "Twitch Eventsub: Refreshing connection. No action required."},
    {"twitchChatConnectFailed", "Failed to connect to Twitch chat. Will try again in 10 seconds."},
};
}  // namespace
std::span<const EnglishText> ls_twitch_texts() { return LS_TWITCH; }

namespace {
constexpr EnglishText LS_SCOPES[] = {
    {"general", "General Permissions (Required)"},
    {"bits", "Read Bits"},
    {"charity", "Read Charity"},
    {"chatters", "Read Chatters"},
    {"goals", "Read Creator Goals"},
    {"editors", "Read Editors"},
    {"email", "Read Email"},
    {"follows", "Read Follows"},
    {"followers", "Read Followers"},
    {"games", "Read Games"},
    {"hypeTrain", "Read Hype Train"},
    {"moderatedChannels", "Read Moderated Channels"},
    {"streamKey", "Read Stream Key"},
    {"subscriptions", "Read Subscriptions"},
    {"ads", "Manage Ads & Commercials"},
    {"announcements", "Manage Announcements"},
    {"autoMod", "Manage AutoMod"},
    {"bannedUsers", "Manage Banned Users"},
    {"blockedTerms", "Manage Blocked Terms"},
    {"blockedUsers", "Manage Blocked Users"},
    {"broadcast", "Manage Broadcast"},
    {"channelPointRewards", "Manage Channel Point Rewards"},
    {"chatColor", "Manage Chat Color"},
    {"chatMessages", "Manage Chat Messages"},
    {"chatSettings", "Manage Chat Settings"},
    {"extensions", "Manage Extensions"},
    {"guestStar", "Manage Guest Star"},
    {"moderators", "Manage Moderators"},
    {"polls", "Manage Polls"},
    {"predictions", "Manage Predictions"},
    {"raids", "Manage Raids"},
    {"shieldMode", "Manage Shield Mode"},
    {"shoutouts", "Manage Shoutouts"},
    {"streamSchedule", "Manage Stream Schedule"},
    {"videos", "Manage Videos"},
    {"vips", "Manage VIPs"},
    {"whispers", "Manage Whispers"},
    {"missingScopes", "Account {accountName} is missing scopes {scopes}to use this feature."},
    {"banRequests", "Manage Ban Requests"},
    {"emotes", "Read Emotes"},
    {"clips", "Manage Clips"},
};
}  // namespace
std::span<const EnglishText> ls_scopes_texts() { return LS_SCOPES; }

namespace {
constexpr EnglishText LS_TWITCH_CONNECTIONS[] = {
    {"chat", "Chat Notifications"},
    {"connectTwitch", "Connect to Twitch"},
    {"expiredToken", "Token has expired"},
    {"name", "Twitch Connections"},
    {"confirmClose", "This window must be open in order to link a Twitch account.\rIf you have already linked your account, you can close it.\rClose?"},
    {"tokenExpired", "Your Twitch token has expired. Please renew it in the Twitch Connections tab."},
    {"revokeToken", "Revoke Token"},
    {"tokenRevoked", "Twitch account has been removed and token successfully revoked. Link it again to connect it to KOVLA"},
    {"tokenInvalidOrRevokedAlready", "Twitch token is invalid or already revoked. Twitch account removed. Link it again to connect it to KOVLA."},
    {"edit", "Edit Rewards"},
    {"autoConnect", "Auto connect to Twitch"},
    {"polls", "Polls"},
    {"exposedTokenTwo", "WARNING\rWhen you open this URL in your browser and allow KOVLA to have access.\rYour access token will be visible in the URL bar of your browser, so hide your screen if you are streaming, or do not show it when recording a video.\rContinue?"},
    {"disconnectTwitch", "Disconnect Twitch"},
    {"joinChat", "Join chat under this name"},
    {"listenEvents", "Listen to Twitch Events"},
    {"exposedToken", "WARNING\nYour access token will be visible in the URL bar after opening this URL in your browser.\n Make sure to not accidentally expose your token on stream!"},
    {"copyURL", "Copy URL"},
    {"expires", "Expires on: "},
    {"scopesWindow", "Twitch Connections - Scopes"},
    {"scopesNotice", "In this screen, you can customise which scopes are included in your Twitch token.\nWithout the predefined scopes of the previous screen we cannot guarantee that every Twitch command works; if you change your scopes and run into problems, please mention that you use custom scopes in your crash comment, bug report or Discord post. (This page is not synced with the streamer scopes.)"},
    {"scopesLinkAccount", "Link Account"},
    {"linkStreamerAccount", "Link Streamer Account"},
    {"copyStreamerAccountURL", "Copy Streamer URL"},
    {"linkBotAccount", "Link Bot Account"},
    {"copyBotAccountURL", "Copy Bot URL"},
    {"advancedScopes", "Advanced Scopes"},
    {"joinNotice", "\"Join chat under this name\" denotes which account messages will be sent from"},
    {"followerCount", "Follower Count"},
    {"subscriberCount", "Subscriber Count"},
    {"joinChannel", "Join Channel"},
    {"portInUseCannotLinkAccount", "Warning: Port 29521, required for linking Twitch accounts, is currently in use.\r\rIf you plan to link a Twitch account, close other instances of KOVLA or any application using this port, then reopen this settings window."},
    {"receiveEvents", "Receive Events From:"},
    {"sendMessages", "Send Messages As:"},
    {"accountHover", "Left Click to Open Token in Browser\nRight Click to Copy Token Link"},
};
}  // namespace
std::span<const EnglishText> ls_twitch_connections_texts() { return LS_TWITCH_CONNECTIONS; }

namespace {
constexpr EnglishText LS_CHANNEL_POINTS_WINDOW[] = {
    {"description", "Description"},
    {"on", "On"},
    {"dayHourMinuteSeconds", "Days      Hours    Minutes  Seconds"},
    {"rewardMax", "Twitch only allows for 50 rewards at a time."},
    {"loading", "Loading Channel Points Rewards list."},
    {"limitUser", "Limit per User"},
    {"name", "Channel Points Rewards"},
    {"inputRequired", "User Input is Required"},
    {"setCooldown", "Set a Cooldown"},
    {"title", "Title"},
    {"cost", "Cost"},
    {"owned", "Owned"},
    {"deleteAlert", "Delete this Reward?\r{rewardName}"},
    {"color", "Color"},
    {"createReward", "Create Reward"},
    {"loadFail", "Something went wrong, couldn't load Channel Points Rewards."},
    {"limitStream", "Limit per Stream"},
    {"skipQueue", "Skip Reward Queue"},
    {"rewardNameEmpty", "Reward name can't be empty"},
    {"changeRewardID", "Change Reward ID in commands"},
};
}  // namespace
std::span<const EnglishText> ls_channel_points_window_texts() { return LS_CHANNEL_POINTS_WINDOW; }

}  // namespace language

VSL_SCRIPT(ls_twitch) {
    language::build_section(result, language::ls_twitch_texts());
    return result;
}

VSL_SCRIPT(ls_scopes) {
    language::build_section(result, language::ls_scopes_texts());
    return result;
}

VSL_SCRIPT(ls_twitch_connections) {
    language::build_section(result, language::ls_twitch_connections_texts());
    return result;
}

VSL_SCRIPT(ls_channel_points_window) {
    language::build_section(result, language::ls_channel_points_window_texts());
    return result;
}
