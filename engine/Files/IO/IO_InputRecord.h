#pragma once
// Recording the frames' input into memory and playing a saved recording back,
// with the random generator's state, so that a replay runs the same way. A
// recording is saved compressed in the save area.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

constexpr int32_t INPUT_RECORD_VERSION = 20817;
// Flags of a recording.
constexpr int32_t RECORD_MOUSE_DEVICE0 = 1;
constexpr int32_t RECORD_MOUSE_ALL = 2;  // wins over RECORD_MOUSE_DEVICE0
constexpr int32_t RECORD_KEYBOARD = 4;

// Drops any recording or playback (start-up, tests).
void ResetInputRecorder();

// The raw recording the command line asks for ("-record FILE" or
// "-playback FILE"): one fixed-size record of the whole snapshot per frame.
constexpr size_t COMMAND_LINE_FRAME_BYTES = 5146;
// Opens the file the command line names, if any; playback wins over recording.
void OpenCommandLineRecording();
void CloseCommandLineRecording();
bool IsCommandLinePlayback();
// Replaces the frame's snapshot with the next record while there is one.
void CommandLinePlaybackFrame();
// Appends the frame's snapshot when recording.
void CommandLineRecordFrame();
// Once per frame, after the window's input came in: appends the frame when
// recording, replaces it with the next recorded one when playing back.
void RecorderFrame();
bool IsInputRecording();
bool IsInputPlayingBack();
// The recorder's built-ins.
void RegisterInputRecordBuiltins(BuiltinRegistrar reg);
