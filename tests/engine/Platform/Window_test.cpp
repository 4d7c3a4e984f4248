#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Platform/Platform_Window.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/keys.h"
#include "host/desktop/message_queue.h"
#include "host/signals.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int64_t ALT_CONTEXT = int64_t{1} << 29;
constexpr int64_t EXTENDED = int64_t{1} << 24;
constexpr int64_t scan(uint8_t code) { return int64_t{code} << 16; }

// Windowless (offscreen) window, consoles captured, window state as at process start.
class MainWindow : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) m_oldDriver = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ResetMainWindowState();
        ResetGameDataHeader();
        DisplayResetCountdown = 0;
        FullscreenRequested = FullscreenActive = DisplayModeChanging = false;
        m_oldMain = g_MainConsole;
        m_oldDebug = g_DebugConsole;
        m_oldLoader = g_LoaderConsole;
        g_MainConsole = &m_main;
        g_DebugConsole = &m_debug;
        g_LoaderConsole = &m_loader;
        host::clear_messages();
    }
    void TearDown() override {
        DestroyMainWindow();
        host::stop_video();
        host::set_event_pump(nullptr);
        host::clear_messages();
        ResetMainWindowState();
        ResetGameDataHeader();
        DisplayResetCountdown = 0;
        FullscreenRequested = false;
        g_MainConsole = m_oldMain;
        g_DebugConsole = m_oldDebug;
        g_LoaderConsole = m_oldLoader;
        if (m_oldDriver)
            setenv("SDL_VIDEODRIVER", m_oldDriver->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        EngineTest::TearDown();
    }

    // Dispatches queued messages the way the message loop does, up to WM_QUIT.
    static bool DispatchUntilQuit() {
        host::WindowMessage message{};
        while (host::peek_message(message)) {
            if (message.message == host::WM_QUIT) return true;
            MainWindowProc(message.message, message.wparam, message.lparam);
        }
        return false;
    }

    static bool QuitQueued() {
        host::WindowMessage message{};
        bool quit = false;
        while (host::peek_message(message)) quit = quit || message.message == host::WM_QUIT;
        return quit;
    }

    TErrStreamConsole m_main, m_debug, m_loader;

private:
    tagIConsole* m_oldMain = nullptr;
    tagIConsole* m_oldDebug = nullptr;
    tagIConsole* m_oldLoader = nullptr;
    std::optional<std::string> m_oldDriver;
};

}  // namespace

TEST(WindowFit, ShrinksToTheScreen) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t flags;
        int32_t frame;
        int32_t wantW, wantH;
    };
    // Screen 1920 x 1080 throughout.
    constexpr Case CASES[] = {
        {"fits as it is", 800, 600, HEADER_KEEP_ASPECT, 30, 800, 600},
        {"too wide, keeping the aspect", 3840, 1080, HEADER_KEEP_ASPECT, 0, 1920, 540},
        {"too wide, simply cut", 3840, 1080, 0, 0, 1920, 1080},
        {"too tall with its frame, keeping the aspect", 1000, 2000, HEADER_KEEP_ASPECT, 30, 525, 1050},
        {"too tall with its frame, simply cut", 1000, 2000, 0, 30, 1000, 1050},
        {"exactly the screen less the frame", 1000, 1050, 0, 30, 1000, 1050},
        {"too big both ways, keeping the aspect", 4000, 3000, HEADER_KEEP_ASPECT, 0, 1440, 1080},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const WindowSize fit = FitWindowToScreen(c.w, c.h, c.flags, 1920, 1080, c.frame);
        EXPECT_EQ(fit.width, c.wantW);
        EXPECT_EQ(fit.height, c.wantH);
    }
}

TEST_F(MainWindow, CreatedWindowlessWithCaptionAndNoCursorWithoutTheHeaderFlag) {
    CreateMainWindow(640, 480);
    const MainWindowState& state = GetMainWindowState();
    ASSERT_TRUE(state.exists);
    EXPECT_TRUE(host::has_window());
    EXPECT_TRUE(host::is_windowless());
    EXPECT_EQ(host::window_client_size().width, 640);
    EXPECT_EQ(host::window_client_size().height, 480);
    EXPECT_EQ(state.clientWidth, 640);
    EXPECT_EQ(state.clientHeight, 480);
    EXPECT_STREQ(WindowCaption(), "Made with Vantorel");
    EXPECT_EQ(host::window_title(), "Made with Vantorel");
    EXPECT_STREQ(m_loader.Text(), "AdjustWindowRectEx\nRegisterClassEx\nCreateWindowEx\n");
    EXPECT_STREQ(m_main.Text(), "");
    EXPECT_EQ(state.currentCursor, host::CursorShape::None);

    // The size every new window is told first only ends the first-size state.
    EXPECT_FALSE(DispatchUntilQuit());
    EXPECT_FALSE(GetMainWindowState().firstSize);
    EXPECT_FALSE(GetMainWindowState().windowResized);
    EXPECT_EQ(DisplayResetCountdown, 0);

    DestroyMainWindow();
    EXPECT_FALSE(host::has_window());
    EXPECT_TRUE(QuitQueued()) << "WM_DESTROY posts the quit";
}

TEST_F(MainWindow, HeaderGivesCaptionCursorAndFrame) {
    GameDataHeader& header = GetGameDataHeader();
    header.flags = HEADER_SHOW_CURSOR | HEADER_RESIZABLE | HEADER_FULLSCREEN;
    header.windowWidth = 800;
    header.windowHeight = 600;
    header.displayName = "Stream Deck";
    CreateMainWindow(800, 600);
    const MainWindowState& state = GetMainWindowState();
    ASSERT_TRUE(state.exists);
    EXPECT_STREQ(WindowCaption(), "Stream Deck");
    EXPECT_EQ(host::window_title(), "Stream Deck");
    EXPECT_EQ(state.currentCursor, host::CursorShape::Arrow);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Arrow);
    // A fullscreen game starts as a popup and remembers its windowed frame and size.
    EXPECT_EQ(state.creationFrame, host::WindowFrame::Borderless);
    EXPECT_EQ(state.windowedFrame, host::WindowFrame::Resizable);
    EXPECT_EQ(state.windowedWidth, 800);
    EXPECT_EQ(state.windowedHeight, 600);
    EXPECT_EQ(state.requestedWidth, 800);
    EXPECT_EQ(state.requestedHeight, 600);
}

TEST_F(MainWindow, WindowLargerThanTheScreenIsCutToIt) {
    const host::ScreenRect screen = host::screen_rect();
    const host::FrameMetrics metrics = host::frame_metrics();
    CreateMainWindow(screen.width * 2, screen.height);
    EXPECT_EQ(GetMainWindowState().clientWidth, screen.width);
    EXPECT_EQ(GetMainWindowState().clientHeight,
              std::min(screen.height, screen.height - metrics.caption_height - 2 * metrics.sizing_frame));
}

// Frame table: each row is one message as the window gets it, in order.
TEST_F(MainWindow, SizeMessagesReachTheDisplayResetOnlyWhenTheyShould) {
    CreateMainWindow(640, 480);
    host::clear_messages();
    struct Row {
        const char* name;
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
        int32_t countdownBefore;
        bool fullscreen;
        int32_t wantW, wantH, wantCountdown;
        bool wantInSizeMove;
    };
    const Row rows[] = {
        {"first size after start only ends the first-size state", host::WM_SIZE, host::SIZE_RESTORED,
         host::pack_point(800, 600), 0, false, 0, 0, 0, false},
        {"a later size is stored", host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(800, 600), 0, false, 800, 600,
         10, false},
        {"ignored while a reset is pending", host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(1024, 768), 10, false,
         800, 600, 10, false},
        {"a zero width gives -1 by -1", host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(0, 600), 0, false, -1, -1,
         10, false},
        {"minimised is ignored", host::WM_SIZE, host::SIZE_MINIMIZED, 0, 0, false, -1, -1, 0, false},
        {"maximised is stored", host::WM_SIZE, host::SIZE_MAXIMIZED, host::pack_point(1920, 1000), 0, false, 1920,
         1000, 10, false},
        {"ignored in fullscreen", host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(300, 200), 0, true, 1920, 1000, 0,
         false},
        {"a drag begins", host::WM_SIZING, 0, 0, 0, false, 1920, 1000, 0, true},
        {"ignored during the drag", host::WM_SIZE, host::SIZE_RESTORED, host::pack_point(500, 400), 0, false, 1920,
         1000, 0, true},
        {"the drag's end stores the client size", host::WM_EXITSIZEMOVE, 0, 0, 0, false, 640, 480, 10, false},
        {"an end without a drag does nothing", host::WM_EXITSIZEMOVE, 0, 0, 0, false, 640, 480, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DisplayResetCountdown = row.countdownBefore;
        FullscreenRequested = row.fullscreen;
        MainWindowProc(row.message, row.wParam, row.lParam);
        const MainWindowState& state = GetMainWindowState();
        EXPECT_EQ(state.newClientWidth, row.wantW);
        EXPECT_EQ(state.newClientHeight, row.wantH);
        EXPECT_EQ(DisplayResetCountdown, row.wantCountdown);
        EXPECT_EQ(state.inSizeMove, row.wantInSizeMove);
    }
}

TEST_F(MainWindow, FocusFollowsFocusAndActivationMessages) {
    struct Row {
        const char* name;
        uint32_t message;
        uint64_t wParam;
        bool wantFocus;
        int64_t wantResult;
    };
    constexpr Row ROWS[] = {
        {"focus gained", host::WM_SETFOCUS, 0, true, 0},
        {"focus lost", host::WM_KILLFOCUS, 0, false, 0},
        {"application activated", host::WM_ACTIVATEAPP, 1, true, 0},
        {"application deactivated", host::WM_ACTIVATEAPP, 0, false, 0},
        {"frame activated without focus takes it", host::WM_NCACTIVATE, 1, true, 0},
        {"frame deactivated leaves it", host::WM_NCACTIVATE, 0, true, 0},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MainWindowProc(row.message, row.wParam, 0), row.wantResult);
        EXPECT_EQ(WindowHasFocus, row.wantFocus);
    }
}

TEST_F(MainWindow, ClosingEndsTheGame) {
    struct Case {
        const char* name;
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
        const char* wantLine;
    };
    const Case cases[] = {
        {"close button", host::WM_CLOSE, 0, 0, "###game_end###254\n"},
        {"Alt+F4", host::WM_SYSKEYDOWN, host::VK_F4, ALT_CONTEXT | scan(0x3E) | 1, "###game_end###254\n"},
        {"window destroyed", host::WM_DESTROY, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TErrStreamConsole main;
        g_MainConsole = &main;
        EXPECT_EQ(MainWindowProc(c.message, c.wParam, c.lParam), 0);
        EXPECT_STREQ(main.Text(), c.wantLine);
        EXPECT_TRUE(QuitQueued());
        g_MainConsole = &m_main;
    }
}

// SIGTERM takes the same road as the close button: game end, then quit.
TEST_F(MainWindow, TerminationSignalEndsTheGameLikeClosing) {
    CreateMainWindow(320, 240);
    ASSERT_FALSE(host::install_close_signals().is_error());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(DispatchUntilQuit());
    host::remove_close_signals();
    EXPECT_STREQ(m_main.Text(), "###game_end###254\n");
}

TEST_F(MainWindow, CaptureLastsWhileAnyButtonIsHeld) {
    struct Row {
        const char* name;
        uint32_t message;
        int32_t wantCount;
        bool wantCaptured;
    };
    constexpr Row ROWS[] = {
        {"left down", host::WM_LBUTTONDOWN, 1, true},
        {"right down too", host::WM_RBUTTONDOWN, 2, true},
        {"left up: right still held", host::WM_LBUTTONUP, 1, true},
        {"right up: released", host::WM_RBUTTONUP, 0, false},
        {"a stray release stays at 0", host::WM_NCLBUTTONUP, 0, false},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.name);
        MainWindowProc(row.message, 0, host::pack_point(10, 10));
        EXPECT_EQ(GetMainWindowState().captureCount, row.wantCount);
        EXPECT_EQ(host::is_mouse_captured(), row.wantCaptured);
    }
}

TEST_F(MainWindow, WheelWithoutDeltaIsNotHandled) {
    struct Case {
        int16_t delta;
        int64_t want;
    };
    constexpr Case CASES[] = {{120, 0}, {-120, 0}, {1, 0}, {0, 1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.delta);
        const uint64_t wParam = uint64_t{static_cast<uint16_t>(c.delta)} << 16;
        EXPECT_EQ(MainWindowProc(host::WM_MOUSEWHEEL, wParam, 0), c.want);
    }
}

// Frame table of key messages and the modifier mask the input layer gets.
TEST_F(MainWindow, ModifierMaskFollowsTheKeyMessages) {
    struct Row {
        const char* name;
        uint32_t message;
        uint64_t key;
        int64_t lParam;
        int32_t wantMask;
    };
    constexpr int64_t UP = (int64_t{1} << 30) | (int64_t{1} << 31);
    const Row rows[] = {
        {"left Shift down", host::WM_KEYDOWN, host::VK_SHIFT, scan(0x2A), 1},
        {"right Shift down", host::WM_KEYDOWN, host::VK_SHIFT, scan(0x36), 1},
        {"left Shift up, right still held", host::WM_KEYUP, host::VK_SHIFT, scan(0x2A) | UP, 1},
        {"right Shift up", host::WM_KEYUP, host::VK_SHIFT, scan(0x36) | UP, 0},
        {"right Ctrl down", host::WM_KEYDOWN, host::VK_CONTROL, scan(0x1D) | EXTENDED, 4},
        {"Alt down", host::WM_SYSKEYDOWN, host::VK_MENU, scan(0x38) | ALT_CONTEXT, 6},
        {"right Ctrl up", host::WM_KEYUP, host::VK_CONTROL, scan(0x1D) | EXTENDED | UP, 2},
        {"Alt up", host::WM_SYSKEYUP, host::VK_MENU, scan(0x38) | UP, 0},
        {"Ctrl down again", host::WM_KEYDOWN, host::VK_CONTROL, scan(0x1D), 4},
        {"focus lost: keys released elsewhere", host::WM_KILLFOCUS, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MainWindowProc(row.message, row.key, row.lParam), 0);
        EXPECT_EQ(WindowModifierMask(), row.wantMask);
    }
}

TEST(WindowKeys, AltAndCtrlReachTheInputAsGenericAndSidedKeys) {
    struct Case {
        const char* name;
        uint64_t key;
        int64_t lParam;
        int32_t count;
        int32_t first, second;
    };
    constexpr Case CASES[] = {
        {"left Alt", host::VK_MENU, 0, 2, 18, 0xA4},
        {"right Alt", host::VK_MENU, EXTENDED, 2, 18, 0xA5},
        {"left Ctrl", host::VK_CONTROL, 0, 2, 17, 0xA2},
        {"right Ctrl", host::VK_CONTROL, EXTENDED, 2, 17, 0xA3},
        {"Shift only as itself", host::VK_SHIFT, scan(0x36), 1, 16, 0},
        {"letter", 'K', 0, 1, 'K', 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const WindowKeyTargets targets = KeysOfKeyMessage(c.key, c.lParam);
        ASSERT_EQ(targets.count, c.count);
        EXPECT_EQ(targets.keys[0], c.first);
        if (c.count == 2) {
            EXPECT_EQ(targets.keys[1], c.second);
        }
    }
}

TEST(WindowKeys, ButtonMessagesNameButtonsOneToFive) {
    struct Case {
        uint32_t message;
        uint64_t wParam;
        int32_t button;
    };
    constexpr Case CASES[] = {
        {host::WM_LBUTTONDOWN, 0, 1},
        {host::WM_NCLBUTTONUP, 0, 1},
        {host::WM_RBUTTONUP, 0, 2},
        {host::WM_MBUTTONDOWN, 0, 3},
        {host::WM_XBUTTONDOWN, uint64_t{host::XBUTTON1} << 16, 4},
        {host::WM_XBUTTONUP, uint64_t{host::XBUTTON2} << 16, 5},
        {host::WM_NCXBUTTONUP, uint64_t{host::XBUTTON1} << 16, 4},
        {host::WM_MOUSEMOVE, 0, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(MouseButtonOfMessage(c.message, c.wParam), c.button);
    }
}

TEST_F(MainWindow, AltEnterTogglesFullscreenAndIsAlwaysSwallowed) {
    CreateMainWindow(640, 480);
    EXPECT_EQ(MainWindowProc(host::WM_SYSCHAR, 0x0D, ALT_CONTEXT), 0);
    EXPECT_TRUE(IsWindowFullscreen());
    EXPECT_EQ(DisplayResetCountdown, 10);
    EXPECT_EQ(GetMainWindowState().windowedWidth, 640);
    EXPECT_EQ(GetMainWindowState().windowedHeight, 480);

    // Asking for the state in force changes nothing.
    DisplayResetCountdown = 0;
    RequestFullscreen(true);
    EXPECT_EQ(DisplayResetCountdown, 0);

    EXPECT_EQ(MainWindowProc(host::WM_SYSCHAR, 0x0D, ALT_CONTEXT), 0);
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_EQ(DisplayResetCountdown, 10);

    // Another system character is the platform's, not a toggle.
    DisplayResetCountdown = 0;
    MainWindowProc(host::WM_SYSCHAR, 'x', ALT_CONTEXT);
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_EQ(DisplayResetCountdown, 0);
}

TEST_F(MainWindow, PendingFullscreenOnActivationResetsTheDisplay) {
    FullscreenRequested = true;
    FullscreenActive = false;
    MainWindowProc(host::WM_NCACTIVATE, 1, 0);
    EXPECT_STREQ(m_debug.Text(), "Trying to reset display as we're not in fullscreen\n");
    EXPECT_EQ(DisplayResetCountdown, 10);
}

TEST_F(MainWindow, CursorAndPointerMessages) {
    CreateMainWindow(640, 480);
    GetMainWindowState().currentCursor = host::CursorShape::Hand;
    EXPECT_EQ(MainWindowProc(host::WM_SETCURSOR, 1, host::HTCLIENT), 1);
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Hand);

    GetMainWindowState().currentCursor = host::CursorShape::IBeam;
    EXPECT_EQ(MainWindowProc(host::WM_SETCURSOR, 1, 2), 0) << "outside the client area: the platform's";
    EXPECT_EQ(host::current_cursor(), host::CursorShape::Hand);

    EXPECT_EQ(MainWindowProc(host::WM_ERASEBKGND, 0, 0), 1);

    MainWindowProc(host::WM_MOUSEMOVE, 0, host::pack_point(-3, 250));
    EXPECT_EQ(GetMainWindowState().mouseX, -3);
    EXPECT_EQ(GetMainWindowState().mouseY, 250);
}
