#include "host/desktop/keys.h"

#include <SDL.h>

#include <array>

namespace host {

namespace {

struct KeyRow {
    SDL_Scancode scancode;
    uint8_t virtual_key;
    uint8_t scan_code;
    bool extended;
    // Letters and punctuation: the layout's keycode decides the virtual key.
    bool follows_layout;
};

constexpr bool EXT = true;
constexpr bool LAYOUT = true;

// [SECTION] The table: SDL scancode -> virtual key, set-1 scan code, extended flag.
constexpr KeyRow KEY_ROWS[] = {
    { SDL_SCANCODE_A, 'A', 0x1E, false, LAYOUT },
    { SDL_SCANCODE_B, 'B', 0x30, false, LAYOUT },
    { SDL_SCANCODE_C, 'C', 0x2E, false, LAYOUT },
    { SDL_SCANCODE_D, 'D', 0x20, false, LAYOUT },
    { SDL_SCANCODE_E, 'E', 0x12, false, LAYOUT },
    { SDL_SCANCODE_F, 'F', 0x21, false, LAYOUT },
    { SDL_SCANCODE_G, 'G', 0x22, false, LAYOUT },
    { SDL_SCANCODE_H, 'H', 0x23, false, LAYOUT },
    { SDL_SCANCODE_I, 'I', 0x17, false, LAYOUT },
    { SDL_SCANCODE_J, 'J', 0x24, false, LAYOUT },
    { SDL_SCANCODE_K, 'K', 0x25, false, LAYOUT },
    { SDL_SCANCODE_L, 'L', 0x26, false, LAYOUT },
    { SDL_SCANCODE_M, 'M', 0x32, false, LAYOUT },
    { SDL_SCANCODE_N, 'N', 0x31, false, LAYOUT },
    { SDL_SCANCODE_O, 'O', 0x18, false, LAYOUT },
    { SDL_SCANCODE_P, 'P', 0x19, false, LAYOUT },
    { SDL_SCANCODE_Q, 'Q', 0x10, false, LAYOUT },
    { SDL_SCANCODE_R, 'R', 0x13, false, LAYOUT },
    { SDL_SCANCODE_S, 'S', 0x1F, false, LAYOUT },
    { SDL_SCANCODE_T, 'T', 0x14, false, LAYOUT },
    { SDL_SCANCODE_U, 'U', 0x16, false, LAYOUT },
    { SDL_SCANCODE_V, 'V', 0x2F, false, LAYOUT },
    { SDL_SCANCODE_W, 'W', 0x11, false, LAYOUT },
    { SDL_SCANCODE_X, 'X', 0x2D, false, LAYOUT },
    { SDL_SCANCODE_Y, 'Y', 0x15, false, LAYOUT },
    { SDL_SCANCODE_Z, 'Z', 0x2C, false, LAYOUT },

    // The digit row stays digits whatever the layout prints on it.
    { SDL_SCANCODE_1, '1', 0x02, false, false },
    { SDL_SCANCODE_2, '2', 0x03, false, false },
    { SDL_SCANCODE_3, '3', 0x04, false, false },
    { SDL_SCANCODE_4, '4', 0x05, false, false },
    { SDL_SCANCODE_5, '5', 0x06, false, false },
    { SDL_SCANCODE_6, '6', 0x07, false, false },
    { SDL_SCANCODE_7, '7', 0x08, false, false },
    { SDL_SCANCODE_8, '8', 0x09, false, false },
    { SDL_SCANCODE_9, '9', 0x0A, false, false },
    { SDL_SCANCODE_0, '0', 0x0B, false, false },

    { SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false, false },
    { SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false, false },
    { SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false, false },
    { SDL_SCANCODE_TAB, VK_TAB, 0x0F, false, false },
    { SDL_SCANCODE_SPACE, 0x20, 0x39, false, false },

    { SDL_SCANCODE_MINUS, 0xBD, 0x0C, false, LAYOUT },
    { SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false, LAYOUT },
    { SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false, LAYOUT },
    { SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false, LAYOUT },
    { SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false, LAYOUT },
    { SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, false, LAYOUT },
    { SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false, LAYOUT },
    { SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false, LAYOUT },
    { SDL_SCANCODE_GRAVE, 0xC0, 0x29, false, LAYOUT },
    { SDL_SCANCODE_COMMA, 0xBC, 0x33, false, LAYOUT },
    { SDL_SCANCODE_PERIOD, 0xBE, 0x34, false, LAYOUT },
    { SDL_SCANCODE_SLASH, 0xBF, 0x35, false, LAYOUT },
    { SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false, LAYOUT },

    { SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false, false },
    { SDL_SCANCODE_F1, 0x70, 0x3B, false, false },
    { SDL_SCANCODE_F2, 0x71, 0x3C, false, false },
    { SDL_SCANCODE_F3, 0x72, 0x3D, false, false },
    { SDL_SCANCODE_F4, VK_F4, 0x3E, false, false },
    { SDL_SCANCODE_F5, 0x74, 0x3F, false, false },
    { SDL_SCANCODE_F6, 0x75, 0x40, false, false },
    { SDL_SCANCODE_F7, 0x76, 0x41, false, false },
    { SDL_SCANCODE_F8, 0x77, 0x42, false, false },
    { SDL_SCANCODE_F9, 0x78, 0x43, false, false },
    { SDL_SCANCODE_F10, VK_F10, 0x44, false, false },
    { SDL_SCANCODE_F11, 0x7A, 0x57, false, false },
    { SDL_SCANCODE_F12, 0x7B, 0x58, false, false },
    { SDL_SCANCODE_F13, 0x7C, 0x64, false, false },
    { SDL_SCANCODE_F14, 0x7D, 0x65, false, false },
    { SDL_SCANCODE_F15, 0x7E, 0x66, false, false },
    { SDL_SCANCODE_F16, 0x7F, 0x67, false, false },
    { SDL_SCANCODE_F17, 0x80, 0x68, false, false },
    { SDL_SCANCODE_F18, 0x81, 0x69, false, false },
    { SDL_SCANCODE_F19, 0x82, 0x6A, false, false },
    { SDL_SCANCODE_F20, 0x83, 0x6B, false, false },
    { SDL_SCANCODE_F21, 0x84, 0x6C, false, false },
    { SDL_SCANCODE_F22, 0x85, 0x6D, false, false },
    { SDL_SCANCODE_F23, 0x86, 0x6E, false, false },
    { SDL_SCANCODE_F24, 0x87, 0x76, false, false },

    { SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, EXT, false },
    { SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false, false },
    { SDL_SCANCODE_PAUSE, 0x13, 0x45, false, false },
    { SDL_SCANCODE_INSERT, 0x2D, 0x52, EXT, false },
    { SDL_SCANCODE_HOME, 0x24, 0x47, EXT, false },
    { SDL_SCANCODE_PAGEUP, 0x21, 0x49, EXT, false },
    { SDL_SCANCODE_DELETE, 0x2E, 0x53, EXT, false },
    { SDL_SCANCODE_END, 0x23, 0x4F, EXT, false },
    { SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, EXT, false },
    { SDL_SCANCODE_RIGHT, 0x27, 0x4D, EXT, false },
    { SDL_SCANCODE_LEFT, 0x25, 0x4B, EXT, false },
    { SDL_SCANCODE_DOWN, 0x28, 0x50, EXT, false },
    { SDL_SCANCODE_UP, 0x26, 0x48, EXT, false },

    { SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, EXT, false },
    { SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, EXT, false },
    { SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false, false },
    { SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false, false },
    { SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false, false },
    { SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, EXT, false },
    { SDL_SCANCODE_KP_1, 0x61, 0x4F, false, false },
    { SDL_SCANCODE_KP_2, 0x62, 0x50, false, false },
    { SDL_SCANCODE_KP_3, 0x63, 0x51, false, false },
    { SDL_SCANCODE_KP_4, 0x64, 0x4B, false, false },
    { SDL_SCANCODE_KP_5, 0x65, 0x4C, false, false },
    { SDL_SCANCODE_KP_6, 0x66, 0x4D, false, false },
    { SDL_SCANCODE_KP_7, 0x67, 0x47, false, false },
    { SDL_SCANCODE_KP_8, 0x68, 0x48, false, false },
    { SDL_SCANCODE_KP_9, 0x69, 0x49, false, false },
    { SDL_SCANCODE_KP_0, 0x60, 0x52, false, false },
    { SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, false, false },
    { SDL_SCANCODE_SEPARATOR, 0x6C, 0x00, false, false },

    { SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, EXT, false },
    { SDL_SCANCODE_EXECUTE, 0x2B, 0x00, false, false },
    { SDL_SCANCODE_HELP, 0x2F, 0x00, false, false },
    { SDL_SCANCODE_SELECT, 0x29, 0x00, false, false },
    { SDL_SCANCODE_CLEAR, VK_CLEAR, 0x00, false, false },
    { SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x79, false, false }, // Henkan
    { SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x7B, false, false }, // Muhenkan
    { SDL_SCANCODE_LANG1, 0x15, 0xF2, false, false }, // Hangul
    { SDL_SCANCODE_LANG2, 0x19, 0xF1, false, false }, // Hanja

    { SDL_SCANCODE_LCTRL, VK_LCONTROL, 0x1D, false, false },
    { SDL_SCANCODE_LSHIFT, VK_LSHIFT, 0x2A, false, false },
    { SDL_SCANCODE_LALT, VK_LMENU, 0x38, false, false },
    { SDL_SCANCODE_LGUI, 0x5B, 0x5B, EXT, false },
    { SDL_SCANCODE_RCTRL, VK_RCONTROL, 0x1D, EXT, false },
    { SDL_SCANCODE_RSHIFT, VK_RSHIFT, 0x36, false, false },
    { SDL_SCANCODE_RALT, VK_RMENU, 0x38, EXT, false },
    { SDL_SCANCODE_RGUI, 0x5C, 0x5C, EXT, false },

    // Media, browser and launch keys, where the platform reports them.
    { SDL_SCANCODE_MUTE, 0xAD, 0x20, EXT, false },
    { SDL_SCANCODE_AUDIOMUTE, 0xAD, 0x20, EXT, false },
    { SDL_SCANCODE_VOLUMEDOWN, 0xAE, 0x2E, EXT, false },
    { SDL_SCANCODE_VOLUMEUP, 0xAF, 0x30, EXT, false },
    { SDL_SCANCODE_AUDIONEXT, 0xB0, 0x19, EXT, false },
    { SDL_SCANCODE_AUDIOPREV, 0xB1, 0x10, EXT, false },
    { SDL_SCANCODE_AUDIOSTOP, 0xB2, 0x24, EXT, false },
    { SDL_SCANCODE_AUDIOPLAY, 0xB3, 0x22, EXT, false },
    { SDL_SCANCODE_MAIL, 0xB4, 0x6C, EXT, false },
    { SDL_SCANCODE_MEDIASELECT, 0xB5, 0x6D, EXT, false },
    { SDL_SCANCODE_COMPUTER, 0xB6, 0x6B, EXT, false },
    { SDL_SCANCODE_CALCULATOR, 0xB7, 0x21, EXT, false },
    { SDL_SCANCODE_AC_BACK, 0xA6, 0x6A, EXT, false },
    { SDL_SCANCODE_AC_FORWARD, 0xA7, 0x69, EXT, false },
    { SDL_SCANCODE_AC_REFRESH, 0xA8, 0x67, EXT, false },
    { SDL_SCANCODE_AC_STOP, 0xA9, 0x68, EXT, false },
    { SDL_SCANCODE_AC_SEARCH, 0xAA, 0x65, EXT, false },
    { SDL_SCANCODE_AC_BOOKMARKS, 0xAB, 0x66, EXT, false },
    { SDL_SCANCODE_AC_HOME, 0xAC, 0x32, EXT, false },
    { SDL_SCANCODE_SLEEP, 0x5F, 0x5F, EXT, false },
};

// Keypad keys without num lock: the navigation key printed on them, told
// apart from the real ones by the missing extended flag.
struct KeypadRow {
    SDL_Scancode scancode;
    uint8_t virtual_key;
};
constexpr KeypadRow KEYPAD_NAVIGATION[] = {
    { SDL_SCANCODE_KP_1, 0x23 }, // End
    { SDL_SCANCODE_KP_2, 0x28 }, // Down
    { SDL_SCANCODE_KP_3, 0x22 }, // Page down
    { SDL_SCANCODE_KP_4, 0x25 }, // Left
    { SDL_SCANCODE_KP_5, VK_CLEAR },
    { SDL_SCANCODE_KP_6, 0x27 }, // Right
    { SDL_SCANCODE_KP_7, 0x24 }, // Home
    { SDL_SCANCODE_KP_8, 0x26 }, // Up
    { SDL_SCANCODE_KP_9, 0x21 }, // Page up
    { SDL_SCANCODE_KP_0, 0x2D }, // Insert
    { SDL_SCANCODE_KP_PERIOD, 0x2E }, // Delete
};

struct KeyTable {
    std::array<KeyRow, SDL_NUM_SCANCODES> by_scancode {};
    std::array<uint8_t, SDL_NUM_SCANCODES> keypad_navigation {};
};

constexpr KeyTable build_key_table()
{
    KeyTable table {};
    for (const KeyRow& row : KEY_ROWS)
        table.by_scancode[row.scancode] = row;
    for (const KeypadRow& row : KEYPAD_NAVIGATION)
        table.keypad_navigation[row.scancode] = row.virtual_key;
    return table;
}

constexpr KeyTable KEY_TABLE = build_key_table();

// What a layout's character means as a key: its US-keyboard virtual key.
uint8_t virtual_key_of_character(int32_t keycode)
{
    if (keycode >= 'a' && keycode <= 'z')
        return static_cast<uint8_t>(keycode - 'a' + 'A');
    switch (keycode) {
    case ';': return 0xBA;
    case '=': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: return 0;
    }
}

}

KeyCode key_from_sdl(int32_t scancode, int32_t keycode, bool num_lock)
{
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES)
        return {};
    const KeyRow& row = KEY_TABLE.by_scancode[static_cast<size_t>(scancode)];
    KeyCode key { row.virtual_key, row.scan_code, row.extended };
    if (row.follows_layout) {
        if (uint8_t from_layout = virtual_key_of_character(keycode))
            key.virtual_key = from_layout;
    }
    if (!num_lock) {
        if (uint8_t navigation = KEY_TABLE.keypad_navigation[static_cast<size_t>(scancode)])
            key.virtual_key = navigation;
    }
    return key;
}

uint8_t generic_virtual_key(uint8_t virtual_key)
{
    switch (virtual_key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return virtual_key;
    }
}

int64_t key_message_lparam(const KeyCode& key, bool repeat, bool alt_context, bool is_release)
{
    uint32_t bits = 1;
    bits |= static_cast<uint32_t>(key.scan_code) << 16;
    if (key.extended)
        bits |= 1u << 24;
    if (alt_context)
        bits |= 1u << 29;
    if (repeat || is_release)
        bits |= 1u << 30;
    if (is_release)
        bits |= 1u << 31;
    return static_cast<int64_t>(bits);
}

}
