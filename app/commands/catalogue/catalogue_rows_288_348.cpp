// Command definitions 288 to 348: Twitch chat modes and queries, files, deck apps, HTTP transfers, Mix It Up and the last commands.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_288_348(RowWriter& w) {
    w.row(288, "Twitch: Set Slow Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}, {"b2", 15, lab("WaitTimeS"), txt("30")}});
    w.row(289, "Twitch: Set Subscriber Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}});
    w.row(290, "Twitch: Set Emote Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}});
    w.row(291, "Twitch: Get User Color", 0x333333, 70, {.async = 0}, {{"b0", 14, lab("userName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(292, "Twitch: Set User Color", 0x333333, 52, {}, {{"b0", 35, lab("userName")}, {"v1", 18, lab("color"), num(0), NO_WIDTH, opts({lit("Blue"), lit("Blue Violet"), lit("Cadet Blue"), lit("Chocolate"), lit("Coral"), lit("Dodger Blue"), lit("Firebrick"), lit("Golden Rod"), lit("Green"), lit("Hot Pink"), lit("Orange Red"), lit("Red"), lit("Sea Green"), lit("Spring Green"), lit("Yellow Green")})}});
    w.row(293, "Twitch: Modify Channel Info", 0x333333, 52, {}, {{"b0", 35, lab("channelName"), {}, 1.2}, {"b1", 14, lab("gameCategory")}, {"b2", 20, lab("language"), {}, 0.8, opts({lit("English"), lit("Spanish"), lit("German"), lit("French"), lit("Italian"), lit("Dutch"), lit("Portuguese"), lit("Russian"), lit("Japanese"), lit("Korean"), lit("Chinese")})}, {"b3", 14, lab("title")}, {"b4", 14, lab("tagsArray")}});
    w.row(294, "Reinitialize Default Variables", 0x333333, 52, {}, {{"b0", 14, lab("buttonID")}});
    w.row(295, "Twitch: Shoutout", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(296, "Source Toggle Visibility", 0x333333, 50, {.obs = true, .ws4 = "visibility", .ws5 = "SetSceneItemEnabled"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}});
    w.row(297, "Filter Toggle Visibility", 0x333333, 50, {.obs = true, .ws4 = "SetSourceFilterVisibility", .ws5 = "SetSourceFilterEnabled"}, {{"b0", 5, lab("sourceName")}, {"b1", 6, lab("filterName")}});
    w.row(298, "Discord: Send Message", 0x333333, 50, {}, {{"b0", 14, lab("chatMessage"), {}, 1.2}, {"b1", 14, lab("webhook"), {}, 0.8}});
    w.row(299, "File: Folder Exists", 0x333333, 52, {}, {{"b0", 14, lab("filePath")}, {"b1", 14, lab("saveVarAs")}});
    w.row(300, "Set Button Instance Variable", 0x333333, 52, {}, {{"b3", 14, lab("buttonID"), {}, 0.9}, {"b4", 15, lab("buttonInstanceId"), {}, 0.7}, {"b0", 14, lab("varName")}, {"b1", 9, lab("operator"), txt("="), 0.4}, {"b2", 15, lab("varNumStr"), {}, 2}});
    w.row(301, "Twitch: Set Unique Chat Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}});
    w.row(302, "Twitch: Get Videos", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("type"), num(0), NO_WIDTH, opts({lit("All Videos"), lit("Archive"), lit("Highlight"), lit("Upload"), lit("Clips")})}, {"b2", 14, lab("saveVarAs")}});
    w.row(303, "Twitch: Get User Status", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}, {"v0", 18, lab("type"), num(0), NO_WIDTH, opts({lit("Check Subscriber"), lit("Check Mod"), lit("Check VIP"), lit("Check Follower")})}, {"b3", 14, lab("saveVarAs")}});
    w.row(304, "Twitch: Get AutoMod Settings", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(305, "Twitch: Set AutoMod", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("level"), num(0), NO_WIDTH, opts({lit("AutoMod Off"), lit("A Little Moderation"), lit("Some Moderation"), lit("More Moderation"), lit("A Lot Of Moderation")})}});
    w.row(306, "Command Line", 0x333333, 70, {.async = 1}, {{"b0", 14, lab("command"), {}, 1.5}, {"b1", 14, lab("saveVarAs"), {}, 0.5}});
    w.row(307, "Date/Time Duration", 0x333333, 52, {}, {{"b0", 14, lab("varName")}, {"b1", 14, lit("Duration")}, {"v1", 18, lab("unit"), {}, NO_WIDTH, opts({lab("seconds"), lab("minutes"), lab("hours"), lab("days"), lab("months"), lab("years")})}, {"v2", 18, lab("operator"), {}, NO_WIDTH, opts({lit("+="), lit("-=")})}, {"b3", 14, lab("numVar")}, {"v3", 18, lab("unit"), {}, NO_WIDTH, opts({lab("seconds"), lab("minutes"), lab("hours"), lab("days"), lab("months"), lab("years")})}, {"v4", 18, lab("outFormat"), {}, NO_WIDTH, opts({lab("seconds"), lab("minutes"), lab("hours"), lab("days"), lab("months"), lab("years")})}});
    w.call(308, "Deck App: Switch Deck", 0x333333, 52, false, {{"b0", 14, lab("clientName"), txt(""), 1.3}, {"b1", 33, lab("deckID"), {}, 1.3}, {"v0", 2, lab("enableDeckIfDisabled"), num(0), 0.4}});
    w.call(309, "HTTP Upload File", 0x333333, UNDEF, true, {{"b0", 14, lab("URL"), {}, 1.4}, {"b1", 14, lab("name"), {}, 0.7}, {"b5", 14, lab("formFieldsObject")}, {"b2", 14, lab("headerObjName")}, {"b3", 22, lab("filePath")}, {"b4", 14, lab("saveVarAs"), {}, 0.9}});
    w.call(310, "Twitch: Get All Subscribers Info", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.call(311, "String Capitalize", 0x333333, 75, false, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
    w.call(312, "Twitch: Get Channel Info", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.call(313, "Voice: Toggle Status", 0x333333, 52, false, {});
    w.call(314, "Twitch: Get Blocked Terms", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.call(315, "Twitch: Add Blocked Term", 0x333333, 52, false, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("term")}});
    w.call(316, "Twitch: Remove Blocked Term", 0x333333, 52, false, {{"b0", 35, lab("channelName")}, {"b1", 15, lab("blockedTermId")}});
    w.call(317, "Send JSON To Extension", 0x333333, 80, false, {{"b0", 14, lab("eventName"), {}, 0.5}, {"b1", 0, lab("payloadJson"), txt("{ }"), 1.5}});
    w.call(318, "String Substitute Variables", 0x333333, 80, false, {{"b0", 15, lab("templateStringVar")}, {"b1", 14, lab("replacementObjectName")}, {"b2", 14, lab("saveVarAs")}});
    w.call(319, "Mix It Up: Get Commands", 0x333333, 52, false, {{"b1", 14, lab("saveVarAs")}, {"b2", 14, lab("commandName")}});
    w.call(320, "Mix It Up: Run Command", 0x333333, 52, false, {{"b1", 14, lab("commandId")}, {"b2", 14, lab("platform"), txt("Twitch"), 0.5}, {"b3", 14, lab("arguments"), {}, 1.5}});
    w.call(321, "Deck App: Wait For Input", 0xA0A0A0, 80, false, {{"b4", 14, lab("clientName"), txt(""), 0.8}, {"b0", 0, lab("message"), {}, 1.8}, {"b3", 14, lab("defaultText"), {}, 0.9}, {"b2", 15, lab("timeoutAfter"), {}, 0.7}, {"b1", 14, lab("saveVarAs"), {}, 0.8}});
    w.call(322, "Deck App: Wait For Choice", 0xA0A0A0, 80, false, {{"b3", 14, lab("clientName"), txt(""), 0.7}, {"b0", 0, lab("message"), {}, 1.8}, {"b2", 15, lab("timeoutAfter"), {}, 0.7}, {"b1", 14, lab("saveVarAs"), {}, 0.8}});
    w.call(323, "Deck App: Wait For Multi Choice", 0xA0A0A0, 80, false, {{"b5", 14, lab("clientName"), txt("")}, {"b0", 0, lab("message"), {}, 1.4}, {"b4", 14, lab("defaultChoice"), {}, 0.9}, {"b3", 14, lab("choiceArrayName"), {}, 0.9}, {"b2", 15, lab("timeoutAfter"), {}, 0.9}, {"b1", 14, lab("saveVarAs"), {}, 0.9}});
    w.call(324, "Twitch: Reply to Message", 0x333333, 52, false, {{"b0", 14, lab("chatMessage"), {}, 1.2}, {"b2", 15, lab("messageID_Reply")}, {"b1", 35, lab("channelName"), {}, 0.8}});
    w.call(325, "Get Button Color", 0x333333, 52, false, {{"b0", 14, lab("buttonID")}, {"b1", 14, lab("saveVarAs")}});
    w.call(326, "Get Button Text", 0x333333, 52, false, {{"b0", 14, lab("buttonID")}, {"b1", 14, lab("saveVarAs")}});
    w.call(327, "Get Instance ID", 0x333333, 52, false, {{"b0", 14, lab("saveVarAs")}});
    w.call(328, "Deck App: Send JSON", 0x333333, 80, false, {{"b2", 14, lab("clientName"), txt(""), 0.8}, {"b0", 14, lab("eventName"), {}, 0.5}, {"b1", 0, lab("payloadJson"), txt("{ }"), 1.7}});
    w.call(329, "Twitch: Get Ad Schedule", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.call(330, "Twitch: Snooze Next Ad", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.call(331, "Twitch: Block User", 0x333333, 52, false, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.call(332, "Twitch: Unblock User", 0x333333, 52, false, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.call(333, "Twitch: Send API Chat Message", 0x333333, 52, false, {{"b0", 14, lab("chatMessage"), {}, 1.5}, {"b1", 35, lab("From"), {}, 0.75}, {"b2", 35, lab("channelName"), {}, 0.75}});
    w.call(334, "Set Hidden Variable", 0x333333, 52, false, {{"b0", 14, lab("varName")}, {"b1", 34, lab("str")}});
    w.call(335, "Set Filepath Variable", 0x333333, 52, false, {{"b0", 14, lab("varName")}, {"b1", 22, lab("filePath")}});
    w.call(336, "Twitch: Warn Chat User", 0x333333, 52, false, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}, {"b2", 14, lab("reason")}});
    w.call(337, "File: Start Download [DEPRECATED]", 0x333333, 52, false, {{"b0", 14, lab("URL")}, {"b1", 14, lab("filePath")}});
    w.call(338, "Twitch: Get Random Viewer", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("varName")}});
    w.call(339, "Twitch: Get Shared Chat Session", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("varName")}});
    w.call(340, "Twitch: Get Channel Teams", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("varName")}});
    w.call(341, "Twitch: Get Team Info", 0x333333, UNDEF, true, {{"b0", 14, lab("teamName")}, {"b1", 14, lab("varName")}});
    w.call(342, "HTTP Download File", 0x333333, UNDEF, true, {{"b0", 14, lab("URL")}, {"b1", 14, lab("filePath")}, {"b2", 14, lab("saveVarAs")}});
    w.call(343, "Remap", 0x333333, 52, false, {{"b0", 15, lab("numVar")}, {"b1", 15, lab("inMin")}, {"b2", 15, lab("inMax")}, {"b3", 15, lab("outMin")}, {"b4", 15, lab("outMax")}, {"b5", 14, lab("saveVarAs")}});
    w.call(344, "Lerp", 0x333333, 52, false, {{"b0", 15, lab("startValue")}, {"b1", 15, lab("endValue")}, {"b2", 15, lab("amountNoInf")}, {"b3", 14, lab("saveVarAs")}});
    w.call(345, "Twitch: Create EventSub Subscription", 0x333333, 52, false, {{"b0", 14, lab("subscriptionType")}, {"b1", 14, lab("version")}});
    w.call(346, "Twitch: Get Active EventSub Subscriptions", 0x333333, UNDEF, true, {{"b0", 14, lab("saveVarAs")}});
    w.call(347, "Twitch: Delete EventSub Subscription", 0x333333, 52, false, {{"b0", 14, lab("subscriptionId")}});
    w.call(348, "Test Command", 0x333333, 52, false, {{"b0", 30, lab("Just a label!")}});
}

}  // namespace catalogue
