#include "engine/Files/IO/IO_InputState.h"

#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/IO/IO_Gamepad.h"
#include "engine/Files/IO/IO_InputRecord.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Input.h"
#include "engine/Services/Services_RunSteps.h"
#include "engine/Services/Services_Window.h"

#include <algorithm>
#include <array>
#include <cstring>

// [SECTION] State
// [SECTION] Queries
// [SECTION] Clearing and assignments
// [SECTION] Window messages
// [SECTION] The frame's update

namespace {

// What the window's messages wrote since the last frame. Assignments and
// clearings write it with the snapshot, so it never lags behind.
struct PendingInput {
    uint32_t lastChar = 0;
    int32_t keyboardString[KEYBOARD_STRING_MAX + 1] = {};
    int32_t keyboardStringLength = 0;
    int32_t lastKey = 0;
    int32_t currentKey = 0;
    int32_t previousKey = 0;
    uint8_t keyDown[INPUT_KEY_COUNT] = {};
    uint8_t keyPressed[INPUT_KEY_COUNT] = {};
    uint8_t keyReleased[INPUT_KEY_COUNT] = {};
    int32_t mouseLastButton = 0;
    int32_t mouseButton = 0;
    uint8_t mouseHeld[INPUT_MOUSE_BUTTONS] = {};
    uint8_t mousePressed[INPUT_MOUSE_BUTTONS] = {};
    uint8_t mouseReleased[INPUT_MOUSE_BUTTONS] = {};
    bool wheelUp = false;
    bool wheelDown = false;
};

// [SECTION] State
InputKeyState g_state;
PendingInput g_pending;
std::array<int32_t, INPUT_KEY_COUNT> identity_map() {
    std::array<int32_t, INPUT_KEY_COUNT> map{};
    for (int32_t k = 0; k < INPUT_KEY_COUNT; ++k) map[k] = k;
    return map;
}
std::array<int32_t, INPUT_KEY_COUNT> g_keyMap = identity_map();

bool is_key(int32_t key) { return key >= 0 && key < INPUT_KEY_COUNT; }
bool is_button(int32_t button) { return button >= 1 && button <= INPUT_MOUSE_BUTTONS; }
bool is_device(int32_t device) { return device >= 0 && device < INPUT_MOUSE_DEVICES; }

void identity_key_map() { g_keyMap = identity_map(); }

const uint8_t* mouse_row(MouseTable table, int32_t device) {
    switch (table) {
    case MouseTable::Held: return g_state.mouseHeld[device];
    case MouseTable::Pressed: return g_state.mousePressed[device];
    case MouseTable::Released: return g_state.mouseReleased[device];
    }
    return g_state.mouseHeld[device];
}

}  // namespace

InputKeyState& GetInputKeyState() { return g_state; }

void InitInputState() {
    g_state = InputKeyState{};
    g_pending = PendingInput{};
    identity_key_map();
    ResetInputRecorder();
    OpenCommandLineRecording();
}

// [SECTION] Queries
bool IsKeyDown(int32_t key) { return is_key(key) && g_state.keyDown[key] != 0; }
bool IsKeyPressed(int32_t key) { return is_key(key) && g_state.keyPressed[key] != 0; }
bool IsKeyReleased(int32_t key) { return is_key(key) && g_state.keyReleased[key] != 0; }

int32_t GetKeyMap(int32_t key) {
    return is_key(key) ? g_keyMap[key] : key;
}

void SetKeyMap(int32_t key, int32_t value) {
    if (is_key(key)) g_keyMap[key] = value;
}

bool IsMouseButtonDown(int32_t button, int32_t device) {
    return is_button(button) && is_device(device) && g_state.mouseHeld[device][button - 1] != 0;
}
bool IsMouseButtonPressed(int32_t button, int32_t device) {
    return is_button(button) && is_device(device) && g_state.mousePressed[device][button - 1] != 0;
}
bool IsMouseButtonReleased(int32_t button, int32_t device) {
    return is_button(button) && is_device(device) && g_state.mouseReleased[device][button - 1] != 0;
}
bool IsMouseWheelUp(int32_t device) { return is_device(device) && g_state.wheelUp[device] != 0; }
bool IsMouseWheelDown(int32_t device) { return is_device(device) && g_state.wheelDown[device] != 0; }

bool MouseCheck(MouseTable table, int32_t button, int32_t device) {
    if (!is_device(device)) return false;
    const uint8_t* row = mouse_row(table, device);
    const bool any = std::any_of(row, row + INPUT_MOUSE_BUTTONS, [](uint8_t b) { return b != 0; });
    if (button == -1) return any;
    if (button == 0) return !any;
    return is_button(button) && row[button - 1] != 0;
}

// [SECTION] Clearing and assignments
void ClearKey(int32_t key) {
    if (!is_key(key)) return;
    g_state.keyDown[key] = g_state.keyPressed[key] = g_state.keyReleased[key] = 0;
    g_pending.keyDown[key] = g_pending.keyPressed[key] = g_pending.keyReleased[key] = 0;
}

void ClearMouseButton(int32_t button, int32_t device) {
    if (!is_button(button) || !is_device(device)) return;
    const int32_t b = button - 1;
    g_state.mouseHeld[device][b] = g_state.mousePressed[device][b] = g_state.mouseReleased[device][b] = 0;
    if (device == 0) g_pending.mouseHeld[b] = g_pending.mousePressed[b] = g_pending.mouseReleased[b] = 0;
}

void ClearMouseDevice(int32_t device) {
    if (!is_device(device)) return;
    g_state.mouseLastButton[device] = g_state.mouseButton[device] = 0;
    for (int32_t b = 1; b <= INPUT_MOUSE_BUTTONS; ++b) ClearMouseButton(b, device);
    g_state.wheelUp[device] = g_state.wheelDown[device] = 0;
    if (device != 0) return;
    g_pending.mouseLastButton = g_pending.mouseButton = 0;
    g_pending.wheelUp = g_pending.wheelDown = false;
}

// The window's activation changed: keys released elsewhere never reach us.
void ClearKeyboardState() {
    g_state.lastKey = 0;
    g_state.currentKey = 0;
    g_state.lastChar = 0;
    std::memset(g_state.anyKey, 0, sizeof(g_state.anyKey));
    std::memset(g_state.keyDown, 0, sizeof(g_state.keyDown));
    std::memset(g_state.keyPressed, 0, sizeof(g_state.keyPressed));
    std::memset(g_state.keyReleased, 0, sizeof(g_state.keyReleased));
    g_pending.lastKey = g_pending.currentKey = g_pending.previousKey = 0;
    g_pending.lastChar = 0;
    std::memset(g_pending.keyDown, 0, sizeof(g_pending.keyDown));
    std::memset(g_pending.keyPressed, 0, sizeof(g_pending.keyPressed));
    std::memset(g_pending.keyReleased, 0, sizeof(g_pending.keyReleased));
}

void ClearMouseButtonsOfDevice0() { ClearMouseDevice(0); }

void ClearInputState() {
    ClearKeyboardState();
    std::memset(g_state.keyboardString, 0, sizeof(g_state.keyboardString));
    g_state.keyboardStringLength = 0;
    std::memset(g_pending.keyboardString, 0, sizeof(g_pending.keyboardString));
    g_pending.keyboardStringLength = 0;
    ClearMouseDevice(0);
}

void SetCurrentKey(int32_t key) {
    if (is_key(key)) g_state.currentKey = static_cast<uint32_t>(key);
}

void SetLastKey(int32_t key) {
    g_state.lastKey = key;
    g_pending.lastKey = key;
    g_pending.currentKey = 0;
}

void SetLastChar(uint32_t code) {
    g_state.lastChar = code;
    g_pending.lastChar = code;
}

void SetMouseButton(int32_t button) {
    if (is_button(button)) g_state.mouseButton[0] = static_cast<uint32_t>(button);
}

void SetMouseLastButton(int32_t button) {
    if (is_button(button)) g_state.mouseLastButton[0] = static_cast<uint32_t>(button);
}

void SetKeyboardString(const char* text) {
    const std::string_view view(text != nullptr ? text : "");
    int32_t length = 0;
    for (size_t pos = 0; pos < view.size() && length < KEYBOARD_STRING_MAX;)
        g_state.keyboardString[length++] = static_cast<int32_t>(utf8_decode(view, pos));
    g_state.keyboardString[length] = 0;
    g_state.keyboardStringLength = length;
    std::memcpy(g_pending.keyboardString, g_state.keyboardString, sizeof(g_pending.keyboardString));
    g_pending.keyboardStringLength = length;
}

std::string KeyboardStringText() {
    std::string out;
    for (int32_t i = 0; i < g_state.keyboardStringLength && g_state.keyboardString[i] != 0; ++i)
        utf8_append(out, static_cast<uint32_t>(g_state.keyboardString[i]));
    return out;
}

// [SECTION] Window messages
void OnKeyDown(int32_t key, bool repeat) {
    key = GetKeyMap(key);
    if (!is_key(key)) return;
    g_pending.previousKey = g_pending.currentKey;
    g_pending.currentKey = key;
    g_pending.lastKey = key;
    if (g_pending.keyDown[key] != 1 && !repeat) g_pending.keyPressed[key] = 1;
    g_pending.keyDown[key] = 1;
}

void OnKeyUp(int32_t key) {
    key = GetKeyMap(key);
    if (!is_key(key)) return;
    if (key == g_pending.currentKey) {
        const int32_t previous = g_pending.previousKey;
        g_pending.currentKey = (is_key(previous) && g_pending.keyDown[previous] == 1 && previous != key) ? previous : 0;
    }
    g_pending.keyDown[key] = 0;
    g_pending.keyReleased[key] = 1;
}

void OnCharacter(uint32_t code) {
    g_pending.lastChar = code;
    // A full string starts again, short, rather than dropping what is typed.
    if (g_pending.keyboardStringLength >= KEYBOARD_STRING_MAX - 1) g_pending.keyboardStringLength = 1;
    if (code == 8) {
        if (g_pending.keyboardStringLength > 0) --g_pending.keyboardStringLength;
    } else if (code >= 32) {
        g_pending.keyboardString[g_pending.keyboardStringLength++] = static_cast<int32_t>(code);
    }
    g_pending.keyboardString[g_pending.keyboardStringLength] = 0;
}

void OnMouseButtonDown(int32_t button, int32_t, int32_t) {
    if (!is_button(button)) return;
    g_pending.mouseLastButton = button;
    g_pending.mouseButton = button;
    if (g_pending.mouseHeld[button - 1] == 0) g_pending.mousePressed[button - 1] = 1;
    g_pending.mouseHeld[button - 1] = 1;
}

void OnMouseButtonUp(int32_t button, int32_t, int32_t) {
    if (!is_button(button)) return;
    g_pending.mouseButton = 0;
    g_pending.mouseHeld[button - 1] = 0;
    g_pending.mousePressed[button - 1] = 0;
    g_pending.mouseReleased[button - 1] = 1;
}

void OnMouseWheelUp() { g_pending.wheelUp = true; }
void OnMouseWheelDown() { g_pending.wheelDown = true; }

// The window's procedure reaches the input layer through these.
void WindowKeyDown(int32_t key, int32_t, bool repeat) { OnKeyDown(key, repeat); }
void WindowKeyUp(int32_t key, int32_t) { OnKeyUp(key); }
void WindowCharacter(uint32_t code) { OnCharacter(code); }
void WindowMouseDown(int32_t button, int32_t x, int32_t y) { OnMouseButtonDown(button, x, y); }
void WindowMouseUp(int32_t button, int32_t x, int32_t y) { OnMouseButtonUp(button, x, y); }
bool WindowWheelUp() {
    OnMouseWheelUp();
    return true;
}
bool WindowWheelDown() {
    OnMouseWheelDown();
    return true;
}

// [SECTION] The frame's update
namespace {

// The sided Shift keys send no messages of their own here: their state comes
// from the window's key tracking, and only while the generic Shift is held.
void update_sided_shift() {
    for (const int32_t key : {0xA0, 0xA1}) {
        const bool down = WindowKeyIsDown(static_cast<uint8_t>(key));
        const bool was = IsKeyDown(key);
        if (down && g_pending.keyDown[0x10] == 1) {
            g_pending.keyDown[key] = 1;
            g_pending.keyReleased[key] = 0;
            g_pending.keyPressed[key] = down != was;
        } else {
            g_pending.keyDown[key] = 0;
            g_pending.keyPressed[key] = 0;
            g_pending.keyReleased[key] = down != was;
        }
    }
}

void merge_pending_input() {
    const MainWindowState& window = GetMainWindowState();
    g_state.windowMouseX[0] = window.mouseX;
    g_state.windowMouseY[0] = window.mouseY;
    // Screen coordinates need the window's place, which the desktop does not
    // always tell (Wayland): the client position stands in.
    g_state.cursorX = window.mouseX;
    g_state.cursorY = window.mouseY;
    update_sided_shift();

    g_state.lastChar = g_pending.lastChar;
    std::memcpy(g_state.keyboardString, g_pending.keyboardString, sizeof(g_state.keyboardString));
    g_state.keyboardStringLength = g_pending.keyboardStringLength;
    g_state.lastKey = g_pending.lastKey;
    g_state.currentKey = static_cast<uint32_t>(g_pending.currentKey);
    std::memcpy(g_state.keyDown, g_pending.keyDown, sizeof(g_state.keyDown));
    for (int32_t k = 0; k < INPUT_KEY_COUNT; ++k) {
        if (g_pending.keyPressed[k]) g_state.keyPressed[k] = 1;
        if (g_pending.keyReleased[k]) g_state.keyReleased[k] = 1;
    }
    g_state.mouseLastButton[0] = static_cast<uint32_t>(g_pending.mouseLastButton);
    g_state.mouseButton[0] = static_cast<uint32_t>(g_pending.mouseButton);
    std::memcpy(g_state.mouseHeld[0], g_pending.mouseHeld, sizeof(g_pending.mouseHeld));
    g_state.wheelUp[0] = g_pending.wheelUp;
    g_state.wheelDown[0] = g_pending.wheelDown;
    for (int32_t b = 0; b < INPUT_MOUSE_BUTTONS; ++b) {
        if (g_pending.mousePressed[b]) g_state.mousePressed[0][b] = 1;
        if (g_pending.mouseReleased[b]) g_state.mouseReleased[0][b] = 1;
    }

    std::memset(g_pending.keyPressed, 0, sizeof(g_pending.keyPressed));
    std::memset(g_pending.keyReleased, 0, sizeof(g_pending.keyReleased));
    std::memset(g_pending.mousePressed, 0, sizeof(g_pending.mousePressed));
    std::memset(g_pending.mouseReleased, 0, sizeof(g_pending.mouseReleased));
    g_pending.wheelUp = g_pending.wheelDown = false;
}

}  // namespace

void UpdateInputState() {
    std::memset(g_state.keyPressed, 0, sizeof(g_state.keyPressed));
    std::memset(g_state.keyReleased, 0, sizeof(g_state.keyReleased));
    std::memset(g_state.mousePressed, 0, sizeof(g_state.mousePressed));
    std::memset(g_state.mouseReleased, 0, sizeof(g_state.mouseReleased));
    std::memset(g_state.wheelUp, 0, sizeof(g_state.wheelUp));
    std::memset(g_state.wheelDown, 0, sizeof(g_state.wheelDown));
    if (IsCommandLinePlayback()) {
        CommandLinePlaybackFrame();
    } else {
        merge_pending_input();
        PollGamepads();
        RecorderFrame();
    }
    CommandLineRecordFrame();
}

void ShutdownInputState() {
    ShutdownGamepads();
    ResetInputRecorder();
    CloseCommandLineRecording();
}

namespace {
const RunStepAction INIT_INPUT(RunStep::InitInputState, InitInputState);
const RunStepAction UPDATE_INPUT(RunStep::UpdateInputState, UpdateInputState);
const RunStepAction SHUTDOWN_INPUT(RunStep::ShutdownInputState, ShutdownInputState);
}  // namespace
