// Command definitions 242 to 287: arrays, CSV maths, dates, INI objects, text files, decks and Twitch moderation.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_242_287(RowWriter& w) {
    w.row(242, "Array Map", 0x333333, 52, {}, {{"b0", 14, lab("newArrayName")}, {"b1", 14, lab("arrayName"), {}, 1.34}, {"b2", 9, lab("operator"), txt("="), 0.3}, {"b3", 15, lab_in("CommandsWindow", "value"), {}, 1.35}});
    w.row(243, "Array Filter", 0x333333, 48, {}, {{"b0", 14, lab("newArrayName")}, {"b1", 14, lab("arrayName"), {}, 1.34}, {"b2", 8, lab_in("CommandsWindow", "compare"), txt("=="), 0.3}, {"b3", 15, lab("varNum"), {}, 1.35}});
    w.row(244, "Object to Array", 0x333333, 52, {}, {{"v0", 18, lab("convertionType"), {}, 0.5, opts({lit("Keys"), lit("Values")})}, {"b0", 14, lab("objName"), {}, 1.25}, {"b1", 14, lab("arrayName"), {}, 1.25}});
    w.row(245, "CSV: Column Exists", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "columnName")}, {"b2", 14, lab("varName")}});
    w.row(246, "CSV: Math", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"v0", 18, lab_in("CSV", "orientation"), {}, NO_WIDTH, opts({lit("Column"), lit("Row")})}, {"b1", 15, lab_in("CSV", "columnRowName")}, {"v1", 18, lab("operator"), {}, NO_WIDTH, opts({lit("Sum"), lit("Mean"), lit("Max"), lit("Min")})}, {"b2", 14, lab("varName")}});
    w.row(247, "Get Date/Time", 0x333333, 52, {}, {{"b0", 20, lab("format"), txt(""), NO_WIDTH, DATE_FORMATS}, {"b1", 14, lab("varName")}});
    w.row(248, "Date/Time Math", 0x333333, 52, {}, {{"b0", 14, lab("varName")}, {"b1", 20, lab("inFormat"), txt(""), NO_WIDTH, DATE_FORMATS}, {"b2", 14, lab("dateTime")}, {"v1", 18, lab("operator"), {}, NO_WIDTH, opts({lit("+="), lit("-=")})}, {"b3", 14, lab("numVar")}, {"v2", 18, lab("unit"), {}, NO_WIDTH, opts({lab("seconds"), lab("minutes"), lab("hours"), lab("days"), lab("months"), lab("years")})}, {"b4", 20, lab("outFormat"), txt(""), NO_WIDTH, DATE_FORMATS}});
    w.row(249, "Date/Time Diff", 0x333333, 52, {}, {{"b0", 14, lab("varName")}, {"b1", 20, lab("format"), txt(""), NO_WIDTH, DATE_FORMATS}, {"b2", 14, lab("dateTime")}, {"b3", 14, lab("dateTime")}, {"v1", 18, lab("unit"), {}, NO_WIDTH, opts({lab("seconds"), lab("minutes"), lab("hours"), lab("days"), lab("months"), lab("years")})}});
    w.row(250, "INI: Object to INI", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("filePath")}});
    w.row(251, "INI: INI to Object", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("filePath")}});
    w.row(252, "Twitch: Get Chatters (DEPRECATED)", 0x442A44, 52, {}, {{"b0", 35, lab("userName")}, {"b1", 14, lab("objName")}});
    w.row(253, "String Trim", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 0, lab("str")}, {"b2", 14, lab("stringsDel")}});
    w.row(254, "Twitch: Send Whisper", 0x333333, 52, {}, {{"b0", 14, lab("chatMessage"), {}, 1.3}, {"b1", 14, lab("whisperTarget"), {}, 0.7}});
    w.row(255, "File: Write Text", 0x333333, 80, {}, {{"b0", 14, lab("fileName"), {}, 0.5}, {"b1", 0, lab("text"), {}, 2.2}, {"v0", 2, lab("append"), num(1), 0.3}});
    w.row(256, "File: Read All", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"v0", 18, lab("type"), {}, NO_WIDTH, opts({lit("Array"), lit("String")})}, {"b1", 14, lab("saveVarAs")}});
    w.row(257, "File: Read Line", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 15, lab("line")}, {"b2", 14, lab("saveVarAs")}});
    w.row(258, "File: Random Line", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("saveVarAs")}, {"b2", 14, lab("saveVarAsPos")}});
    w.row(259, "Array Get Value", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 15, lab("pullPos"), txt("top")}, {"b2", 14, lab("saveVarAs")}});
    w.row(260, "OBS Event Pull", 0x333333, 50, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 32, lab("pullValue"), txt("all")}});
    w.row(261, "Deck: Change Status", 0x333333, 52, {}, {{"b0", 33, lab("deckID")}, {"b1", 19, lab("status"), txt("Enable"), NO_WIDTH, opts({lit("Enable"), lit("Disable"), lit("Toggle")})}});
    w.row(262, "Deck: Get Status", 0x333333, 52, {}, {{"b0", 33, lab("deckID")}, {"b1", 14, lab("saveVarAs")}});
    w.row(263, "Twitch: Delete Chat Message", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("messageID")}});
    w.row(264, "YouTube: Ad Break", 0x333333, 52, {}, {{"b0", 27, lab("channelName")}, {"b1", 15, lab("durationSeconds")}});
    w.row(265, "Twitch: Edit All Rewards", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"v0", 18, lab("enabled"), num(2), NO_WIDTH, opts({lit("Disable"), lit("Enable"), lit("No Change")})}, {"v1", 18, lab("pause"), num(2), NO_WIDTH, opts({lit("Unpaused"), lit("Paused"), lit("No Change")})}});
    w.row(266, "Twitch: Run Ad (Commercial)", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 15, lab("durationSeconds")}, {"b2", 14, lab("saveVarAs")}});
    w.row(267, "Twitch: Create API Header", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(268, "Twitch: API Call", 0x333333, 70, {.async = 0}, {{"b0", 14, lit("URL"), {}, 1.8}, {"b1", 20, lab("method"), txt("GET"), 0.4, opts({lit("GET"), lit("POST"), lit("DELETE"), lit("PATCH")})}, {"b2", 35, lab("loginName"), {}, 1.2}, {"b3", 14, lab("saveVarAs"), {}, 0.6}});
    w.row(269, "Twitch: Set Shield Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}});
    w.row(270, "Twitch: Get All Viewers Info", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(271, "Twitch: Start Raid", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("raidTarget")}});
    w.row(272, "Twitch: Cancel Raid", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}});
    w.row(273, "Twitch: Ban User", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}, {"b2", 14, lab("reason")}});
    w.row(274, "Twitch: Unban User", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(275, "Twitch: Timeout User", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}, {"b2", 15, lab("durationSeconds"), txt("300")}, {"b3", 14, lab("reason")}});
    w.row(276, "Twitch: Get Banned Users", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(277, "Twitch: Get Moderators", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(278, "Twitch: Get VIPs", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(279, "Twitch: Get Latest Followers", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(280, "Twitch: Get All Rewards Info", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(281, "Twitch: Get Channel Emotes", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(282, "Twitch: Add Moderator", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(283, "Twitch: Remove Moderator", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(284, "Twitch: Add VIP", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(285, "Twitch: Remove VIP", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("userName")}});
    w.row(286, "Twitch: Get Chat Settings", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(287, "Twitch: Set Follower Mode", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("enabled"), num(0), NO_WIDTH, opts({lit("Enable"), lit("Disable")})}, {"v1", 18, lab("WaitTime"), num(0), NO_WIDTH, opts({lit("0 Minutes"), lit("10 Minutes"), lit("30 Minutes"), lit("1 Hour"), lit("1 Day"), lit("1 Week"), lit("1 Month"), lit("3 Month")})}});
}

}  // namespace catalogue
