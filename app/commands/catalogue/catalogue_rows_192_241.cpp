// Command definitions 192 to 241: sounds, extensions, objects, CSV tables, user input, YouTube, UDP, rewards and OBS duplicates.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_192_241(RowWriter& w) {
    w.row(192, "Sound Effect Change Volume", 0x333333, 52, {}, {{"b0", 14, lab("soundID")}, {"b1", 15, lab("volumePercentage"), txt("0")}, {"b2", 15, lab("duration"), txt("0")}});
    w.row(193, "Trigger Extension Triggers", 0x333333, 52, {}, {{"b0", 14, lab("extensionTrigger")}, {"b1", 14, lab("triggerDataObject")}});
    w.row(194, "Object Get Size", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(195, "Object Get First Key", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(196, "Object Get Next Key", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("key")}, {"b2", 14, lab("saveVarAs")}});
    w.row(197, "Button Get Own ID", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs"), {}, 1.5}, {"v0", 2, lab("getGroupID"), {}, 0.3}});
    w.row(198, "CSV: Create", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab_in("CSV", "firstColumn")}});
    w.row(199, "CSV: Add Columns", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab_in("CSV", "newColumnName")}, {"b2", 14, lab_in("CSV", "defaultValue")}, {"b3", 14, lab_in("CSV", "newColumnName")}, {"b4", 14, lab_in("CSV", "defaultValue")}, {"b5", 14, lab_in("CSV", "newColumnName")}, {"b6", 14, lab_in("CSV", "defaultValue")}});
    w.row(200, "CSV: Add Row", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab_in("CSV", "firstBoxValue")}});
    w.row(201, "CSV: Save", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab("filePath")}});
    w.row(202, "CSV: Load", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab("filePath")}});
    w.row(203, "CSV: Move Row", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "rowName")}, {"b2", 15, lab_in("CSV", "rowName")}});
    w.row(204, "CSV: Move Column", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "columnName")}, {"b2", 15, lab_in("CSV", "columnName")}});
    w.row(205, "CSV: Sort", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name"), {}, 1.5}, {"b1", 15, lab_in("CSV", "columnName"), {}, 1.5}, {"v0", 2, lab_in("CSV", "ascending"), boolean(true), 0.5}, {"v1", 2, lab_in("CSV", "sortAsNum"), {}, 0.5}});
    w.row(206, "CSV: Get Box", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "columnName")}, {"b2", 15, lab_in("CSV", "rowName")}, {"b3", 14, lab("saveVarAs")}});
    w.row(207, "CSV: Set Box", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name"), {}, 1.15}, {"b1", 15, lab_in("CSV", "columnName"), {}, 1.15}, {"b2", 15, lab_in("CSV", "rowName"), {}, 1.15}, {"b3", 9, lab("operator"), txt("="), 0.4}, {"b4", 15, lab("varNumStr"), {}, 1.15}});
    w.row(208, "CSV: Column Find Value", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "columnName")}, {"b2", 14, lab_in("CSV", "find")}, {"b3", 14, lab("saveVarAs")}});
    w.row(209, "CSV: Delete Row", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "rowName")}});
    w.row(210, "CSV: Delete Column", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "columnName")}});
    w.row(211, "CSV: Unload", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}});
    w.row(212, "CSV: Row Find Value", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 15, lab_in("CSV", "rowName")}, {"b2", 14, lab_in("CSV", "find")}, {"b3", 14, lab("saveVarAs")}});
    w.row(213, "Wait For User Choice", 0xA0A0A0, 80, {}, {{"b0", 0, lab("message"), {}, 1.5}, {"b1", 14, lab("saveVarAs"), {}, 0.5}});
    w.row(214, "Wait For User Input", 0xA0A0A0, 80, {}, {{"b0", 0, lab("message"), {}, 1.5}, {"b1", 14, lab("defaultText"), {}, 0.75}, {"b2", 14, lab("saveVarAs"), {}, 0.75}});
    w.row(215, "String Format", 0x333333, 80, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 2}, {"b2", 15, lab("charPerLine"), {}, 0.65}, {"b3", 15, lab("minCutoff"), {}, 0.65}});
    w.row(216, "CSV: Get Size", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name"), {}, 1.1}, {"b1", 14, lab("saveVarAs"), {}, 1.1}, {"v0", 18, lab("type"), num(0), 0.8, opts({lab("rowAmount"), lab("columnAmount")})}});
    w.row(217, "String Split to Array", 0x333333, 80, {}, {{"b0", 0, lab("str"), {}, 1.8}, {"b1", 0, lab("separator"), txt(","), 0.7}, {"b2", 14, lab("arrayName"), {}, 0.5}});
    w.row(218, "Array Format to String", 0x333333, 80, {}, {{"b0", 14, lab("arrayName")}, {"b1", 0, lab("separator"), txt(",")}, {"b2", 14, lab("saveVarAs")}});
    w.row(219, "Modify Button/Group From Object", 0x333333, 52, {}, {{"b0", 14, lab("buttonGroupID")}, {"b1", 14, lab("objName")}});
    w.row(220, "File: File Exists", 0x333333, 52, {}, {{"b0", 14, lab("filePath")}, {"b1", 14, lab("saveVarAs")}});
    w.row(221, "YouTube: Send Chat Message", 0x333333, 52, {}, {{"b0", 27, lab("channelName"), {}, 0.5}, {"b1", 14, lab("message"), {}, 1.5}});
    w.row(222, "YouTube: Change Status", 0x333333, 80, {}, {{"b0", 27, lab("channelName"), {}, 0.7}, {"b1", 14, lab("title"), {}, 0.7}, {"b2", 26, lab("category"), {}, 0.7}, {"b3", 0, lab("description"), {}, 1.9}});
    w.row(223, "YouTube: Ban User", 0x333333, 70, {.async = 0}, {{"b0", 27, lab("channelName")}, {"b1", 14, lab("userNameID")}, {"b2", 19, lab("type"), txt("temporary"), NO_WIDTH, opts({lit("temporary"), lit("permanent")})}, {"b3", 15, lab("durS")}, {"b4", 14, lab("saveBanID")}});
    w.row(224, "YouTube: Unban User", 0x333333, 52, {}, {{"b0", 27, lab("channelName")}, {"b1", 14, lab("banID")}});
    w.row(225, "YouTube: User Subscription Status", 0x333333, 70, {.async = 0}, {{"b0", 27, lab("channelName")}, {"b1", 14, lab("userNameID")}, {"b2", 14, lab("saveVarAs")}});
    w.row(226, "YouTube: Get Stats", 0x333333, 70, {.async = 0}, {{"b0", 27, lab("channelName")}, {"b1", 14, lab("saveVarAs")}, {"v0", 18, lab("type"), {}, NO_WIDTH, opts({lab("liveViewers"), lab("liveTotalViews"), lab("liveLikes"), lab("liveDislikes"), lab("channelID"), lab("channelVideoCount"), lab("channelSubscribers"), lab("channelViews"), lab("channelPicture"), lab("broadcastID"), lab("liveChatURL")})}});
    w.row(227, "File: Delete File", 0x333333, 52, {}, {{"b0", 14, lab("filePath")}});
    w.row(228, "Send UDP Packet", 0x333333, 52, {}, {{"b0", 14, lit("IP")}, {"b1", 15, lab_in("OBS", "port")}, {"b2", 14, lab("bufferName")}});
    w.row(229, "Twitch: Create Reward", 0x333333, 80, {.async = 0}, {{"b0", 35, lab("loginName"), {}, 0.9}, {"b1", 14, lab("title"), {}, 0.9}, {"b2", 15, lab_in("channelPointsWindow", "cost"), txt("1"), 0.9}, {"v0", 17, lab_in("channelPointsWindow", "color"), num(3355443), 0.5}, {"v1", 2, lab("input"), {}, 0.5}, {"b3", 0, lab("description"), {}, 2.6}, {"b4", 14, lab("saveIDasVar"), {}, 0.9}, {"v2", 2, lab("enabled"), {}, 0.9}});
    w.row(230, "Twitch: Delete Reward", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 24, lab("rewardID")}});
    w.row(231, "Twitch: Extra Edit Reward", 0x333333, 80, {}, {{"b0", 35, lab("loginName")}, {"b1", 24, lab("rewardID"), {}, 1.2}, {"b2", 0, lab("description"), {}, 2.3}, {"v0", 17, lab_in("channelPointsWindow", "color"), num(3355443), 0.7}, {"v1", 2, lab("input"), {}, 0.7}, {"v2", 2, lab("skipQueue"), {}, 0.7}, {"b3", 15, lab("cooldownS"), {}, 0.8}, {"b4", 15, lab("maxUser"), {}, 0.8}, {"b5", 15, lab("maxStream"), {}, 0.8}});
    w.row(232, "Duplicate Source (OBSws 5)", 0x333333, 52, {.obs = true, .ws5 = "DuplicateSceneItem"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 4, lab("insertionSceneName")}});
    w.row(233, "Source Change Blend Mode", 0x333333, 52, {.obs = true, .ws5 = "SetSceneItemBlendMode"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"v0", 18, lab("blendMode"), {}, NO_WIDTH, opts({lit("Normal"), lit("Additive"), lit("Subtract"), lit("Screen"), lit("Multiply"), lit("Lighten"), lit("Darken")})}});
    w.row(234, "Array Clear", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}});
    w.row(235, "CSV: Exists", 0x333333, 52, {}, {{"b0", 14, lab_in("CSV", "name")}, {"b1", 14, lab("saveVarAs")}});
    w.row(236, "Number to Hex String", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("varNum")}, {"b2", 15, lab("byteCount")}});
    w.row(237, "URL Encode String", 0x333333, 80, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 0, lab("str")}});
    w.row(238, "Unknown Command", 0x333333, 52, {}, {{"b0", 30, lit("A command from a higher version perhaps?")}});
    w.row(239, "OBS Event Subscription", 0x333333, 52, {.obs = true}, {{"b0", 15, lab("baseEvents"), txt("65535")}, {"v0", 2, lab("volumeMeters")}, {"v1", 2, lab("activeState")}, {"v2", 2, lab("stateChanged")}, {"v3", 2, lab("transformChanged"), num(1)}});
    w.row(240, "Twitch: Create Prediction", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("predictionName")}, {"b2", 14, lab("choiceArrayName")}, {"b3", 15, lab("durS"), txt("120")}});
    w.row(241, "Twitch: Send Announcement", 0x333333, 52, {}, {{"b0", 14, lab("announcement"), {}, 1.2}, {"v1", 18, lab("color"), num(0), 0.9, opts({lit("Default (Channel Color)"), lit("Blue"), lit("Green"), lit("Orange"), lit("Purple")})}, {"b1", 35, lab("channelName"), {}, 0.9}});
}

}  // namespace catalogue
