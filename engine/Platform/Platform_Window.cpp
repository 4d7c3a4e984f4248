#include "engine/Platform/Platform_Window.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/keys.h"
#include "host/desktop/message_queue.h"

#include <algorithm>
#include <string>
#include <vector>

// [SECTION] State
// [SECTION] Creation
// [SECTION] Key state and modifiers
// [SECTION] Window procedure
// [SECTION] Fullscreen, caption, limits

using host::high_word;
using host::low_word;

// [SECTION] State

const std::array<host::CursorShape, WINDOW_CURSOR_COUNT> WindowCursorTable = {
    host::CursorShape::Arrow,    host::CursorShape::None,     host::CursorShape::Cross,
    host::CursorShape::IBeam,    host::CursorShape::SizeNESW, host::CursorShape::SizeNS,
    host::CursorShape::SizeNWSE, host::CursorShape::SizeWE,   host::CursorShape::UpArrow,
    host::CursorShape::Wait,     host::CursorShape::Hand,     host::CursorShape::No,
    host::CursorShape::AppStarting, host::CursorShape::Help,  host::CursorShape::SizeAll,
    host::CursorShape::None,
};

bool WindowHasFocus = false;

namespace {

constexpr int32_t DISPLAY_RESET_FRAMES = 10;

MainWindowState g_window;
std::string g_caption;
// Down state per virtual key as of the message being handled, kept from the
// key messages themselves the way the platform's per-thread key state is.
std::array<bool, 256> g_keyDown{};

}  // namespace

MainWindowState& GetMainWindowState() { return g_window; }

void ResetMainWindowState() {
    g_window = MainWindowState{};
    g_keyDown.fill(false);
    g_caption.clear();
    WindowHasFocus = false;
}

// [SECTION] Creation

WindowSize FitWindowToScreen(int32_t w, int32_t h, uint32_t headerFlags, int32_t screenWidth,
                             int32_t screenHeight, int32_t frameHeight) {
    const bool keepAspect = (headerFlags & HEADER_KEEP_ASPECT) != 0;
    if (w > screenWidth) {
        if (keepAspect)
            h = static_cast<int32_t>(static_cast<float>(h) * static_cast<float>(screenWidth) / static_cast<float>(w));
        w = screenWidth;
    }
    if (screenHeight - frameHeight < h) {
        if (keepAspect)
            w = static_cast<int32_t>(static_cast<float>(screenHeight - frameHeight) / static_cast<float>(h) *
                                     static_cast<float>(w));
        h = screenHeight - frameHeight;
    }
    return {w, h};
}

namespace {

host::WindowFrame FrameOfHeader(uint32_t flags) {
    if (flags & HEADER_BORDERLESS) return host::WindowFrame::Borderless;
    if (flags & HEADER_RESIZABLE) return host::WindowFrame::Resizable;
    return host::WindowFrame::Fixed;
}

// The window's icon, drawn here since the program carries no icon files:
// a dark tile with a light ring.
void SetMainWindowIcon() {
    constexpr int32_t SIZE = 32;
    std::vector<uint32_t> pixels(SIZE * SIZE);
    for (int32_t y = 0; y < SIZE; ++y) {
        for (int32_t x = 0; x < SIZE; ++x) {
            const int32_t dx = 2 * x + 1 - SIZE, dy = 2 * y + 1 - SIZE;
            const int32_t d2 = dx * dx + dy * dy;
            const bool ring = d2 >= 18 * 18 && d2 <= 26 * 26;
            pixels[static_cast<size_t>(y * SIZE + x)] = ring ? 0xFF4FA3E0u : 0xFF1E2A38u;
        }
    }
    host::set_window_icon(pixels.data(), SIZE, SIZE);
}

}  // namespace

void CreateMainWindow(int32_t w, int32_t h) {
    CreateGamepadRecords();

    const GameDataHeader& header = GetGameDataHeader();
    const uint32_t flags = header.flags;
    const host::ScreenRect screen = host::screen_rect();
    const host::FrameMetrics metrics = host::frame_metrics();
    const bool borderless = (flags & HEADER_BORDERLESS) != 0;
    const int32_t frameHeight = borderless ? 0 : metrics.caption_height + 2 * metrics.sizing_frame;
    const WindowSize fit = FitWindowToScreen(w, h, flags, screen.width, screen.height, frameHeight);

    g_window.clientWidth = g_window.outerWidth = fit.width;
    g_window.clientHeight = g_window.outerHeight = fit.height;
    g_window.windowedFrame = g_window.creationFrame = FrameOfHeader(flags);
    if (flags & HEADER_FULLSCREEN) {
        g_window.windowedWidth = header.windowWidth;
        g_window.windowedHeight = header.windowHeight;
        g_window.creationFrame = host::WindowFrame::Borderless;
    }
    g_window.requestedWidth = header.windowWidth;
    g_window.requestedHeight = header.windowHeight;

    g_LoaderConsole->Output("AdjustWindowRectEx\n");
    if (g_window.creationFrame != host::WindowFrame::Borderless) {
        g_window.outerWidth += 2 * metrics.sizing_frame;
        g_window.outerHeight += metrics.caption_height + 2 * metrics.sizing_frame;
    }
    // Registering a window class cannot fail here; the progress line stays.
    g_LoaderConsole->Output("RegisterClassEx\n");

    g_LoaderConsole->Output("CreateWindowEx\n");
    host::WindowOptions options;
    options.x = screen.x + (screen.width - g_window.outerWidth) / 2;
    options.y = screen.y + (screen.height - g_window.outerHeight) / 2;
    options.client_width = g_window.clientWidth;
    options.client_height = g_window.clientHeight;
    options.frame = g_window.creationFrame;
    if (host::create_window(options).is_error()) {
        g_MainConsole->Output("Failed to create mainwindow\n");
        return;
    }
    g_window.exists = true;

    SetWindowCaption(header.displayName.empty() ? "Made with Vantorel" : header.displayName.c_str(), true);
    SetMainWindowIcon();

    const bool showCursor = (flags & HEADER_SHOW_CURSOR) != 0 && OptionShowCursor() == 1;
    g_window.currentCursor = showCursor ? host::CursorShape::Arrow : host::CursorShape::None;
    host::set_cursor(g_window.currentCursor);
    host::load_system_cursors();

    SetWindowSizeLimits(g_window.minWidth, g_window.minHeight, g_window.maxWidth, g_window.maxHeight);
    if (!GetCommandLineSettings().noDirectInput) StartDirectInputGamepads();
}

void DestroyMainWindow() {
    if (!g_window.exists) return;
    MainWindowProc(host::WM_DESTROY, 0, 0);
    host::destroy_window();
    g_window.exists = false;
    g_window.captureCount = 0;
}

void FocusMainWindow() {
    if (!g_window.exists) return;
    host::focus_window();
    // Taking the focus tells the window at once, before any queued message.
    MainWindowProc(host::WM_SETFOCUS, 0, 0);
}

// [SECTION] Key state and modifiers

namespace {

bool IsExtendedKey(int64_t lParam) { return (lParam >> 24) & 1; }

// Generic Shift, Ctrl and Alt carry their side in the scan code or the
// extended bit; the sided keys keep the generic key's state up to date.
void TrackKeyState(uint64_t wParam, int64_t lParam, bool down) {
    const uint8_t key = static_cast<uint8_t>(wParam);
    uint8_t sided = key;
    switch (key) {
    case host::VK_SHIFT: sided = ((lParam >> 16) & 0xFF) == 0x36 ? host::VK_RSHIFT : host::VK_LSHIFT; break;
    case host::VK_CONTROL: sided = IsExtendedKey(lParam) ? host::VK_RCONTROL : host::VK_LCONTROL; break;
    case host::VK_MENU: sided = IsExtendedKey(lParam) ? host::VK_RMENU : host::VK_LMENU; break;
    default: break;
    }
    g_keyDown[sided] = down;
    g_keyDown[host::VK_SHIFT] = g_keyDown[host::VK_LSHIFT] || g_keyDown[host::VK_RSHIFT];
    g_keyDown[host::VK_CONTROL] = g_keyDown[host::VK_LCONTROL] || g_keyDown[host::VK_RCONTROL];
    g_keyDown[host::VK_MENU] = g_keyDown[host::VK_LMENU] || g_keyDown[host::VK_RMENU];
}

}  // namespace

int32_t WindowModifierMask() {
    int32_t mask = 0;
    if (g_keyDown[host::VK_SHIFT]) mask |= 1;
    if (g_keyDown[host::VK_MENU]) mask |= 2;
    if (g_keyDown[host::VK_CONTROL]) mask |= 4;
    return mask;
}

bool WindowKeyIsDown(uint8_t key) { return g_keyDown[key]; }

void KeyDownFromWindow(int32_t key, bool repeat) { WindowKeyDown(key, WindowModifierMask(), repeat); }

void KeyUpFromWindow(int32_t key) { WindowKeyUp(key, WindowModifierMask()); }

WindowKeyTargets KeysOfKeyMessage(uint64_t wParam, int64_t lParam) {
    const int32_t key = static_cast<int32_t>(wParam & 0xFF);
    const bool extended = IsExtendedKey(lParam);
    switch (key) {
    case host::VK_MENU: return {2, {host::VK_MENU, extended ? host::VK_RMENU : host::VK_LMENU}};
    case host::VK_CONTROL: return {2, {host::VK_CONTROL, extended ? host::VK_RCONTROL : host::VK_LCONTROL}};
    default: return {1, {key, 0}};
    }
}

int32_t MouseButtonOfMessage(uint32_t message, uint64_t wParam) {
    switch (message) {
    case host::WM_LBUTTONDOWN:
    case host::WM_LBUTTONUP:
    case host::WM_NCLBUTTONUP: return 1;
    case host::WM_RBUTTONDOWN:
    case host::WM_RBUTTONUP:
    case host::WM_NCRBUTTONUP: return 2;
    case host::WM_MBUTTONDOWN:
    case host::WM_MBUTTONUP:
    case host::WM_NCMBUTTONUP: return 3;
    case host::WM_XBUTTONDOWN:
    case host::WM_XBUTTONUP:
    case host::WM_NCXBUTTONUP: return (wParam >> 16) & host::XBUTTON1 ? 4 : 5;
    default: return 0;
    }
}

// [SECTION] Window procedure

namespace {

// What the platform does with a message the procedure leaves to it: Alt+F4
// and Alt+Enter become system commands, the close command closes.
int64_t DefaultWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case host::WM_SYSKEYDOWN:
        if (wParam == host::VK_F4 && ((lParam >> 29) & 1)) return MainWindowProc(host::WM_SYSCOMMAND, host::SC_CLOSE, 0);
        return 0;
    case host::WM_SYSCHAR: return MainWindowProc(host::WM_SYSCOMMAND, host::SC_KEYMENU, static_cast<int64_t>(wParam));
    case host::WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == host::SC_CLOSE) return MainWindowProc(host::WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}

void StoreResize(int32_t width, int32_t height) {
    g_window.windowResized = true;
    g_window.newClientWidth = width;
    g_window.newClientHeight = height;
    DisplayResetCountdown = DISPLAY_RESET_FRAMES;
}

void OnSize(uint64_t wParam, int64_t lParam) {
    if (g_window.inSizeMove || IsWindowFullscreen() || DisplayModeChanging) return;
    if (wParam != host::SIZE_RESTORED && wParam != host::SIZE_MAXIMIZED) return;
    if (g_window.firstSize) {
        g_window.firstSize = false;
        return;
    }
    if (DisplayResetCountdown > 0) return;
    int32_t width = static_cast<uint16_t>(lParam & 0xFFFF);
    int32_t height = static_cast<uint16_t>((lParam >> 16) & 0xFFFF);
    if (width == 0 || height == 0) width = height = -1;
    StoreResize(width, height);
}

void OnKey(uint64_t wParam, int64_t lParam, bool down) {
    TrackKeyState(wParam, lParam, down);
    const WindowKeyTargets targets = KeysOfKeyMessage(wParam, lParam);
    const bool repeat = (lParam >> 30) & 1;
    for (int32_t i = 0; i < targets.count; ++i) {
        if (down)
            KeyDownFromWindow(targets.keys[i], repeat);
        else
            KeyUpFromWindow(targets.keys[i]);
    }
}

void OnButtonDown(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (g_window.captureCount++ == 0) host::capture_mouse(true);
    WindowMouseDown(MouseButtonOfMessage(message, wParam), low_word(lParam), high_word(lParam));
}

void OnButtonUp(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (--g_window.captureCount <= 0) {
        g_window.captureCount = 0;
        host::capture_mouse(false);
    }
    WindowMouseUp(MouseButtonOfMessage(message, wParam), low_word(lParam), high_word(lParam));
}

}  // namespace

int64_t MainWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case host::WM_DESTROY:
        host::post_quit_message(0);
        break;
    case host::WM_SIZE:
        OnSize(wParam, lParam);
        break;
    case host::WM_ACTIVATE:
        if ((wParam & 0xFFFF) == host::WA_INACTIVE && lParam == 0) SetLostActivationFlag();
        if (IsWindowFullscreen()) {
            if ((wParam & 0xFFFF) != host::WA_INACTIVE)
                host::restore_window();
            else
                host::minimise_window();
        }
        break;
    case host::WM_SETFOCUS:
        WindowHasFocus = true;
        return 0;
    case host::WM_KILLFOCUS:
        WindowHasFocus = false;
        // Keys released elsewhere never reach us.
        g_keyDown.fill(false);
        return 0;
    case host::WM_CLOSE:
        g_MainConsole->Output("###game_end###254\n");
        host::post_quit_message(0);
        return 0;
    case host::WM_ERASEBKGND:
        return 1;
    case host::WM_ACTIVATEAPP:
        ClearKeyboardState();
        ClearMouseButtonsOfDevice0();
        WindowHasFocus = wParam != 0;
        break;
    case host::WM_SETCURSOR:
        if ((lParam & 0xFFFF) != host::HTCLIENT) break;
        host::set_cursor(OptionShowCursor() == 1 ? g_window.currentCursor : host::CursorShape::None);
        return 1;
    case host::WM_NCACTIVATE:
        if (!WindowHasFocus && wParam == 1) {
            WindowHasFocus = true;
            host::focus_window();
        }
        if (FullscreenRequested && !FullscreenActive) {
            g_DebugConsole->Output("Trying to reset display as we're not in fullscreen\n");
            DisplayResetCountdown = DISPLAY_RESET_FRAMES;
        }
        break;
    case host::WM_KEYDOWN:
    case host::WM_SYSKEYDOWN:
        // Alt+F4 is the platform's: it becomes WM_CLOSE.
        if (message == host::WM_SYSKEYDOWN && wParam == host::VK_F4) {
            TrackKeyState(wParam, lParam, true);
            break;
        }
        OnKey(wParam, lParam, true);
        return 0;
    case host::WM_KEYUP:
    case host::WM_SYSKEYUP:
        OnKey(wParam, lParam, false);
        return 0;
    case host::WM_CHAR:
        WindowCharacter(static_cast<uint32_t>(wParam));
        return 0;
    case host::WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == host::SC_KEYMENU && lParam == 0x0D) {
            // Alt+Enter is swallowed even when the options forbid the toggle.
            if (OptionAltEnterFullscreen()) RequestFullscreen(!IsWindowFullscreen());
            return 0;
        }
        break;
    case host::WM_MOUSEMOVE:
        g_window.mouseX = low_word(lParam);
        g_window.mouseY = high_word(lParam);
        break;
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
    case host::WM_MBUTTONDOWN:
    case host::WM_XBUTTONDOWN:
        OnButtonDown(message, wParam, lParam);
        break;
    case host::WM_LBUTTONUP:
    case host::WM_RBUTTONUP:
    case host::WM_MBUTTONUP:
    case host::WM_XBUTTONUP:
    case host::WM_NCLBUTTONUP:
    case host::WM_NCRBUTTONUP:
    case host::WM_NCMBUTTONUP:
    case host::WM_NCXBUTTONUP:
        OnButtonUp(message, wParam, lParam);
        break;
    case host::WM_MOUSEWHEEL: {
        const int16_t delta = high_word(static_cast<int64_t>(wParam));
        if (delta > 0) return WindowWheelUp() ? 0 : 1;
        if (delta < 0) return WindowWheelDown() ? 0 : 1;
        return 1;
    }
    case host::WM_SIZING:
        g_window.inSizeMove = true;
        return 0;
    case host::WM_EXITSIZEMOVE:
        if (g_window.inSizeMove) {
            g_window.inSizeMove = false;
            const host::ClientSize size = host::window_client_size();
            StoreResize(std::max(1, size.width), std::max(1, size.height));
        }
        return 0;
    case host::WM_DEVICECHANGE:
        PollJoystickDriver();
        RereadXInputPads();
        if (!GetCommandLineSettings().noDirectInput) EnumerateDirectInputDevices();
        break;
    default:
        break;
    }
    return DefaultWindowProc(message, wParam, lParam);
}

// [SECTION] Fullscreen, caption, limits

bool IsWindowFullscreen() { return FullscreenRequested; }

void RequestFullscreen(bool fullscreen) {
    if (fullscreen == FullscreenRequested) return;
    if (fullscreen) {
        const host::ClientSize size = host::window_client_size();
        g_window.windowedWidth = size.width;
        g_window.windowedHeight = size.height;
    }
    FullscreenRequested = fullscreen;
    DisplayResetCountdown = DISPLAY_RESET_FRAMES;
}

void SetWindowCaption(const char* text, bool force) {
    const char* caption = text != nullptr ? text : "";
    if (!force && g_caption == caption) return;
    g_caption = caption;
    host::set_window_title(g_caption);
}

const char* WindowCaption() { return g_caption.c_str(); }

void SetWindowSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) {
    g_window.minWidth = minWidth;
    g_window.minHeight = minHeight;
    g_window.maxWidth = maxWidth;
    g_window.maxHeight = maxHeight;
    // The platform takes client-size limits, so the frame needs no adding.
    if (g_window.exists) host::set_window_size_limits(minWidth, minHeight, maxWidth, maxHeight);
}
