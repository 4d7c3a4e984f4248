#pragma once
// The main window: created once per restart pass from the game header's size
// and flags, and its window procedure, which routes input to the input layer,
// size and focus changes to the display code and the frame loop, and turns
// closing into quitting. Messages arrive only through the message loop, so
// all of it runs on the main thread.

#include "host/desktop/window.h"

#include <array>
#include <cstdint>

// Cursor table order, as the cursor built-ins number it.
constexpr size_t WINDOW_CURSOR_COUNT = 16;
extern const std::array<host::CursorShape, WINDOW_CURSOR_COUNT> WindowCursorTable;

struct MainWindowState {
    bool exists = false;
    int32_t requestedWidth = 0;  // the header's size
    int32_t requestedHeight = 0;
    int32_t clientWidth = 0;  // the client size actually used
    int32_t clientHeight = 0;
    int32_t outerWidth = 0;  // with the frame
    int32_t outerHeight = 0;
    int32_t windowedWidth = 0;  // kept for leaving fullscreen
    int32_t windowedHeight = 0;
    host::WindowFrame windowedFrame = host::WindowFrame::Fixed;
    host::WindowFrame creationFrame = host::WindowFrame::Fixed;
    host::CursorShape currentCursor = host::CursorShape::Arrow;
    bool inSizeMove = false;
    int32_t captureCount = 0;  // buttons held down inside the window
    int32_t newClientWidth = 0;  // after a resize; -1 for a zero size
    int32_t newClientHeight = 0;
    bool windowResized = false;
    int32_t minWidth = 0;  // client limits; 0 = none
    int32_t minHeight = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    int32_t mouseX = 0;  // client coordinates
    int32_t mouseY = 0;
    bool firstSize = true;
};

MainWindowState& GetMainWindowState();
// Back to the process-start state, key state included (tests).
void ResetMainWindowState();

// Creates the window; on failure it stays absent.
void CreateMainWindow(int32_t width, int32_t height);
// Sends WM_DESTROY and destroys the window (shutdown).
void DestroyMainWindow();
// Gives the window the keyboard focus.
void FocusMainWindow();
int64_t MainWindowProc(uint32_t message, uint64_t wParam, int64_t lParam);

// Pass a key to the input layer with the modifier mask of the moment.
void KeyDownFromWindow(int32_t key, bool repeat);
void KeyUpFromWindow(int32_t key);
// Bit 0 Shift, bit 1 Alt, bit 2 Ctrl, as of the key message being handled.
int32_t WindowModifierMask();
// Whether the window's key messages leave the key down, sided keys included.
bool WindowKeyIsDown(uint8_t key);

// Client-size limits set by the window built-ins; 0 = no limit.
void SetWindowSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight);

// [SECTION] Helpers of the procedure, pure

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
};
// Shrinks a requested client size to the screen (frameHeight: caption and
// frame, 0 for a borderless window), keeping the aspect ratio with
// HEADER_KEEP_ASPECT.
WindowSize FitWindowToScreen(int32_t width, int32_t height, uint32_t headerFlags, int32_t screenWidth,
                             int32_t screenHeight, int32_t frameHeight);

// The keys a key message reaches the input layer as: Alt and Ctrl as the
// generic key and the sided one, anything else as itself.
struct WindowKeyTargets {
    int32_t count = 0;
    int32_t keys[2] = {};
};
WindowKeyTargets KeysOfKeyMessage(uint64_t wParam, int64_t lParam);

// Mouse button 1..5 of a button message, 0 for any other message.
int32_t MouseButtonOfMessage(uint32_t message, uint64_t wParam);
