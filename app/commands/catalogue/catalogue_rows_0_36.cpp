// Command definitions 0 to 36: extension, sound and keyboard commands, comments, flow control, variables and the first OBS source commands.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_0_36(RowWriter& w) {
    w.row(0, "Send to Extension", 0x442A44, 60, {.async = 0, .hasTriggerButton = true}, {});
    w.row(1, "OBS Custom Packet (DEPRECATED)", 0x442A44, 135, {.obs = true}, {{"b0", 0, lab("customPacket"), txt("{\n\"request-type\":\"\",\n\"message-id\":\"666\"\n}")}});
    w.row(2, "Play Sound Effect", 0x333333, 50, {}, {{"b0", 10, lab("soundPath"), {}, 1.6}, {"v0", 11, lab("volumeLevel"), num(0.3), 0.6}, {"b1", 14, lab("saveSoundID"), {}, 0.8}});
    w.row(3, "Keyboard Simulate Press", 0x333333, 50, {}, {{"v0", 7, lab("button"), {}, 2}, {"v1", 2, lit("Ctrl"), {}, 0.5}, {"v2", 2, lit("Alt"), {}, 0.5}, {"v3", 2, lit("Shift"), {}, 0.5}, {"b0", 15, lab("holdDuration"), txt("200"), 1.5}});
    w.row(4, "Warning Important", 0x2030B0, 75, {}, {{"b0", 0, lab("comment")}, {"v0", 0, lit("box size")}});
    w.row(5, "Instruction", 0x309020, 75, {}, {{"b0", 0, lab("comment")}, {"v0", 0, lit("box size")}});
    w.row(6, "Information", 0x906040, 75, {}, {{"b0", 0, lab("comment")}, {"v0", 0, lit("box size")}});
    w.row(7, "If Statement", 0x2070A0, 50, {.repeat = Repeat::CONDITIONS}, {{"v0", 1, lit("ifstep")}, {"v1", 1, lit("elsestep")}, {"v2", 1, lit("how many"), num(1)}});
    w.row(8, "Re-enable", 0x708040, 52, {}, {{"v0", 1, lit("step")}, {"b0", 13, lab("repeatInterval")}, {"b1", 13, lab("amount")}});
    w.row(9, "Repeat", 0x906090, 50, {}, {{"v0", 1, lit("step")}, {"b0", 13, lab("repeatAmount")}});
    w.row(10, "Repeat inserted(code only)", 0xC05070, 50, {}, {{"v0", 1, lit("repeat")}, {"v1", 13, lit("map")}});
    w.row(11, "Break", 0x305070, 52, {.repeat = Repeat::CONDITIONS}, {{"v2", 1, lit("how many checks"), num(1)}});
    w.row(12, "Exit", 0x203850, 52, {.repeat = Repeat::CONDITIONS}, {{"v2", 1, lit("how many checks"), num(1)}});
    w.row(13, "re-enable start code only", 0x333333, 52, {}, {});
    w.row(14, "re-enable end code only", 0x333333, 52, {}, {});
    w.row(15, "Set Local Variable", 0x333333, 52, {}, {{"b0", 14, lab("varName"), {}, 1.35}, {"b1", 9, lab("operator"), txt("="), 0.3}, {"b2", 15, lab("varNumStr"), {}, 1.35}});
    w.row(16, "Create Object", 0x333333, 52, {}, {{"b0", 14, lab("newObjName")}});
    w.row(17, "Create Array", 0x333333, 52, {}, {{"b0", 14, lab("newArrayName")}});
    w.row(18, "Stringify Object", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 14, lab("objName")}});
    w.row(19, "Variable Transition", 0x333333, 52, {}, {{"b0", 14, lab("varName"), {}, 1.2}, {"b1", 15, lab("startValue"), {}, 1.2}, {"b2", 15, lab("endValue"), {}, 1.2}, {"b3", 15, lab("duration"), {}, 1.2}, {"v0", 2, lab("allowDecimal"), {}, 0.6}, {"v1", 16, lab("smooth"), {}, 0.6}});
    w.row(20, "Set String Variable", 0x333333, 72, {}, {{"b0", 14, lab("varName"), {}, 0.7}, {"v0", 2, lab("relative"), {}, 0.3}, {"b1", 0, lab("str"), {}, 2}});
    w.row(21, "Change Studio Mode", 0x333333, 52, {.obs = true, .ws4 = "DisableStudioMode", .ws5 = "SetStudioModeEnabled", .ws5First = true}, {{"v0", 2, lab("enable"), {}, 0.2}});
    w.row(22, "Source Change Position", 0x333333, 52, {.obs = true, .ws4 = "SetSceneItemProperties", .ws5 = "SetSceneItemTransform"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 15, lit("X")}, {"b3", 15, lit("Y")}});
    w.row(23, "Motion: Source Position", 0x333333, 52, {.obs = true, .ws4 = "SetSceneItemProperties"}, {{"b0", 4, lab("sceneName"), {}, 1.2}, {"b1", 5, lab("sourceName"), {}, 1.2}, {"b2", 15, lab("xStart")}, {"b3", 15, lab("yStart")}, {"b4", 15, lab("xEnd")}, {"b5", 15, lab("yEnd")}, {"b6", 15, lab("duration")}, {"v0", 16, lab("smooth"), {}, 0.6}});
    w.row(24, "Switch Statement", 0x8080A0, 50, {}, {{"v0", 1, lit("step")}, {"b0", 13, lab_in("CommandsWindow", "value")}, {"v3", 0, lit("step")}});
    w.row(25, "Switch inserted(code only)", 0x8080B0, 50, {}, {{"v0", 1, lab_in("CommandsWindow", "value")}, {"v1", 13, lit("map")}});
    w.row(26, "Case Statement", 0x585888, 52, {.repeat = Repeat::CASES}, {{"v0", 1, lit("step")}, {"v2", 1, lit("how many checks"), num(1)}});
    w.row(27, "White Card", 0xD0D0D0, 50, {}, {});
    w.call(28, "Modify Button/Group", 0x333333, 70, false, {{"b0", 14, lab("buttonGroupID")}, {"b1", 0, lab("text"), txt("-default-"), 2.4}, {"b2", 23, lab("image")}, {"v0", 14, lab("borderSize"), num(-1), 0.6}, {"v1", 2, lab("setColor"), {}, 0.4}, {"v2", 17, lab("color"), num(211), 0.6}});
    w.row(29, "Filter Change Visibility", 0x333333, 50, {.obs = true, .ws4 = "SetSourceFilterVisibility", .ws5 = "SetSourceFilterEnabled"}, {{"b0", 5, lab("sourceName"), {}, 1.35}, {"b1", 6, lab("filterName"), {}, 1.35}, {"v0", 2, lab("visible"), {}, 0.3}});
    w.row(30, "Source Change Visibility", 0x333333, 50, {.obs = true, .ws4 = "visibility", .ws5 = "SetSceneItemEnabled"}, {{"b0", 4, lab("sceneName"), {}, 1.35}, {"b1", 5, lab("sourceName"), {}, 1.35}, {"v0", 2, lab("visible"), {}, 0.3}});
    w.row(31, "Source Change Volume", 0x333333, 50, {.obs = true, .ws4 = "SetVolume", .ws5 = "SetInputVolume"}, {{"b0", 5, lab("sourceName"), {}, 1.25}, {"b1", 15, lab("volume"), {}, 1.25}, {"v0", 2, lab("useDB"), {}, 0.5}});
    w.row(32, "Source Change Scale", 0x333333, 50, {.obs = true, .ws4 = "scale", .ws5 = "scale"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 15, lab("xScale")}, {"b3", 15, lab("yScale")}});
    w.row(33, "Source Change Rotation", 0x333333, 50, {.obs = true, .ws4 = "rotation", .ws5 = "rotation"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 15, lab("rotationAngle")}});
    w.row(34, "Source Change Settings", 0x333333, 115, {.obs = true, .ws4 = "SetSourceSettings", .ws5 = "SetInputSettings"}, {{"b0", 5, lab("sourceName"), {}, 0.75}, {"b1", 28, lit(""), {}, 0}, {"b1", 36, lab("settingsJson"), txt("{}"), 2.25}});
    w.row(35, "Source Change Text(GDI+)", 0x333333, 75, {.obs = true, .ws4 = "SetTextGDIPlusProperties", .ws5 = "SetText"}, {{"b0", 5, lab("sourceName"), {}, 0.5}, {"b1", 0, lab("text"), {}, 1.5}});
    w.row(36, "Source Change Text (FT2)", 0x333333, 75, {.obs = true, .ws4 = "SetTextFreetype2Properties", .ws5 = "SetText"}, {{"b0", 5, lab("sourceName"), {}, 0.5}, {"b1", 0, lab("text"), {}, 1.5}});
}

}  // namespace catalogue
