#include "host/desktop/window.h"

#include "host/clock.h"
#include "host/desktop/keys.h"
#include "host/desktop/message_queue.h"

#include <SDL2/SDL.h>
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::WindowMessage;

std::vector<WindowMessage> drain_messages()
{
    std::vector<WindowMessage> messages;
    WindowMessage message {};
    while (host::peek_message(message))
        messages.push_back(message);
    return messages;
}

struct Expected {
    uint32_t message;
    uint64_t wparam;
    int64_t lparam;
};

void expect_messages(const std::vector<WindowMessage>& got, const std::vector<Expected>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, want[i].message);
        EXPECT_EQ(got[i].wparam, want[i].wparam);
        EXPECT_EQ(got[i].lparam, want[i].lparam);
    }
}

void stop_everything()
{
    host::stop_video();
    host::set_event_pump(nullptr);
    host::clear_messages();
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::set_clock(&m_clock);
        ASSERT_FALSE(host::create_window({ "test", 0, 0, 320, 240, host::WindowFrame::Resizable }).is_error());
        drain_messages();
    }
    void TearDown() override
    {
        stop_everything();
        host::set_clock(nullptr);
    }

    static uint32_t window_id()
    {
        for (uint32_t id = 1; id < 256; ++id) {
            if (SDL_GetWindowFromID(id))
                return id;
        }
        return 0;
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static SDL_Event key_event(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod, bool repeat)
    {
        SDL_Event event {};
        event.type = type;
        event.key.windowID = window_id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = mod;
        return event;
    }

    static SDL_Event window_event(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window_id();
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }

    static SDL_Event text_event(const char* text)
    {
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window_id();
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        return event;
    }

    // Never a real display: its own focus and size events would mix with ours.
    ScopedEnv m_driver { "SDL_VIDEODRIVER", "offscreen" };
    host::FakeClock m_clock { 1'000'000 };
};

constexpr int64_t key_lparam(uint8_t scan, bool extended, bool alt, bool repeat, bool release)
{
    uint32_t bits = 1u | (uint32_t { scan } << 16);
    if (extended)
        bits |= 1u << 24;
    if (alt)
        bits |= 1u << 29;
    if (repeat || release)
        bits |= 1u << 30;
    if (release)
        bits |= 1u << 31;
    return bits;
}

}

TEST(Window, CreatedWindowlessWhenThereIsNoDisplay)
{
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    host::clear_messages();

    ASSERT_FALSE(host::create_window({ "windowless", 10, 20, 640, 480, host::WindowFrame::Fixed }).is_error());
    EXPECT_TRUE(host::has_window());
    EXPECT_TRUE(host::is_windowless());
    EXPECT_EQ(host::video_driver(), "offscreen");
    EXPECT_EQ(host::window_client_size().width, 640);
    EXPECT_EQ(host::window_client_size().height, 480);
    EXPECT_EQ(host::window_title(), "windowless");
    EXPECT_GT(host::screen_rect().width, 0);
    // Like any new window it is told its size first.
    expect_messages(drain_messages(), { { host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(640, 480) } });

    host::set_window_title("Made with Vantorel");
    EXPECT_EQ(host::window_title(), "Made with Vantorel");
    stop_everything();
    EXPECT_FALSE(host::has_window());
}

TEST(Window, DriverThatCannotStartFallsBackToOffscreen)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    ASSERT_FALSE(host::create_window({ "fallback", 0, 0, 100, 100, host::WindowFrame::Borderless }).is_error());
    EXPECT_TRUE(host::is_windowless());
    stop_everything();
}

TEST_F(WindowEvents, KeysBecomeKeyMessagesWithVirtualKeys)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<Expected> want;
    };
    const uint16_t lalt = KMOD_LALT;
    const uint16_t lctrl = KMOD_LCTRL;
    const Case cases[] = {
        { "letter down", { key_event(SDL_KEYDOWN, SDL_SCANCODE_A, 'a', 0, false) },
            { { host::WM_KEYDOWN, 'A', key_lparam(0x1E, false, false, false, false) } } },
        { "letter held", { key_event(SDL_KEYDOWN, SDL_SCANCODE_A, 'a', 0, true) },
            { { host::WM_KEYDOWN, 'A', key_lparam(0x1E, false, false, true, false) } } },
        { "letter up", { key_event(SDL_KEYUP, SDL_SCANCODE_A, 'a', 0, false) },
            { { host::WM_KEYUP, 'A', key_lparam(0x1E, false, false, false, true) } } },
        { "right Ctrl is generic Ctrl, extended",
            { key_event(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, false) },
            { { host::WM_KEYDOWN, 0x11, key_lparam(0x1D, true, false, false, false) } } },
        { "left Shift is generic Shift", { key_event(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false) },
            { { host::WM_KEYDOWN, 0x10, key_lparam(0x2A, false, false, false, false) } } },
        { "Alt is a system key", { key_event(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, lalt, false) },
            { { host::WM_SYSKEYDOWN, 0x12, key_lparam(0x38, false, true, false, false) } } },
        { "Alt released", { key_event(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, 0, false) },
            { { host::WM_SYSKEYUP, 0x12, key_lparam(0x38, false, false, false, true) } } },
        { "Alt+F4", { key_event(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, lalt, false) },
            { { host::WM_SYSKEYDOWN, 0x73, key_lparam(0x3E, false, true, false, false) } } },
        { "Ctrl+Alt is no system key", { key_event(SDL_KEYDOWN, SDL_SCANCODE_X, 'x', lalt | lctrl, false) },
            { { host::WM_KEYDOWN, 'X', key_lparam(0x2D, false, false, false, false) } } },
        { "F10 alone is a system key", { key_event(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, 0, false) },
            { { host::WM_SYSKEYDOWN, 0x79, key_lparam(0x44, false, false, false, false) } } },
        { "Enter types a carriage return", { key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, false) },
            { { host::WM_KEYDOWN, 0x0D, key_lparam(0x1C, false, false, false, false) },
                { host::WM_CHAR, 0x0D, key_lparam(0x1C, false, false, false, false) } } },
        { "Alt+Enter gives the system character", { key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, lalt, false) },
            { { host::WM_SYSKEYDOWN, 0x0D, key_lparam(0x1C, false, true, false, false) },
                { host::WM_SYSCHAR, 0x0D, key_lparam(0x1C, false, true, false, false) } } },
        { "Backspace types 8", { key_event(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, false) },
            { { host::WM_KEYDOWN, 0x08, key_lparam(0x0E, false, false, false, false) },
                { host::WM_CHAR, 0x08, key_lparam(0x0E, false, false, false, false) } } },
        { "Ctrl+C types 3", { key_event(SDL_KEYDOWN, SDL_SCANCODE_C, 'c', lctrl, false) },
            { { host::WM_KEYDOWN, 'C', key_lparam(0x2E, false, false, false, false) },
                { host::WM_CHAR, 0x03, key_lparam(0x2E, false, false, false, false) } } },
        { "key without virtual key", { key_event(SDL_KEYDOWN, SDL_SCANCODE_POWER, SDLK_POWER, 0, false) }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& event : c.events)
            push(event);
        expect_messages(drain_messages(), c.want);
    }
}

TEST_F(WindowEvents, TextBecomesOneCharacterPerCodePoint)
{
    push(text_event("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    expect_messages(drain_messages(),
        { { host::WM_CHAR, 'a', 1 }, { host::WM_CHAR, 0xE9, 1 }, { host::WM_CHAR, 0x20AC, 1 },
            { host::WM_CHAR, 0x1F600, 1 } });

    // Control characters come from the keys themselves, never twice.
    push(text_event("\t\x7F"));
    EXPECT_TRUE(drain_messages().empty());

    // With Ctrl held, text would double the control character Windows types.
    push(key_event(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, false));
    drain_messages();
    push(text_event("v"));
    EXPECT_TRUE(drain_messages().empty());
}

TEST_F(WindowEvents, MouseBecomesMouseMessages)
{
    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_id();
    motion.motion.x = -5;
    motion.motion.y = 70;
    push(motion);
    const auto moved = drain_messages();
    expect_messages(moved,
        { { host::WM_SETCURSOR, 1, host::HTCLIENT | (host::WM_MOUSEMOVE << 16) },
            { host::WM_MOUSEMOVE, 0, host::pack_point(-5, 70) } });
    // Positions are signed 16-bit values.
    EXPECT_EQ(host::low_word(moved[1].lparam), -5);
    EXPECT_EQ(host::high_word(moved[1].lparam), 70);

    struct ButtonCase {
        uint8_t button;
        uint32_t down;
        uint32_t up;
        uint64_t held_flag;
        uint64_t xbutton;
    };
    constexpr ButtonCase BUTTONS[] = {
        { SDL_BUTTON_LEFT, host::WM_LBUTTONDOWN, host::WM_LBUTTONUP, host::MK_LBUTTON, 0 },
        { SDL_BUTTON_RIGHT, host::WM_RBUTTONDOWN, host::WM_RBUTTONUP, host::MK_RBUTTON, 0 },
        { SDL_BUTTON_MIDDLE, host::WM_MBUTTONDOWN, host::WM_MBUTTONUP, host::MK_MBUTTON, 0 },
        { SDL_BUTTON_X1, host::WM_XBUTTONDOWN, host::WM_XBUTTONUP, host::MK_XBUTTON1, host::XBUTTON1 },
        { SDL_BUTTON_X2, host::WM_XBUTTONDOWN, host::WM_XBUTTONUP, host::MK_XBUTTON2, host::XBUTTON2 },
    };
    for (const ButtonCase& c : BUTTONS) {
        SCOPED_TRACE(int { c.button });
        SDL_Event event {};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = window_id();
        event.button.button = c.button;
        event.button.x = 12;
        event.button.y = 34;
        push(event);
        event.type = SDL_MOUSEBUTTONUP;
        push(event);
        expect_messages(drain_messages(),
            { { c.down, c.held_flag | (c.xbutton << 16), host::pack_point(12, 34) },
                { c.up, c.xbutton << 16, host::pack_point(12, 34) } });
    }
}

TEST_F(WindowEvents, WheelGivesSignedDeltas)
{
    struct Case {
        const char* name;
        float y;
        float x;
        std::optional<int16_t> delta;
    };
    const Case cases[] = {
        { "one notch up", 1.0f, 0.0f, 120 },
        { "one notch down", -1.0f, 0.0f, -120 },
        { "half a notch from a touchpad", 0.5f, 0.0f, 60 },
        { "sideways only is another message", 0.0f, 1.0f, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = window_id();
        event.wheel.preciseY = c.y;
        event.wheel.y = static_cast<int32_t>(c.y);
        event.wheel.preciseX = c.x;
        push(event);
        const auto got = drain_messages();
        if (!c.delta) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, host::WM_MOUSEWHEEL);
        EXPECT_EQ(host::high_word(static_cast<int64_t>(got[0].wparam)), *c.delta);
    }
}

TEST_F(WindowEvents, WindowChangesBecomeWindowMessages)
{
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<Expected> want;
    };
    const Case cases[] = {
        { "focus gained", window_event(SDL_WINDOWEVENT_FOCUS_GAINED),
            { { host::WM_ACTIVATEAPP, 1, 0 }, { host::WM_NCACTIVATE, 1, 0 }, { host::WM_ACTIVATE, host::WA_ACTIVE, 0 },
                { host::WM_SETFOCUS, 0, 0 } } },
        { "focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST),
            { { host::WM_NCACTIVATE, 0, 0 }, { host::WM_ACTIVATE, host::WA_INACTIVE, 0 }, { host::WM_ACTIVATEAPP, 0, 0 },
                { host::WM_KILLFOCUS, 0, 0 } } },
        { "size changed", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240),
            { { host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(320, 240) } } },
        { "minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), { { host::WM_SIZE, host::SIZE_MINIMIZED, 0 } } },
        { "maximised", window_event(SDL_WINDOWEVENT_MAXIMIZED),
            { { host::WM_SIZE, host::SIZE_MAXIMIZED, host::pack_point(320, 240) } } },
        { "close button", window_event(SDL_WINDOWEVENT_CLOSE), { { host::WM_CLOSE, 0, 0 } } },
        { "session asks to quit", SDL_Event { .type = SDL_QUIT }, { { host::WM_CLOSE, 0, 0 } } },
        { "gamepad plugged in", SDL_Event { .type = SDL_JOYDEVICEADDED },
            { { host::WM_DEVICECHANGE, host::DBT_DEVNODES_CHANGED, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push(c.event);
        expect_messages(drain_messages(), c.want);
    }

    SDL_Event other = window_event(SDL_WINDOWEVENT_CLOSE);
    other.window.windowID = window_id() + 100;
    push(other);
    EXPECT_TRUE(drain_messages().empty()) << "events of another window are not ours";
}

// A user's drag arrives as many resizes; it ends when they stop for a moment.
TEST_F(WindowEvents, DragResizeIsBracketedUntilItSettles)
{
    push(window_event(SDL_WINDOWEVENT_RESIZED, 400, 300));
    expect_messages(drain_messages(), { { host::WM_ENTERSIZEMOVE, 0, 0 }, { host::WM_SIZING, 0, 0 } });

    m_clock.advance_us(100'000);
    push(window_event(SDL_WINDOWEVENT_RESIZED, 410, 300));
    expect_messages(drain_messages(), { { host::WM_SIZING, 0, 0 } });

    m_clock.advance_us(200'000);
    EXPECT_TRUE(drain_messages().empty());
    m_clock.advance_us(50'000);
    expect_messages(drain_messages(), { { host::WM_EXITSIZEMOVE, 0, 0 } });
    EXPECT_TRUE(drain_messages().empty());
}

TEST_F(WindowEvents, CursorCaptureAndClipboard)
{
    host::load_system_cursors();
    host::set_cursor(host::CursorShape::Hand);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Hand);
    host::set_cursor(host::CursorShape::None);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::None);

    host::capture_mouse(true);
    EXPECT_TRUE(host::is_mouse_captured());
    host::capture_mouse(false);
    EXPECT_FALSE(host::is_mouse_captured());

    ASSERT_FALSE(host::set_clipboard_text("h\xC3\xA9llo").is_error());
    EXPECT_EQ(host::clipboard_text(), "h\xC3\xA9llo");
}

TEST(Window, ClipboardWithoutVideoIsAnError)
{
    stop_everything();
    EXPECT_TRUE(host::set_clipboard_text("x").is_error());
    EXPECT_EQ(host::clipboard_text(), "");
}
