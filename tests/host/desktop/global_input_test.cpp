// The desktop's keyboard and mouse: the key table, the no-display answer, and
// the real thing against a private virtual X server (skipped where Xvfb is
// not installed).
#include "host/desktop/global_input.h"

#include "support/virtual_x_server.h"

#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

}

TEST(GlobalInput, KeysymsOfVirtualKeys)
{
    struct Case {
        const char* name;
        uint8_t virtual_key;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        { "letter", 'Q', { XK_q } },
        { "digit", '7', { XK_7 } },
        { "keypad digit", 0x63, { XK_KP_3 } },
        { "F1", 0x70, { XK_F1 } },
        { "F24", 0x87, { XK_F24 } },
        { "either shift", 0x10, { XK_Shift_L, XK_Shift_R } },
        { "right shift", 0xA1, { XK_Shift_R } },
        { "either alt", 0x12, { XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift } },
        { "enter", 0x0D, { XK_Return, XK_KP_Enter } },
        { "punctuation", 0xBC, { XK_comma } },
        { "no such key", 0xFF, {} },
        { "mouse button", 0x01, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::KeysymList list = host::keysyms_for_virtual_key(c.virtual_key);
        EXPECT_EQ(std::vector<uint32_t>(list.keysyms, list.keysyms + list.count), c.want);
    }
}

TEST(GlobalInput, WithoutDisplayNothingIsPressedAndOneLineIsLogged)
{
    ScopedEnv display("DISPLAY", nullptr);
    host::GlobalInput input;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(input.is_available());
    input.press_key('A');
    EXPECT_FALSE(input.is_key_down('A'));
    input.move_mouse(10, 10);
    input.press_mouse(host::MouseButton::Left);
    EXPECT_FALSE(input.is_key_down(0x01));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("unavailable"), std::string::npos) << log;
}

TEST(GlobalInput, FakeRecordsInjectionsAndHoldsKeys)
{
    host::FakeGlobalInput fake;
    host::set_global_input(&fake);
    host::global_input().press_key('A');
    EXPECT_TRUE(host::global_input().is_key_down('A'));
    host::global_input().release_key('A');
    host::global_input().move_mouse(3, 4);
    host::global_input().press_mouse(host::MouseButton::Right);
    host::global_input().release_mouse(host::MouseButton::Right);
    EXPECT_FALSE(host::global_input().is_key_down('A'));
    host::set_global_input(nullptr);
    EXPECT_EQ(fake.injected,
        (std::vector<std::string> { "key_down 65", "key_up 65", "move 3 4", "mouse_down 1", "mouse_up 1" }));
}

TEST(GlobalInput, InjectedKeysAndMouseReachTheServer)
{
    if (!has_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    VirtualXServer server;
    ASSERT_FALSE(server.display().empty());
    ScopedEnv display("DISPLAY", server.display().c_str());
    host::GlobalInput input;
    ASSERT_TRUE(input.is_available());

    struct Case {
        const char* name;
        uint8_t pressed;
        uint8_t checked;
        bool want;
    };
    const Case cases[] = {
        { "letter", 'A', 'A', true },
        { "other letter stays up", 'A', 'B', false },
        { "left shift is a shift", 0xA0, 0x10, true },
        { "left shift is not the right one", 0xA0, 0xA1, false },
        { "right ctrl is a ctrl", 0xA3, 0x11, true },
        { "F5", 0x74, 0x74, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.press_key(c.pressed);
        EXPECT_EQ(input.is_key_down(c.checked), c.want);
        EXPECT_TRUE(input.is_any_key_down(8, 254));
        EXPECT_EQ(input.is_any_key_down(c.checked, c.checked), c.want);
        input.release_key(c.pressed);
        EXPECT_FALSE(input.is_key_down(c.checked));
        EXPECT_FALSE(input.is_any_key_down(8, 254));
    }

    input.move_mouse(123, 45);
    input.press_mouse(host::MouseButton::Left);
    EXPECT_TRUE(input.is_key_down(0x01));
    EXPECT_FALSE(input.is_key_down(0x02));
    input.release_mouse(host::MouseButton::Left);
    EXPECT_FALSE(input.is_key_down(0x01));

    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    Window root, child;
    int root_x = 0, root_y = 0, win_x, win_y;
    unsigned int mask;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    XCloseDisplay(x);
    EXPECT_EQ(root_x, 123);
    EXPECT_EQ(root_y, 45);
}
