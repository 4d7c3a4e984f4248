#pragma once
// What the main window needs of its neighbours (game options, the input
// layer, gamepads, the display code), and the window state they read. The
// game header comes with the shell's services (GetGameDataHeader), the
// reset countdown with the frame loop (Run_Frame.h). Defaults stand in Services_Window.cpp until the
// owning modules provide the real ones; marked [window] below are the
// window's own, defined with it.

#include "engine/Files/Diredi/Diredi_Format.h"

#include <cstdint>

// [SECTION] Shared state

// [window] Set by focus and activation, cleared when the focus goes.
extern bool WindowHasFocus;

// The display code's mode flags: fullscreen asked for, fullscreen in force,
// and a display mode change under way.
extern bool FullscreenRequested;
extern bool FullscreenActive;
extern bool DisplayModeChanging;

// [window] The recorded fullscreen state.
bool IsWindowFullscreen();
// [window] Records a new fullscreen state; the display reset carries it out.
void RequestFullscreen(bool fullscreen);

// [window] Keeps a copy of the caption and sets the window title; unforced
// only when the text changed.
void SetWindowCaption(const char* text, bool force);
// [window] The copy kept by SetWindowCaption ("" before the first).
const char* WindowCaption();

// [SECTION] Game header and options

// The options' show-cursor value (1 shows it).
int32_t OptionShowCursor();
bool OptionAltEnterFullscreen();

// [SECTION] Input layer

// Record window input in the shadow input state. Modifier mask: bit 0 Shift,
// bit 1 Alt, bit 2 Ctrl.
void WindowKeyDown(int32_t key, int32_t modifiers, bool repeat);
void WindowKeyUp(int32_t key, int32_t modifiers);
void WindowCharacter(uint32_t code);
void WindowMouseDown(int32_t button, int32_t x, int32_t y);
void WindowMouseUp(int32_t button, int32_t x, int32_t y);
// True: the message was handled.
bool WindowWheelUp();
bool WindowWheelDown();
// Last key, current key, last character, the any-key flags, their shadows
// and the six key tables become 0.
void ClearKeyboardState();
// The mouse button state of device 0, cleared when the application's
// activation changes.
void ClearMouseButtonsOfDevice0();
// Set when the window loses activation to no other window.
void SetLostActivationFlag();

// [SECTION] Gamepads

void CreateGamepadRecords();
void StartDirectInputGamepads();
void PollJoystickDriver();
void RereadXInputPads();
void EnumerateDirectInputDevices();
