// Command definitions 144 to 191: OBS cropping, sounds, Twitch chat, keyboard and mouse, waits, hashes, variables, HTTP and Twitch queries.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_144_191(RowWriter& w) {
    w.row(144, "Source Change Cropping", 0x333333, 52, {.obs = true, .ws4 = "cropping", .ws5 = "cropping"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 15, lab("left")}, {"b3", 15, lab("top")}, {"b4", 15, lab("right")}, {"b5", 15, lab("bottom")}});
    w.row(145, "Motion: Change Cropping", 0x333333, 52, {.obs = true, .ws4 = "cropping"}, {{"b0", 4, lab("scene")}, {"b1", 5, lab("source")}, {"b2", 15, lab("startL")}, {"b3", 15, lab("startT")}, {"b4", 15, lab("startR")}, {"b5", 15, lab("startB")}, {"b6", 15, lab("endL")}, {"b7", 15, lab("endT")}, {"b8", 15, lab("endR")}, {"b9", 15, lab("endB")}, {"b10", 15, lab("dur")}, {"v0", 16, lab("smooth")}});
    w.row(146, "Stop Sound Effect", 0x333333, 52, {}, {{"b0", 14, lab("soundID"), txt("all")}});
    w.row(147, "Pull Wildcard", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("wildcardNumber")}});
    w.row(148, "Twitch: Send Chat Message", 0x333333, 52, {}, {{"b0", 14, lab("chatMessage"), {}, 1.4}, {"b1", 35, lab("channelName"), {}, 0.6}});
    w.row(149, "Twitch: Open Whispers [DEPRECATED]", 0x333333, 52, {}, {{"v0", 2, lab("allow"), {}, 0.2}});
    w.row(150, "Twitch: Join Channel", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}});
    w.row(151, "Twitch: Leave Channel", 0x333333, 52, {}, {{"b0", 35, lab("channelName")}});
    w.row(152, "Check Keyboard Button Status", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"v0", 7, lab("button")}});
    w.row(153, "Wait Until Variable Exists", 0xA0A0A0, 52, {}, {{"b0", 14, lab("varName")}, {"b1", 15, lab("timeoutAfter"), WAIT_TIMEOUT}});
    w.row(154, "Mouse Change Position", 0x333333, 52, {}, {{"b0", 15, lab("screenXPos")}, {"b1", 15, lab("screenYPos")}});
    w.row(155, "Mouse Simulate Click", 0x333333, 52, {}, {{"v0", 18, lab("mouseButton"), num(1), NO_WIDTH, opts({lit("-Empty-"), lit("Left Button"), lit("Right Button"), lit("Middle Button"), lit("Back Button"), lit("Forward Button")})}, {"b0", 15, lab("duration")}});
    w.row(156, "Wait Until Variable Is", 0xA0A0A0, 52, {}, {{"b0", 1, lab("varName"), {}, 1.4}, {"b1", 8, lab("operator"), txt("=="), 0.5}, {"b2", 13, lab("varNumStr"), {}, 1.4}, {"b3", 13, lab("timeoutAfter"), WAIT_TIMEOUT, 0.7}});
    w.row(157, "Wait For Keyboard Button Status", 0xA0A0A0, 52, {}, {{"v0", 7, lab("button")}, {"v1", 2, lab("press"), num(1), 0.5}, {"b0", 15, lab("timeoutAfter"), WAIT_TIMEOUT}});
    w.row(158, "Notification Message", 0x333333, 80, {}, {{"b0", 14, lab("title"), {}, 0.5}, {"b1", 0, lab("message"), {}, 1.5}});
    w.row(159, "String Hash", 0x333333, 80, {}, {{"b0", 0, lab("text"), {}, 1.8}, {"b1", 14, lab("saveVarAs"), {}, 0.7}, {"v0", 18, lab("type"), {}, 0.5, opts({lit("MD5"), lit("Sha1"), lit("Sha256")})}});
    w.row(160, "Set Button Variable", 0x333333, 52, {}, {{"b3", 14, lab("buttonID")}, {"b0", 14, lab("varName"), {}, 1.35}, {"b1", 9, lab("operator"), txt("="), 0.3}, {"b2", 15, lab("varNumStr"), {}, 1.35}});
    w.row(161, "Set Global Variable", 0x333333, 52, {}, {{"b0", 14, lab("varName"), {}, 1.35}, {"b1", 9, lab("operator"), txt("="), 0.3}, {"b2", 15, lab("varNumStr"), {}, 1.35}});
    w.row(162, "Get Button Variable", 0x333333, 52, {}, {{"b0", 14, lab("buttonID")}, {"b1", 14, lab("getVariable")}, {"b2", 14, lab("saveVarAs")}});
    w.row(163, "Get Global Variable", 0x333333, 52, {}, {{"b0", 14, lab("getVariable")}, {"b1", 14, lab("saveVarAs")}});
    w.row(164, "Get Object Variable", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("key")}, {"b2", 14, lab("saveVarAs")}});
    w.row(165, "Set Object Variable", 0x333333, 52, {}, {{"b0", 14, lab("objName")}, {"b1", 14, lab("key")}, {"b2", 15, lab("varNumStr")}});
    w.row(166, "Array Find Value", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b2", 14, lab("saveArrayPosAs")}, {"b1", 15, lab("findValue")}});
    w.row(167, "Stringify Array", 0x333333, 52, {}, {{"b1", 14, lab("saveVarAs")}, {"b0", 14, lab("arrayName")}});
    w.call(168, "Parse Array/Object", 0x333333, 80, false, {{"b0", 14, lab("arrayObjName"), {}, 0.7}, {"v0", 2, lab("respectBoolean"), boolean(false), 0.4}, {"b1", 0, lab("strArrayJson"), {}, 1.9}});
    w.row(169, "HTTP Request", 0x333333, 80, {.async = 0}, {{"b0", 14, lit("URL (include http or https)"), {}, 2}, {"b1", 20, lab("method"), {}, 0.6, opts({lit("GET"), lit("POST"), lit("DELETE"), lit("PATCH"), lit("PUT"), lit("CONNECT"), lit("HEAD"), lit("OPTIONS"), lit("TRACE")})}, {"b2", 14, lab("headerObjName"), {}, 0.7}, {"b3", 0, lab("bodyObjJson")}, {"b4", 14, lab("saveVarAs"), {}, 0.7}});
    w.row(170, "Swap Red & Blue", 0x333333, 52, {}, {{"b0", 14, lab("varName")}});
    w.row(171, "Twitch: Get User Info", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("userName")}, {"b1", 14, lab("userID")}, {"b2", 14, lab("saveVarAs")}});
    w.row(172, "Twitch: Change Stream Status (DEPRECATED)", 0x333333, 52, {}, {{"b0", 35, lab("loginName"), {}, 0.9}, {"b1", 14, lab("title"), {}, 1.9}, {"b2", 14, lab("game"), {}, 0.9}, {"b3", 14, lab("language"), txt("en"), 0.3}});
    w.row(173, "Twitch: Get Game Info", 0x333333, 70, {.async = 0}, {{"b0", 14, lab("game")}, {"b1", 14, lab("saveVarAs")}});
    w.row(174, "Twitch: Get Channel Info (DEPRECATED)", 0x442A44, 52, {}, {{"b0", 14, lab("userID")}, {"b1", 14, lab("saveVarAs")}});
    w.row(175, "Twitch: Get Stream Info", 0x333333, 70, {.async = 0}, {{"b0", 14, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(176, "Twitch: Get User Subscription Info", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b2", 14, lab("userID")}, {"b1", 14, lab("saveVarAs")}});
    w.row(177, "Twitch: Get Subscriber Count", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(178, "Twitch: Get Follower Count", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(179, "Twitch: Create Marker", 0x333333, 80, {}, {{"b0", 35, lab("loginName")}, {"b1", 0, lab("description")}});
    w.row(180, "Twitch: Create Poll", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("pollName"), {}, 1.3}, {"b2", 14, lab_with("choices", "1"), {}, 1.1}, {"b3", 14, lab_with("choices", "2"), {}, 1.1}, {"b4", 14, lab_with("choices", "3"), {}, 1.1}, {"b5", 14, lab_with("choices", "4"), {}, 1.1}, {"b6", 14, lab_with("choices", "5"), {}, 1.1}, {"b7", 15, lab("durS"), txt("15"), 0.6}, {"b8", 15, lab("points"), txt("0"), 0.6}});
    w.row(181, "Twitch: End Poll", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 19, lab("status"), txt("TERMINATED"), NO_WIDTH, opts({lit("TERMINATED"), lit("ARCHIVED")})}, {"b2", 14, lab("pollID")}});
    w.row(182, "Twitch: Create Prediction 2 Outcomes", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("predictionName")}, {"b2", 14, lab_with("choices", "1")}, {"b3", 14, lab_with("choices", "2")}, {"b4", 15, lab("durS"), txt("120")}});
    w.row(183, "Twitch: End Prediction", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 19, lab("status"), txt("RESOLVED"), NO_WIDTH, opts({lit("RESOLVED"), lit("CANCELED"), lit("LOCKED")})}, {"b2", 14, lab("predictionID")}, {"b3", 14, lab("resultID")}});
    w.row(184, "Twitch: Get Latest Poll/Prediction ID", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"v0", 18, lab("get"), num(0), NO_WIDTH, opts({lit("Poll ID"), lit("Prediction ID"), lit("Prediction Outcome 1 ID"), lit("Prediction Outcome 2 ID"), lit("Prediction Outcome 3 ID"), lit("Prediction Outcome 4 ID"), lit("Prediction Outcome 5 ID"), lit("Prediction Outcome 6 ID"), lit("Prediction Outcome 7 ID"), lit("Prediction Outcome 8 ID"), lit("Prediction Outcome 9 ID"), lit("Prediction Outcome 10 ID")})}, {"b1", 14, lab("saveVarAs")}});
    w.row(185, "Twitch: Get Poll/Prediction Result", 0x333333, 70, {.async = 0}, {{"b0", 35, lab("channelName")}, {"b1", 14, lab("pollPredictionID")}, {"v0", 18, lab("get"), num(0), NO_WIDTH, opts({lit("Poll"), lit("Prediction")})}, {"b2", 14, lab("saveVarAs")}});
    w.row(186, "Twitch: Edit Reward", 0x333333, 52, {}, {{"b0", 35, lab("loginName"), {}, 1.1}, {"b1", 24, lab("rewardID"), {}, 1.1}, {"b2", 14, lab("name"), {}, 1.1}, {"b3", 15, lab("cost"), {}, 1.1}, {"v0", 18, lab("enabled"), num(2), 0.8, opts({lit("Disable"), lit("Enable"), lit("No Change")})}, {"v1", 18, lab("pause"), num(2), 0.8, opts({lit("Unpaused"), lit("Paused"), lit("No Change")})}});
    w.row(187, "Twitch: Update Redemption Status", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 24, lab("rewardID")}, {"b2", 14, lab("redeemID")}, {"b3", 19, lab("status"), txt("FULFILLED"), NO_WIDTH, opts({lit("FULFILLED"), lit("CANCELED")})}});
    w.call(188, "Twitch: Create Clip", 0x333333, UNDEF, true, {{"b0", 35, lab("channelName")}, {"b2", 14, lab("clipTitle")}, {"b3", 15, lab("clipDuration")}, {"b1", 14, lab("varName")}});
    w.row(189, "Block Button/Group", 0x333333, 52, {}, {{"b0", 14, lab("buttonGroupID"), {}, 1.7}, {"v0", 2, lab("block"), {}, 0.35}, {"v1", 2, lab("allowQueue"), {}, 0.35}});
    w.call(190, "Wait For Timeout", 0xA0A0A0, 52, false, {{"b0", 15, lab("timeoutAfter"), txt("1000")}});
    w.row(191, "Sound Effect Change Speed", 0x333333, 52, {}, {{"b0", 14, lab("soundID")}, {"b1", 15, lab("speed"), txt("100")}});
}

}  // namespace catalogue
