// The window built-ins on the offscreen driver: cursor numbers, the size
// request and its display reset, caption and colour, visible rectangles.
// Under a real X server (tests/e2e/window_clipboard_xvfb.sh sets
// KOVLA_XVFB_WINDOW_TESTS) the window is moved and resized and the
// clipboard crosses to xclip and back, seen by xdotool and xclip.
#include "engine/Files/Graphics/Graphics_Window.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Function/Function_Misc.h"
#include "engine/Files/Graphics_API/Graphics_DisplayChange.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/message_queue.h"
#include "host/desktop/window.h"
#include "host/process.h"

#include "engine/Files/Support/DsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

using ds_test::call;
using ds_test::real;
using ds_test::str;
using ds_test::text;

namespace {

bool xvfb_tests_wanted() { return std::getenv("KOVLA_XVFB_WINDOW_TESTS") != nullptr; }

class WindowFixture : public ds_test::DsTest {
protected:
    explicit WindowFixture(const char* driver)
        : m_driver(driver)
    {
    }
    void SetUp() override
    {
        DsTest::SetUp();
        if (const char* old = std::getenv("SDL_VIDEODRIVER"))
            m_oldDriver = old;
        setenv("SDL_VIDEODRIVER", m_driver, 1);
        ResetMainWindowState();
        ResetGameDataHeader();
        DisplayResetCountdown = 0;
        FullscreenRequested = FullscreenActive = DisplayModeChanging = false;
        GetDisplayChangeState() = DisplayChangeState {};
        host::clear_messages();
    }
    void TearDown() override
    {
        DestroyMainWindow();
        host::stop_video();
        host::set_event_pump(nullptr);
        host::clear_messages();
        ResetMainWindowState();
        ResetGameDataHeader();
        DisplayResetCountdown = 0;
        FullscreenRequested = false;
        GetDisplayChangeState() = DisplayChangeState {};
        if (m_oldDriver)
            setenv("SDL_VIDEODRIVER", m_oldDriver->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        DsTest::TearDown();
    }

    const char* m_driver;
    std::optional<std::string> m_oldDriver;
};

class WindowBuiltins : public WindowFixture {
protected:
    WindowBuiltins()
        : WindowFixture("offscreen")
    {
    }
};

} // namespace

TEST(WindowCursor, NumbersMapToTheCursorTable)
{
    struct Case {
        int32_t number;
        int32_t index;
    };
    const Case cases[] = {
        { 0, 0 },
        { -2, 0 },
        { -1, 1 },
        { -5, 1 },
        { -3, 2 },
        { -4, 3 },
        { -6, 4 },
        { -7, 5 },
        { -8, 6 },
        { -9, 7 },
        { -10, 8 },
        { -11, 9 },
        { -12, 10 },
        { -21, 10 },
        { -13, 11 },
        { -18, 11 },
        { -19, 12 },
        { -22, 14 },
        { -20, -1 },
        { 5, -1 },
        { -23, -1 },
        { 1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(WindowCursorIndex(c.number), c.index);
    }
}

TEST_F(WindowBuiltins, CursorNumberIsKeptAndItsShapeShown)
{
    CreateMainWindow(64, 48);
    call(F_window_set_cursor, { real(-21) });
    EXPECT_EQ(call(F_window_get_cursor, {}).as_real(), -21);
    EXPECT_EQ(GetMainWindowState().currentCursor, host::CursorShape::Hand);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Hand);
    // A number without a shape is kept, the shape stays.
    call(F_window_set_cursor, { real(5) });
    EXPECT_EQ(call(F_window_get_cursor, {}).as_real(), 5);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Hand);
}

TEST_F(WindowBuiltins, SizeRequestsArmTheDisplayResetOnlyWhenTheSizeChanges)
{
    CreateMainWindow(64, 48);
    const host::ClientSize now = host::window_client_size();
    struct Case {
        const char* name;
        int32_t w, h;
        int32_t countdownBefore;
        bool fullscreen;
        int32_t countdownAfter;
        int32_t pendingWidth;
    };
    const Case cases[] = {
        { "another size", 200, 100, 0, false, 10, 200 },
        { "the same size", now.width, now.height, 0, false, 0, now.width },
        { "not positive", 0, 100, 0, false, 0, -1 },
        { "rebuild due this frame", 200, 100, 1, false, 1, 200 },
        { "a further rebuild", 200, 100, 12, false, 12, 200 },
        { "counting down", 200, 100, 4, false, 10, 200 },
        { "fullscreen", 200, 100, 0, true, 0, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetDisplayChangeState() = DisplayChangeState {};
        DisplayResetCountdown = c.countdownBefore;
        FullscreenRequested = c.fullscreen;
        call(F_window_set_size, { real(c.w), real(c.h) });
        EXPECT_EQ(DisplayResetCountdown, c.countdownAfter);
        EXPECT_EQ(GetDisplayChangeState().pendingWidth, c.pendingWidth);
    }
}

TEST_F(WindowBuiltins, CaptionColourAndFullscreenRoundTrip)
{
    CreateMainWindow(64, 48);
    call(F_window_set_caption, { str("KOVLA \xC3\xA6") });
    EXPECT_EQ(text(call(F_window_get_caption, {})), "KOVLA \xC3\xA6");
    EXPECT_EQ(host::window_title(), "KOVLA \xC3\xA6");
    call(F_window_set_colour, { real(0x12345678) });
    EXPECT_EQ(call(F_window_get_colour, {}).as_real(), 0x345678);
    call(F_window_set_fullscreen, { real(1) });
    EXPECT_EQ(call(F_window_get_fullscreen, {}).as_real(), 1);
    EXPECT_EQ(DisplayResetCountdown, 10);
    // Position requests are ignored in fullscreen.
    const host::ScreenPoint before = host::window_position();
    call(F_window_set_position, { real(before.x + 40), real(before.y + 40) });
    call(F_window_center, {});
    EXPECT_EQ(host::window_position().x, before.x);
    EXPECT_EQ(host::window_position().y, before.y);
}

TEST(WindowVisibleRects, PartOnTheDisplayThenTheDisplay)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        VisibleRect want;
    };
    const Case cases[] = {
        { "inside", 10, 20, 30, 40, { { 10, 20, 30, 40 }, { 0, 0, 1280, 800 } } },
        { "over the edge", -50, 700, 100, 900, { { 0, 700, 100, 800 }, { 0, 0, 1280, 800 } } },
        { "elsewhere", 2000, 0, 2100, 100, { { 0, 0, 0, 0 }, { 0, 0, 1280, 800 } } },
        { "touching only", 1280, 0, 1300, 10, { { 0, 0, 0, 0 }, { 0, 0, 1280, 800 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibleRect r = VisiblePartOnDisplay(c.x1, c.y1, c.x2, c.y2, 0, 0, 1280, 800);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.part[i], c.want.part[i]) << i;
            EXPECT_EQ(r.display[i], c.want.display[i]) << i;
        }
    }
}

// [SECTION] Under a real X server

namespace {

class WindowXvfb : public WindowFixture {
protected:
    WindowXvfb()
        : WindowFixture("x11")
    {
    }
    void SetUp() override
    {
        if (!xvfb_tests_wanted())
            GTEST_SKIP() << "run by tests/e2e/window_clipboard_xvfb.sh";
        WindowFixture::SetUp();
        CreateMainWindow(320, 240);
        host::show_window();
        settle();
    }

    // Lets the server and the window catch up: events pumped for a while.
    static void settle(int rounds = 20)
    {
        for (int i = 0; i < rounds; ++i) {
            host::pump_window_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Runs a program to its end (bounded), pumping window events meanwhile,
    // since the program may ask this window for the clipboard.
    static std::string run(const std::vector<std::string>& argv, bool shell = false)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto started = shell ? host::CapturedProcess::start_shell(argv[0], [done] { done->store(true); })
                             : host::CapturedProcess::start_program(argv, [done] { done->store(true); });
        if (started.is_error())
            return "<cannot start>";
        for (int i = 0; i < 500 && !done->load(); ++i) {
            host::pump_window_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!done->load())
            return "<timed out>";
        return started.value()->output();
    }

    // The window manager and the server take their time: asks again,
    // pumping events between, until the answer is the one wanted (bounded).
    template<typename F>
    static auto eventually(F ask, const decltype(ask())& want)
    {
        auto got = ask();
        for (int i = 0; i < 100 && got != want; ++i) {
            settle(5);
            got = ask();
        }
        return got;
    }

    // "x,y wxh" of our window as xdotool sees it.
    static std::string geometry()
    {
        const auto id = reinterpret_cast<uintptr_t>(host::native_window_handle());
        const std::string out = run({ "xdotool", "getwindowgeometry", std::to_string(id) });
        std::string position, size;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Position:") != std::string::npos)
                position = line.substr(line.find(':') + 2, line.find(' ', line.find(':') + 2) - line.find(':') - 2);
            if (line.find("Geometry:") != std::string::npos)
                size = line.substr(line.find(':') + 2);
        }
        return position + " " + size;
    }
};

} // namespace

TEST_F(WindowXvfb, MovesAndResizesAreSeenByXdotool)
{
    call(F_window_set_position, { real(100), real(150) });
    EXPECT_EQ(eventually(geometry, std::string("100,150 320x240")), "100,150 320x240");
    EXPECT_EQ(call(F_window_get_x, {}).as_real(), 100);
    EXPECT_EQ(call(F_window_get_y, {}).as_real(), 150);

    call(F_window_set_size, { real(400), real(300) });
    EXPECT_EQ(DisplayResetCountdown, 10);
    // The frame loop's display reset step carries the size out.
    KeepWindowClientSize();
    EXPECT_EQ(eventually(geometry, std::string("100,150 400x300")), "100,150 400x300");
    EXPECT_EQ(call(F_window_get_width, {}).as_real(), 400);
    EXPECT_EQ(call(F_window_get_height, {}).as_real(), 300);

    // And the other way: another program resizes, the built-ins see it.
    const auto id = reinterpret_cast<uintptr_t>(host::native_window_handle());
    run({ "xdotool", "windowsize", std::to_string(id), "250", "200" });
    EXPECT_EQ(eventually([] { return call(F_window_get_width, {}).as_real(); }, 250.0), 250);
    EXPECT_EQ(call(F_window_get_height, {}).as_real(), 200);
}

TEST_F(WindowXvfb, ClipboardRoundTripsWithXclip)
{
    const std::string sent = "Gr\xC3\xBC\xC3\x9F"
                             "e \xF0\x9F\x98\x80 'quoted' $HOME";
    call(F_clipboard_set_text, { str(sent.c_str()) });
    EXPECT_EQ(call(F_clipboard_has_text, {}).as_real(), 1);
    // The ownership reaches the server with the next pump, as in a frame.
    settle(2);
    EXPECT_EQ(eventually([] { return run({ "xclip -o -selection clipboard 2>&1" }, true); }, sent), sent);

    // xclip owns the clipboard in the background and serves two requests.
    const std::string other = "from xclip \xC3\xA6\xC3\xB8\xC3\xA5 \xF0\x9F\x8E\xB5";
    auto paster = host::CapturedProcess::start_shell(
        "printf '%s' '" + other + "' | xclip -i -quiet -loops 2 -selection clipboard >/dev/null 2>&1", nullptr);
    ASSERT_FALSE(paster.is_error());
    EXPECT_EQ(eventually([] { return text(call(F_clipboard_get_text, {})); }, other), other);
    EXPECT_EQ(call(F_clipboard_has_text, {}).as_real(), 1);

    call(F_clipboard_set_text, { str("") });
    EXPECT_EQ(call(F_clipboard_has_text, {}).as_real(), 0);
    EXPECT_EQ(text(call(F_clipboard_get_text, {})), "");
}
