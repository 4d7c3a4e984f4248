#include "host/desktop/keys.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>

namespace {

struct KeyCase {
    const char* name;
    int32_t scancode;
    int32_t keycode;
    bool num_lock;
    uint8_t virtual_key;
    uint8_t scan_code;
    bool extended;
};

constexpr KeyCase KEY_CASES[] = {
    { "letter", SDL_SCANCODE_A, 'a', true, 'A', 0x1E, false },
    { "letter follows the layout (AZERTY A on the Q key)", SDL_SCANCODE_Q, 'a', true, 'A', 0x10, false },
    { "German Z on the Y key", SDL_SCANCODE_Y, 'z', true, 'Z', 0x15, false },
    { "non-Latin layout falls back to the position", SDL_SCANCODE_F, 0x0430, true, 'F', 0x21, false },
    { "digit", SDL_SCANCODE_7, '7', true, '7', 0x08, false },
    { "digit row stays digits on AZERTY", SDL_SCANCODE_1, '&', true, '1', 0x02, false },
    { "space", SDL_SCANCODE_SPACE, ' ', true, 0x20, 0x39, false },
    { "F1", SDL_SCANCODE_F1, SDLK_F1, true, 0x70, 0x3B, false },
    { "F12", SDL_SCANCODE_F12, SDLK_F12, true, 0x7B, 0x58, false },
    { "F13", SDL_SCANCODE_F13, SDLK_F13, true, 0x7C, 0x64, false },
    { "F24", SDL_SCANCODE_F24, SDLK_F24, true, 0x87, 0x76, false },
    { "Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, true, 0x0D, 0x1C, false },
    { "keypad Enter is extended", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 0x0D, 0x1C, true },
    { "keypad 1 with num lock", SDL_SCANCODE_KP_1, SDLK_KP_1, true, 0x61, 0x4F, false },
    { "keypad 0 with num lock", SDL_SCANCODE_KP_0, SDLK_KP_0, true, 0x60, 0x52, false },
    { "keypad 1 without num lock is End", SDL_SCANCODE_KP_1, SDLK_KP_1, false, 0x23, 0x4F, false },
    { "keypad 5 without num lock is Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, false, 0x0C, 0x4C, false },
    { "keypad . without num lock is Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 0x2E, 0x53, false },
    { "keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, 0x6F, 0x35, true },
    { "End key is extended", SDL_SCANCODE_END, SDLK_END, true, 0x23, 0x4F, true },
    { "Left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, false, 0x25, 0x4B, true },
    { "Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, true, 0x2E, 0x53, true },
    { "left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, 0xA0, 0x2A, false },
    { "right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true, 0xA1, 0x36, false },
    { "left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, 0xA2, 0x1D, false },
    { "right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, 0xA3, 0x1D, true },
    { "left Alt", SDL_SCANCODE_LALT, SDLK_LALT, true, 0xA4, 0x38, false },
    { "right Alt", SDL_SCANCODE_RALT, SDLK_RALT, true, 0xA5, 0x38, true },
    { "left Windows", SDL_SCANCODE_LGUI, SDLK_LGUI, true, 0x5B, 0x5B, true },
    { "semicolon", SDL_SCANCODE_SEMICOLON, ';', true, 0xBA, 0x27, false },
    { "comma on the AZERTY M key", SDL_SCANCODE_M, ',', true, 0xBC, 0x32, false },
    { "layout character without a US meaning keeps the position", SDL_SCANCODE_MINUS, 0xDF, true, 0xBD, 0x0C, false },
    { "grave", SDL_SCANCODE_GRAVE, '`', true, 0xC0, 0x29, false },
    { "102nd key", SDL_SCANCODE_NONUSBACKSLASH, '<', true, 0xE2, 0x56, false },
    { "volume up", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, true, 0xAF, 0x30, true },
    { "play/pause", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, true, 0xB3, 0x22, true },
    { "browser back", SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, true, 0xA6, 0x6A, true },
    { "key with no virtual key", SDL_SCANCODE_POWER, SDLK_POWER, true, 0, 0, false },
    { "unknown scancode", SDL_SCANCODE_UNKNOWN, 0, true, 0, 0, false },
    { "scancode past the table", SDL_NUM_SCANCODES, 'a', true, 0, 0, false },
    { "negative scancode", -1, 'a', true, 0, 0, false },
};

}

TEST(Keys, TableMapsPlatformKeysToVirtualKeys)
{
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        const host::KeyCode key = host::key_from_sdl(c.scancode, c.keycode, c.num_lock);
        EXPECT_EQ(key.virtual_key, c.virtual_key);
        EXPECT_EQ(key.scan_code, c.scan_code);
        EXPECT_EQ(key.extended, c.extended);
    }
}

// Every key a deck can name (the key pick lists) must be reachable from some platform key.
TEST(Keys, EveryDeckKeyIsReachable)
{
    std::set<int> reachable;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int32_t keycode = SDL_SCANCODE_TO_KEYCODE(scancode);
        for (bool num_lock : { true, false })
            reachable.insert(host::key_from_sdl(scancode, keycode, num_lock).virtual_key);
    }
    std::set<int> wanted = { 8, 9, 12, 13, 19, 20, 21, 25, 27, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43,
        44, 45, 46, 47, 91, 92, 93, 95, 106, 107, 108, 109, 110, 111, 144, 145, 160, 161, 162, 163, 164, 165, 166, 167,
        168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 186, 187, 188, 189, 190, 191,
        192, 219, 220, 221, 222, 226 };
    for (int key = '0'; key <= '9'; ++key)
        wanted.insert(key);
    for (int key = 'A'; key <= 'Z'; ++key)
        wanted.insert(key);
    for (int key = 0x60; key <= 0x69; ++key)
        wanted.insert(key);
    for (int key = 0x70; key <= 0x87; ++key)
        wanted.insert(key);
    for (int key : wanted)
        EXPECT_TRUE(reachable.count(key)) << "virtual key " << key;
}

TEST(Keys, SidedModifiersBecomeGenericInMessages)
{
    struct Case {
        uint8_t key;
        uint8_t generic;
    };
    constexpr Case CASES[] = {
        { 0xA0, 0x10 }, { 0xA1, 0x10 }, { 0xA2, 0x11 }, { 0xA3, 0x11 }, { 0xA4, 0x12 }, { 0xA5, 0x12 },
        { 0x10, 0x10 }, { 'A', 'A' }, { 0x5B, 0x5B },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(host::generic_virtual_key(c.key), c.generic);
    }
}

TEST(Keys, KeyMessageParameterBits)
{
    const host::KeyCode letter { 'A', 0x1E, false };
    const host::KeyCode right_alt { 0xA5, 0x38, true };
    struct Case {
        const char* name;
        host::KeyCode key;
        bool repeat;
        bool alt_context;
        bool is_release;
        uint32_t want;
    };
    const Case cases[] = {
        { "first press", letter, false, false, false, 0x001E0001u },
        { "held down (repeat)", letter, true, false, false, 0x401E0001u },
        { "release", letter, false, false, true, 0xC01E0001u },
        { "extended, with Alt", right_alt, false, true, false, 0x21380001u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::key_message_lparam(c.key, c.repeat, c.alt_context, c.is_release), static_cast<int64_t>(c.want));
    }
}
