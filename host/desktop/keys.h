#pragma once
// Keys as the engine and the decks know them: Windows virtual-key numbers,
// because decks store those numbers. One table turns the platform's keys
// into them.

#include <cstdint>

namespace host {

// The virtual keys the window code names; every other key is just its number.
enum VirtualKey : uint8_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_F4 = 0x73,
    VK_F10 = 0x79,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
};

// A key as a key message carries it: the virtual key, the keyboard's scan
// code (PC set 1) and whether it is one of the extended keys.
struct KeyCode {
    uint8_t virtual_key = 0;
    uint8_t scan_code = 0;
    bool extended = false;
};

// scancode and keycode are SDL's numbers. Letters and punctuation follow the
// keyboard layout (the keycode); keys the layout gives no such meaning fall
// back to their US position (the scancode), as Windows does. Without num
// lock the keypad gives the navigation keys. A key with no virtual key
// answers virtual_key 0.
KeyCode key_from_sdl(int32_t scancode, int32_t keycode, bool num_lock);

// 0x10, 0x11 or 0x12 for the left and right Shift, Ctrl and Alt keys (which
// is what key messages carry); any other key is itself.
uint8_t generic_virtual_key(uint8_t virtual_key);

// lParam of a key message: repeat count 1, scan code in bits 16-23,
// extended key bit 24, Alt context bit 29, previous state bit 30 (set for a
// repeat and for every release), transition bit 31 (set for a release).
int64_t key_message_lparam(const KeyCode& key, bool repeat, bool alt_context, bool is_release);

}
