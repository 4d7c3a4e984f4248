// Command definitions 37 to 89: OBS filters, motions, scenes, sources, media, outputs and transitions; variables and the first text commands.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_37_89(RowWriter& w) {
    w.row(37, "Filter Change Settings", 0x333333, 85, {.obs = true, .ws4 = "SetSourceFilterSettings", .ws5 = "SetSourceFilterSettings"}, {{"b0", 5, lab("sourceName")}, {"b1", 6, lab("filterName")}, {"b2", 29, lit(""), {}, 0}, {"b2", 0, lab("settingsJson"), txt("{}"), 2}});
    w.row(38, "Motion: Source Scale", 0x333333, 52, {.obs = true, .ws4 = "scale", .ws5 = "scale"}, {{"b0", 4, lab("sceneName"), {}, 1.2}, {"b1", 5, lab("sourceName"), {}, 1.2}, {"b2", 15, lab("xScaleStart")}, {"b3", 15, lab("yScaleStart")}, {"b4", 15, lab("xScaleEnd")}, {"b5", 15, lab("yScaleEnd")}, {"b6", 15, lab("duration")}, {"v0", 16, lab("smooth"), {}, 0.6}});
    w.row(39, "Motion: Source Volume", 0x333333, 52, {.obs = true, .ws4 = "SetVolume", .ws5 = "SetInputVolume"}, {{"b0", 5, lab("sourceName"), {}, 1.6}, {"b1", 15, lab("volumeStart")}, {"b2", 15, lab("volumeEnd")}, {"b3", 15, lab("duration")}, {"v0", 16, lab("smooth"), {}, 0.7}, {"v1", 2, lab("useDB"), {}, 0.7}});
    w.row(40, "Motion: Alpha Filter", 0x333333, 52, {.obs = true, .ws4 = "alphafilter", .ws5 = "alphafilter"}, {{"b0", 5, lab("sourceName"), {}, 1.27}, {"b1", 6, lab("colorCorrection"), {}, 1.27}, {"b2", 15, lab("alphaStart")}, {"b3", 15, lab("alphaEnd")}, {"b4", 15, lab("duration")}, {"v0", 16, lab("smooth"), {}, 0.45}});
    w.row(41, "Motion: Source Rotation", 0x333333, 52, {.obs = true, .ws4 = "rotation", .ws5 = "rotation"}, {{"b0", 4, lab("sceneName"), {}, 1.27}, {"b1", 5, lab("sourceName"), {}, 1.27}, {"b2", 15, lab("rotationStart")}, {"b3", 15, lab("rotationEnd")}, {"b4", 15, lab("duration")}, {"v0", 16, lab("smooth"), {}, 0.45}});
    w.row(42, "Motion: Filter Settings", 0x333333, 81, {.obs = true, .ws4 = "alphafilter"}, {{"b0", 5, lab("sourceName"), {}, 1.5}, {"b1", 6, lab("filterName"), {}, 1.5}, {"b2", 29, lit(""), {}, 0}, {"b2", 14, lab("filterSetting"), {}, 1.1}, {"b3", 15, lab("valueStart"), {}, 1.1}, {"b4", 15, lab("valueEnd"), {}, 1.1}, {"b5", 15, lab("duration"), {}, 1.1}, {"v0", 16, lab("smooth"), {}, 0.6}});
    w.row(43, "Scene Switch", 0x333333, 52, {.obs = true, .ws4 = "SetCurrentScene", .ws5 = "SetCurrentProgramScene"}, {{"b0", 4, lab("sceneName")}});
    w.row(44, "Source Mute", 0x333333, 52, {.obs = true, .ws4 = "SetMute", .ws5 = "SetInputMute"}, {{"b0", 5, lab("sourceName"), {}, 1.7}, {"v0", 2, lab("mute"), {}, 0.3}});
    w.row(45, "Source Toggle Mute", 0x333333, 52, {.obs = true, .ws4 = "ToggleMute", .ws5 = "ToggleInputMute"}, {{"b0", 5, lab("sourceName")}});
    w.row(46, "Change Audio Monitor Type", 0x333333, 52, {.obs = true, .ws4 = "SetAudioMonitorType", .ws5 = "SetInputAudioMonitorType"}, {{"b0", 5, lab("sourceName")}, {"b1", 19, lab("monitorType"), txt("none"), NO_WIDTH, opts({lit("none"), lit("monitorOnly"), lit("monitorAndOutput")})}});
    w.row(47, "Create Source", 0x333333, 75, {.obs = true, .ws4 = "CreateSource", .ws5 = "CreateInput"}, {{"b0", 14, lab("sourceName")}, {"b1", 20, lab("sourceType"), {}, NO_WIDTH, opts({lit("ffmpeg_source"), lit("vlc_source"), lit("image_source"), lit("slideshow"), lit("text_ft2_source_v2"), lit("text_gdiplus_v2"), lit("browser_source"), lit("wasapi_input_capture"), lit("wasapi_output_capture"), lit("color_source_v3"), lit("monitor_capture"), lit("window_capture"), lit("game_capture"), lit("dshow_input")})}, {"b2", 4, lab("sceneName")}, {"b3", 0, lab("settingsJson"), txt("{}"), 1.8}, {"v0", 2, lab("visible"), {}, 0.1}});
    w.row(48, "Delete Source", 0x333333, 52, {.obs = true, .ws4 = "DeleteSceneItem", .ws5 = "RemoveSceneItem"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}});
    w.row(49, "Duplicate Source (OBSws 4.9.1)", 0x333333, 52, {.obs = true, .ws4 = "AddSceneItem"}, {{"b0", 5, lab("sourceName"), {}, 1.4}, {"b1", 4, lab("sceneName"), {}, 1.4}, {"v0", 2, lab("visible"), {}, 0.1}});
    w.row(50, "Create Scene", 0x333333, 52, {.obs = true, .ws4 = "CreateScene", .ws5 = "CreateScene"}, {{"b0", 14, lab("sceneName")}});
    w.row(51, "Media Resume/Pause", 0x333333, 52, {.obs = true, .ws4 = "PlayPauseMedia", .ws5 = "MediaPlayPause"}, {{"b0", 5, lab("sourceName")}, {"v0", 2, lab("pause"), {}, 0.2}});
    w.row(52, "Media Restart", 0x333333, 52, {.obs = true, .ws4 = "RestartMedia", .ws5 = "MediaRestart"}, {{"b0", 5, lab("sourceName")}});
    w.row(53, "Media Stop", 0x333333, 52, {.obs = true, .ws4 = "StopMedia", .ws5 = "MediaStop"}, {{"b0", 5, lab("sourceName")}});
    w.row(54, "Media Next", 0x333333, 52, {.obs = true, .ws4 = "NextMedia", .ws5 = "MediaNext"}, {{"b0", 5, lab("sourceName")}});
    w.row(55, "Media Previous", 0x333333, 52, {.obs = true, .ws4 = "PreviousMedia", .ws5 = "MediaPrevious"}, {{"b0", 5, lab("sourceName")}});
    w.row(56, "Media Set Time", 0x333333, 52, {.obs = true, .ws4 = "SetMediaTime", .ws5 = "SetMediaInputCursor"}, {{"b0", 5, lab("sourceName")}, {"b1", 15, lab("time")}});
    w.row(57, "Toggle Streaming", 0x333333, 52, {.obs = true, .ws4 = "StartStopStreaming", .ws5 = "ToggleStream"}, {});
    w.row(58, "Start Streaming", 0x333333, 52, {.obs = true, .ws4 = "StartStreaming", .ws5 = "StartStream"}, {});
    w.row(59, "Stop Streaming", 0x333333, 52, {.obs = true, .ws4 = "StopStreaming", .ws5 = "StopStream"}, {});
    w.row(60, "Toggle Recording", 0x333333, 52, {.obs = true, .ws4 = "StartStopRecording", .ws5 = "ToggleRecord"}, {});
    w.row(61, "Start Recording", 0x333333, 52, {.obs = true, .ws4 = "StartRecording", .ws5 = "StartRecord"}, {});
    w.row(62, "Stop Recording", 0x333333, 52, {.obs = true, .ws4 = "StopRecording", .ws5 = "StopRecord"}, {});
    w.row(63, "Resume Recording", 0x333333, 52, {.obs = true, .ws4 = "ResumeRecording", .ws5 = "ResumeRecord"}, {});
    w.row(64, "Pause Recording", 0x333333, 52, {.obs = true, .ws4 = "PauseRecording", .ws5 = "PauseRecord"}, {});
    w.row(65, "Send OBS Request", 0x442A44, 133, {.obs = true, .ws4 = ""}, {{"b0", 31, lab("obsCommandJson"), txt("{\n\"request-type\":\"\"\n}"), 2}, {"b1", 14, lab("fetchValue"), {}, 0.49}, {"b2", 14, lab("saveVarAs"), {}, 0.49}});
    w.row(66, "Trigger Pull Data", 0x333333, 50, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 21, lab("pullValue"), txt("all")}});
    w.row(67, "Motion: Position Curve", 0x333333, 50, {.obs = true}, {{"b0", 4, lab("sceneName"), {}, 1.3}, {"b1", 5, lab("sourceName"), {}, 1.3}, {"b2", 15, lab("xStart"), {}, 0.95}, {"b3", 15, lab("yStart"), {}, 0.95}, {"b4", 15, lab("xEnd"), {}, 0.95}, {"b5", 15, lab("yEnd"), {}, 0.95}, {"b6", 15, lab("curve"), {}, 0.95}, {"b7", 15, lab("duration"), {}, 0.95}, {"v0", 16, lab("smooth"), {}, 0.7}});
    w.row(68, "Change Scene Transition", 0x333333, 50, {.obs = true, .ws4 = "SetSceneTransitionOverride", .ws5 = "SetSceneSceneTransitionOverride"}, {{"b0", 4, lab("sceneName")}, {"b1", 14, lab("transitionName")}, {"b2", 15, lab("duration")}});
    w.row(69, "Remove Scene Transition", 0x333333, 50, {.obs = true, .ws4 = "RemoveSceneTransitionOverride", .ws5 = "SetSceneSceneTransitionOverride"}, {{"b0", 4, lab("sceneName")}});
    w.row(70, "Set Transition", 0x333333, 50, {.obs = true, .ws4 = "SetCurrentTransition", .ws5 = "SetCurrentSceneTransition"}, {{"b0", 14, lab("transition")}});
    w.row(71, "Set Transition Duration", 0x333333, 52, {.obs = true, .ws4 = "SetTransitionDuration", .ws5 = "SetCurrentSceneTransitionDuration"}, {{"b0", 15, lab("duration")}});
    w.row(72, "Set Transition Settings", 0x333333, 115, {.obs = true, .ws4 = "SetTransitionSettings", .ws5 = "SetCurrentSceneTransitionSettings"}, {{"b0", 14, lab("transitionName")}, {"b1", 0, lab("settingsJson"), txt("{\n\n}")}});
    w.row(73, "Trigger OBS Hotkey Name", 0x333333, 52, {.obs = true, .ws4 = "TriggerHotkeyByName", .ws5 = "TriggerHotkeyByName"}, {{"b0", 14, lab("hotkeyName")}});
    w.row(74, "Trigger OBS Hotkey Sequence", 0x333333, 52, {.obs = true, .ws4 = "TriggerHotkeyBySequence", .ws5 = "TriggerHotkeyByKeySequence"}, {{"b0", 14, lab("keyID"), {}, 2.6}, {"v0", 2, lit("Ctrl"), {}, 0.4}, {"v1", 2, lit("Alt"), {}, 0.4}, {"v2", 2, lit("Shift"), {}, 0.4}});
    w.row(75, "Source Change Center Point", 0x333333, 52, {.obs = true, .ws4 = "centerpoint", .ws5 = "centerpoint"}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"v0", 18, lab("type"), {}, NO_WIDTH, opts({lit("Center"), lit("Middle Left"), lit("Middle Right"), lit("-Empty-"), lit("Top Center"), lit("Top Left"), lit("Top Right"), lit("-Empty-"), lit("Bottom Center"), lit("Bottom Left"), lit("Bottom Right")})}});
    w.row(76, "Clamp", 0x333333, 52, {}, {{"b0", 14, lab("varName")}, {"b1", 15, lab("minValueAllowed")}, {"b2", 15, lab("maxValueAllowed")}});
    w.row(77, "Random", 0x333333, 52, {}, {{"b0", 14, lab("varName"), {}, 1.15}, {"b1", 15, lab("minValueAllowed"), {}, 1.15}, {"b2", 15, lab("maxValueAllowed"), {}, 1.15}, {"v0", 2, lab("allowFloat"), {}, 0.5}});
    w.row(78, "Delete Variable", 0x333333, 52, {}, {{"b0", 14, lab("varName"), txt("all")}});
    w.row(79, "String to Number", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("strVar")}});
    w.row(80, "Hex String to Number", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("hexStrVar")}});
    w.row(81, "Get Variable Type", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 14, lab("varToCheck")}});
    w.row(82, "Set Boolean", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("boolValue")}});
    w.row(83, "String Get Length", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
    w.row(84, "String Digits Only", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.8}, {"b1", 0, lab("str"), {}, 1.8}, {"v0", 2, lab("saveAsNum"), {}, 0.3}});
    w.row(85, "String Letters Only", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
    w.row(86, "String Letters & Digits Only", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
    w.row(87, "String Replace", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 2}, {"b2", 0, lab("replaceThis"), {}, 0.8}, {"b3", 0, lab("withThis"), {}, 0.8}, {"v0", 2, lab("caseInsensitive"), {}, 0.6}});
    w.row(88, "String Replace All", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 2}, {"b2", 0, lab("replaceThis"), {}, 0.8}, {"b3", 0, lab("withThis"), {}, 0.8}, {"v0", 2, lab("caseInsensitive"), {}, 0.6}});
    w.row(89, "String Upper Case", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
}

}  // namespace catalogue
