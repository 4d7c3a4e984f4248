#include "host/desktop/global_input.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

struct KeysymRow {
    uint8_t virtual_key;
    KeysymList keysyms;
};

// [SECTION] Virtual key -> keysyms. Letters, digits, keypad digits and F keys
// are ranges, computed below; punctuation follows the layout, as the
// window's own key table does.
constexpr KeysymRow KEYSYM_ROWS[] = {
    { 0x08, { { XK_BackSpace }, 1 } },
    { 0x09, { { XK_Tab, XK_ISO_Left_Tab }, 2 } },
    { 0x0C, { { XK_Clear }, 1 } },
    { 0x0D, { { XK_Return, XK_KP_Enter }, 2 } },
    { 0x10, { { XK_Shift_L, XK_Shift_R }, 2 } },
    { 0x11, { { XK_Control_L, XK_Control_R }, 2 } },
    { 0x12, { { XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift }, 3 } },
    { 0x13, { { XK_Pause }, 1 } },
    { 0x14, { { XK_Caps_Lock }, 1 } },
    { 0x1B, { { XK_Escape }, 1 } },
    { 0x20, { { XK_space }, 1 } },
    { 0x21, { { XK_Prior }, 1 } },
    { 0x22, { { XK_Next }, 1 } },
    { 0x23, { { XK_End }, 1 } },
    { 0x24, { { XK_Home }, 1 } },
    { 0x25, { { XK_Left }, 1 } },
    { 0x26, { { XK_Up }, 1 } },
    { 0x27, { { XK_Right }, 1 } },
    { 0x28, { { XK_Down }, 1 } },
    { 0x29, { { XK_Select }, 1 } },
    { 0x2A, { { XK_Print }, 1 } },
    { 0x2B, { { XK_Execute }, 1 } },
    { 0x2C, { { XK_Print }, 1 } },
    { 0x2D, { { XK_Insert }, 1 } },
    { 0x2E, { { XK_Delete }, 1 } },
    { 0x2F, { { XK_Help }, 1 } },
    { 0x5B, { { XK_Super_L }, 1 } },
    { 0x5C, { { XK_Super_R }, 1 } },
    { 0x5D, { { XK_Menu }, 1 } },
    { 0x6A, { { XK_KP_Multiply }, 1 } },
    { 0x6B, { { XK_KP_Add }, 1 } },
    { 0x6C, { { XK_KP_Separator }, 1 } },
    { 0x6D, { { XK_KP_Subtract }, 1 } },
    { 0x6E, { { XK_KP_Decimal }, 1 } },
    { 0x6F, { { XK_KP_Divide }, 1 } },
    { 0x90, { { XK_Num_Lock }, 1 } },
    { 0x91, { { XK_Scroll_Lock }, 1 } },
    { 0xA0, { { XK_Shift_L }, 1 } },
    { 0xA1, { { XK_Shift_R }, 1 } },
    { 0xA2, { { XK_Control_L }, 1 } },
    { 0xA3, { { XK_Control_R }, 1 } },
    { 0xA4, { { XK_Alt_L }, 1 } },
    { 0xA5, { { XK_Alt_R, XK_ISO_Level3_Shift }, 2 } },
    { 0xAD, { { XF86XK_AudioMute }, 1 } },
    { 0xAE, { { XF86XK_AudioLowerVolume }, 1 } },
    { 0xAF, { { XF86XK_AudioRaiseVolume }, 1 } },
    { 0xB0, { { XF86XK_AudioNext }, 1 } },
    { 0xB1, { { XF86XK_AudioPrev }, 1 } },
    { 0xB2, { { XF86XK_AudioStop }, 1 } },
    { 0xB3, { { XF86XK_AudioPlay }, 1 } },
    { 0xBA, { { XK_semicolon }, 1 } },
    { 0xBB, { { XK_equal }, 1 } },
    { 0xBC, { { XK_comma }, 1 } },
    { 0xBD, { { XK_minus }, 1 } },
    { 0xBE, { { XK_period }, 1 } },
    { 0xBF, { { XK_slash }, 1 } },
    { 0xC0, { { XK_grave }, 1 } },
    { 0xDB, { { XK_bracketleft }, 1 } },
    { 0xDC, { { XK_backslash }, 1 } },
    { 0xDD, { { XK_bracketright }, 1 } },
    { 0xDE, { { XK_apostrophe }, 1 } },
    { 0xE2, { { XK_less }, 1 } },
};

KeysymList one(uint32_t keysym) { return { { keysym }, 1 }; }

// X's pointer buttons for the mouse's virtual keys; 0 for other keys.
unsigned int x_button_of_virtual_key(uint8_t virtual_key)
{
    switch (virtual_key) {
    case 0x01: return 1;
    case 0x02: return 3;
    case 0x04: return 2;
    case 0x05: return 8;
    case 0x06: return 9;
    default: return 0;
    }
}

unsigned int x_button(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return 1;
    case MouseButton::Middle: return 2;
    case MouseButton::Right: return 3;
    case MouseButton::X1: return 8;
    case MouseButton::X2: return 9;
    }
    return 1;
}

GlobalInput* s_installed = nullptr;

}

KeysymList keysyms_for_virtual_key(uint8_t vk)
{
    if (vk >= 'A' && vk <= 'Z') return one(XK_a + (vk - 'A'));
    if (vk >= '0' && vk <= '9') return one(XK_0 + (vk - '0'));
    if (vk >= 0x60 && vk <= 0x69) return one(XK_KP_0 + (vk - 0x60));
    if (vk >= 0x70 && vk <= 0x87) return one(XK_F1 + (vk - 0x70));
    for (const KeysymRow& row : KEYSYM_ROWS)
        if (row.virtual_key == vk) return row.keysyms;
    return {};
}

// [SECTION] The X connection: our own, apart from the window's, so reading
// the key map never races the window's event handling.
struct GlobalInput::Connection {
    Display* display = nullptr;

    // The keycodes the layout gives the key now; 0 where it has none.
    int keycodes(uint8_t vk, ::KeyCode out[3]) const
    {
        const KeysymList list = keysyms_for_virtual_key(vk);
        int n = 0;
        for (uint8_t i = 0; i < list.count; ++i) {
            const ::KeyCode code = XKeysymToKeycode(display, list.keysyms[i]);
            if (code != 0) out[n++] = code;
        }
        return n;
    }

    bool is_down(const char (&keymap)[32], uint8_t vk) const
    {
        ::KeyCode codes[3];
        const int n = keycodes(vk, codes);
        for (int i = 0; i < n; ++i)
            if (keymap[codes[i] / 8] & (1 << (codes[i] % 8))) return true;
        return false;
    }
};

GlobalInput::~GlobalInput()
{
    if (m_connection == nullptr) return;
    XCloseDisplay(m_connection->display);
    delete m_connection;
}

GlobalInput::Connection* GlobalInput::connection()
{
    if (m_tried) return m_connection;
    m_tried = true;
    const char* name = std::getenv("DISPLAY");
    Display* display = (name != nullptr && name[0] != '\0') ? XOpenDisplay(nullptr) : nullptr;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (display != nullptr && !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    if (display == nullptr) {
        std::fprintf(stderr, "Global keyboard and mouse unavailable (no X display): background keys read as not "
                             "pressed, key and mouse injection does nothing\n");
        return nullptr;
    }
    m_connection = new Connection { display };
    return m_connection;
}

bool GlobalInput::is_available() { return connection() != nullptr; }

bool GlobalInput::is_key_down(uint8_t vk)
{
    Connection* c = connection();
    if (c == nullptr) return false;
    if (const unsigned int button = x_button_of_virtual_key(vk); button != 0) {
        Window root, child;
        int root_x, root_y, x, y;
        unsigned int mask = 0;
        XQueryPointer(c->display, DefaultRootWindow(c->display), &root, &child, &root_x, &root_y, &x, &y, &mask);
        // The core protocol reports only buttons 1 to 5 in the mask.
        return button <= 5 && (mask & (Button1Mask << (button - 1))) != 0;
    }
    char keymap[32];
    XQueryKeymap(c->display, keymap);
    return c->is_down(keymap, vk);
}

bool GlobalInput::is_any_key_down(uint8_t first, uint8_t last)
{
    Connection* c = connection();
    if (c == nullptr) return false;
    // One round trip to the server for the whole range.
    char keymap[32];
    XQueryKeymap(c->display, keymap);
    for (int vk = first; vk <= last; ++vk)
        if (c->is_down(keymap, static_cast<uint8_t>(vk))) return true;
    return false;
}

// Each injection waits until the server has taken it: whatever reads the
// desktop next (this program or another) sees it done.
void GlobalInput::press_key(uint8_t vk)
{
    Connection* c = connection();
    ::KeyCode codes[3];
    if (c == nullptr || c->keycodes(vk, codes) == 0) return;
    XTestFakeKeyEvent(c->display, codes[0], True, CurrentTime);
    XSync(c->display, False);
}

void GlobalInput::release_key(uint8_t vk)
{
    Connection* c = connection();
    ::KeyCode codes[3];
    if (c == nullptr || c->keycodes(vk, codes) == 0) return;
    XTestFakeKeyEvent(c->display, codes[0], False, CurrentTime);
    XSync(c->display, False);
}

void GlobalInput::move_mouse(int32_t x, int32_t y)
{
    Connection* c = connection();
    if (c == nullptr) return;
    XTestFakeMotionEvent(c->display, -1, x, y, CurrentTime);
    XSync(c->display, False);
}

void GlobalInput::press_mouse(MouseButton button)
{
    Connection* c = connection();
    if (c == nullptr) return;
    XTestFakeButtonEvent(c->display, x_button(button), True, CurrentTime);
    XSync(c->display, False);
}

void GlobalInput::release_mouse(MouseButton button)
{
    Connection* c = connection();
    if (c == nullptr) return;
    XTestFakeButtonEvent(c->display, x_button(button), False, CurrentTime);
    XSync(c->display, False);
}

GlobalInput& global_input()
{
    static GlobalInput real;
    return s_installed != nullptr ? *s_installed : real;
}

void set_global_input(GlobalInput* input) { s_installed = input; }

// [SECTION] The fake.
bool FakeGlobalInput::is_key_down(uint8_t vk) { return available && keys_down[vk]; }

bool FakeGlobalInput::is_any_key_down(uint8_t first, uint8_t last)
{
    for (int vk = first; vk <= last; ++vk)
        if (is_key_down(static_cast<uint8_t>(vk))) return true;
    return false;
}

void FakeGlobalInput::press_key(uint8_t vk)
{
    if (!available) return;
    keys_down[vk] = true;
    injected.push_back("key_down " + std::to_string(vk));
}

void FakeGlobalInput::release_key(uint8_t vk)
{
    if (!available) return;
    keys_down[vk] = false;
    injected.push_back("key_up " + std::to_string(vk));
}

void FakeGlobalInput::move_mouse(int32_t x, int32_t y)
{
    if (!available) return;
    injected.push_back("move " + std::to_string(x) + " " + std::to_string(y));
}

void FakeGlobalInput::press_mouse(MouseButton button)
{
    if (!available) return;
    injected.push_back("mouse_down " + std::to_string(static_cast<int>(button)));
}

void FakeGlobalInput::release_mouse(MouseButton button)
{
    if (!available) return;
    injected.push_back("mouse_up " + std::to_string(static_cast<int>(button)));
}

}
