#pragma once
// Keyboard and mouse input as scripts see it: a snapshot per frame. The
// window's key and button messages write a pending copy; once per frame
// UpdateInputState clears the frame's pressed and released tables, moves
// the pending copy in and records or plays back the result. The built-ins
// and the object events read only the snapshot.

#include <cstdint>
#include <string>

constexpr int32_t INPUT_KEY_COUNT = 256;
constexpr int32_t INPUT_MOUSE_DEVICES = 10;
constexpr int32_t INPUT_MOUSE_BUTTONS = 5;
// Characters the keyboard string holds; one more slot holds its terminator.
constexpr int32_t KEYBOARD_STRING_MAX = 1024;

enum AnyKeyFlag : int32_t { ANY_KEY_PRESSED = 0,
                            ANY_KEY_RELEASED = 1,
                            ANY_KEY_HELD = 2 };

// The frame's snapshot; the fields the recorder writes, in its order.
struct InputKeyState {
    uint32_t lastChar = 0;
    int32_t keyboardString[KEYBOARD_STRING_MAX + 1] = {};
    int32_t keyboardStringLength = 0;
    int32_t lastKey = 0;
    uint32_t currentKey = 0;
    uint8_t keyDown[INPUT_KEY_COUNT] = {};
    uint8_t keyReleased[INPUT_KEY_COUNT] = {};
    uint8_t keyPressed[INPUT_KEY_COUNT] = {};
    uint8_t anyKey[3] = {};
    uint32_t mouseLastButton[INPUT_MOUSE_DEVICES] = {};
    uint32_t mouseButton[INPUT_MOUSE_DEVICES] = {};
    uint8_t mouseHeld[INPUT_MOUSE_DEVICES][INPUT_MOUSE_BUTTONS] = {};
    uint8_t mouseReleased[INPUT_MOUSE_DEVICES][INPUT_MOUSE_BUTTONS] = {};
    uint8_t mousePressed[INPUT_MOUSE_DEVICES][INPUT_MOUSE_BUTTONS] = {};
    uint8_t wheelUp[INPUT_MOUSE_DEVICES] = {};
    uint8_t wheelDown[INPUT_MOUSE_DEVICES] = {};
    int32_t cursorX = 0;  // screen
    int32_t cursorY = 0;
    int32_t windowMouseX[INPUT_MOUSE_DEVICES] = {};  // client area
    int32_t windowMouseY[INPUT_MOUSE_DEVICES] = {};
};

InputKeyState& GetInputKeyState();

// Every table, the pending copy and the keyboard string cleared; the key
// map back to the identity.
void InitInputState();
// The frame's update (see the file comment), the gamepads' read included.
void UpdateInputState();
// Lets go of the gamepads and any recording.
void ShutdownInputState();

// [SECTION] Queries: out-of-range keys, buttons and devices answer false.
bool IsKeyDown(int32_t key);
bool IsKeyPressed(int32_t key);
bool IsKeyReleased(int32_t key);
// Keys above 255 map to themselves.
int32_t GetKeyMap(int32_t key);
void SetKeyMap(int32_t key, int32_t value);
bool IsMouseButtonDown(int32_t button, int32_t device);
bool IsMouseButtonPressed(int32_t button, int32_t device);
bool IsMouseButtonReleased(int32_t button, int32_t device);
bool IsMouseWheelUp(int32_t device);
bool IsMouseWheelDown(int32_t device);
// The scripts' button test over one table: 1..5 that button, -1 any, 0 none.
enum class MouseTable { Held,
                        Pressed,
                        Released };
bool MouseCheck(MouseTable table, int32_t button, int32_t device);

// [SECTION] Clearing, in the frame's snapshot and the pending copy alike.
void ClearKey(int32_t key);
void ClearMouseButton(int32_t button, int32_t device);
void ClearMouseDevice(int32_t device);

// [SECTION] Assignments from scripts
void SetCurrentKey(int32_t key);
void SetLastKey(int32_t key);
void SetLastChar(uint32_t code);
void SetMouseButton(int32_t button);
void SetMouseLastButton(int32_t button);
// From UTF-8; at most KEYBOARD_STRING_MAX characters are kept.
void SetKeyboardString(const char* text);
// The keyboard string as UTF-8.
std::string KeyboardStringText();

// [SECTION] Window messages (the pending copy)
void OnKeyDown(int32_t key, bool repeat);
void OnKeyUp(int32_t key);
void OnCharacter(uint32_t code);
void OnMouseButtonDown(int32_t button, int32_t x, int32_t y);
void OnMouseButtonUp(int32_t button, int32_t x, int32_t y);
void OnMouseWheelUp();
void OnMouseWheelDown();
void OnMouseMove(int32_t x, int32_t y);
