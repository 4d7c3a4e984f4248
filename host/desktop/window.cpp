#include "host/desktop/window.h"

#include "host/clock.h"
#include "host/desktop/keys.h"
#include "host/desktop/message_queue.h"
#include "host/desktop/window_x11.h"
#include "host/signals.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

// [SECTION] State
// [SECTION] Video
// [SECTION] Window
// [SECTION] Cursor, capture, clipboard
// [SECTION] Event translation
// [SECTION] Pump

namespace host {

namespace {

// [SECTION] State

// Window managers do not say when a user's drag ends; a pause this long
// between size changes counts as the end.
constexpr int64_t SIZE_MOVE_SETTLE_US = 250'000;
// "No maximum" for a platform that needs a number.
constexpr int32_t UNLIMITED_SIZE = 32767;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct CursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using CursorHandle = std::unique_ptr<SDL_Cursor, CursorDeleter>;

constexpr size_t CURSOR_SHAPE_COUNT = static_cast<size_t>(CursorShape::SizeAll) + 1;

struct HostWindow {
    bool video_started = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::array<CursorHandle, CURSOR_SHAPE_COUNT> cursors;
    CursorShape cursor = CursorShape::Arrow;
    bool captured = false;
    FrameMetrics frame;

    // Event translation.
    uint32_t buttons_held = 0;  // MK_ flags of the mouse buttons
    uint16_t key_mods = 0;      // SDL modifiers of the latest key event
    bool in_size_move = false;
    int64_t last_resize_us = 0;
    bool is_loss_reported = false; // a window destroyed from outside was turned into WM_CLOSE
};

HostWindow& host_window()
{
    static HostWindow state;
    return state;
}

bool env_is_set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

void reset_translation(HostWindow& state)
{
    state.buttons_held = 0;
    state.key_mods = 0;
    state.in_size_move = false;
    state.last_resize_us = 0;
}

}

// [SECTION] Video

Result<void> start_video()
{
    HostWindow& state = host_window();
    if (state.video_started)
        return {};
    // Our own handlers turn SIGINT/SIGTERM into WM_CLOSE; closing the window must not quit by itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!env_is_set("SDL_VIDEODRIVER") && !env_is_set("DISPLAY") && !env_is_set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // A display that cannot be opened: run windowless all the same.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Error(std::string("video start failed: ") + SDL_GetError());
    }
    state.video_started = true;
    return {};
}

void stop_video()
{
    HostWindow& state = host_window();
    if (!state.video_started)
        return;
    destroy_window();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    state.video_started = false;
}

bool is_video_started() { return host_window().video_started; }

std::string video_driver()
{
    if (!is_video_started())
        return {};
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

bool is_windowless() { return video_driver() == "offscreen"; }

ScreenRect screen_rect()
{
    if (start_video().is_error())
        return {};
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return {};
    return { bounds.x, bounds.y, bounds.w, bounds.h };
}

std::vector<ScreenRect> display_rects()
{
    std::vector<ScreenRect> out;
    if (start_video().is_error())
        return out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            out.push_back({ bounds.x, bounds.y, bounds.w, bounds.h });
    }
    return out;
}

FrameMetrics frame_metrics()
{
    HostWindow& state = host_window();
    if (state.window) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(state.window.get(), &top, &left, &bottom, &right) == 0 && top > 0)
            state.frame = { std::max(0, top - left), left };
    }
    return state.frame;
}

// [SECTION] Window

Result<void> create_window(const WindowOptions& options)
{
    TRY(start_video());
    HostWindow& state = host_window();
    destroy_window();

    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (options.frame == WindowFrame::Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.frame == WindowFrame::Borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), options.x, options.y, std::max(1, options.client_width),
        std::max(1, options.client_height), flags);
    if (window == nullptr)
        return Error(std::string("window creation failed: ") + SDL_GetError());
    state.window.reset(window);
    state.cursor = CursorShape::Arrow;
    state.is_loss_reported = false;
    detail::watch_x11_window(SDL_GetWindowID(window));
    reset_translation(state);
    SDL_StartTextInput();
    set_event_pump(pump_window_events);

    // Every new window is told its size once; the engine's first-size rule counts on it.
    const ClientSize size = window_client_size();
    post_message(WM_SIZE, SIZE_RESTORED, pack_point(size.width, size.height));
    return {};
}

void destroy_window()
{
    HostWindow& state = host_window();
    if (!state.window)
        return;
    capture_mouse(false);
    SDL_ShowCursor(SDL_ENABLE);
    for (CursorHandle& cursor : state.cursors)
        cursor.reset();
    state.window.reset();
    detail::unwatch_x11_window();
}

bool has_window() { return host_window().window != nullptr; }

bool is_window_lost() { return host_window().window != nullptr && detail::is_x11_window_lost(); }

void show_window()
{
    if (SDL_Window* window = host_window().window.get())
        SDL_ShowWindow(window);
}

void minimise_window()
{
    if (SDL_Window* window = host_window().window.get())
        SDL_MinimizeWindow(window);
}

void restore_window()
{
    if (SDL_Window* window = host_window().window.get())
        SDL_RestoreWindow(window);
}

void set_window_title(std::string_view title)
{
    if (SDL_Window* window = host_window().window.get())
        SDL_SetWindowTitle(window, std::string(title).c_str());
}

std::string window_title()
{
    SDL_Window* window = host_window().window.get();
    return window ? SDL_GetWindowTitle(window) : "";
}

void set_window_fullscreen(bool on)
{
    if (SDL_Window* window = host_window().window.get())
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void set_window_client_size(int32_t width, int32_t height)
{
    if (SDL_Window* window = host_window().window.get())
        SDL_SetWindowSize(window, std::max(1, width), std::max(1, height));
}

ClientSize window_client_size()
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr)
        return {};
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return { width, height };
}

ScreenPoint window_position()
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr)
        return {};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return { x, y };
}

void set_window_position(int32_t x, int32_t y)
{
    if (SDL_Window* window = host_window().window.get())
        SDL_SetWindowPosition(window, x, y);
}

void* native_window_handle()
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr)
        return nullptr;
    if (const unsigned long id = detail::x11_window_id(); id != 0)
        return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    return window;
}

void set_window_size_limits(int32_t min_width, int32_t min_height, int32_t max_width, int32_t max_height)
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr)
        return;
    // The platform wants numbers for "no limit": 1 below, a huge size above.
    SDL_SetWindowMinimumSize(window, std::max(1, min_width), std::max(1, min_height));
    SDL_SetWindowMaximumSize(window, max_width > 0 ? max_width : UNLIMITED_SIZE,
        max_height > 0 ? max_height : UNLIMITED_SIZE);
}

void set_window_icon(const uint32_t* pixels, int32_t width, int32_t height)
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
        width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

void focus_window()
{
    if (SDL_Window* window = host_window().window.get())
        SDL_SetWindowInputFocus(window);
}

// [SECTION] Cursor, capture, clipboard

void load_system_cursors()
{
    HostWindow& state = host_window();
    if (!state.window)
        return;
    // Shapes the platform lacks borrow the nearest it has.
    constexpr SDL_SystemCursor SYSTEM_CURSORS[CURSOR_SHAPE_COUNT] = {
        SDL_SYSTEM_CURSOR_ARROW,     // Arrow
        SDL_SYSTEM_CURSOR_ARROW,     // None (hidden instead)
        SDL_SYSTEM_CURSOR_CROSSHAIR, // Cross
        SDL_SYSTEM_CURSOR_IBEAM,     // IBeam
        SDL_SYSTEM_CURSOR_SIZENESW,  // SizeNESW
        SDL_SYSTEM_CURSOR_SIZENS,    // SizeNS
        SDL_SYSTEM_CURSOR_SIZENWSE,  // SizeNWSE
        SDL_SYSTEM_CURSOR_SIZEWE,    // SizeWE
        SDL_SYSTEM_CURSOR_ARROW,     // UpArrow
        SDL_SYSTEM_CURSOR_WAIT,      // Wait
        SDL_SYSTEM_CURSOR_HAND,      // Hand
        SDL_SYSTEM_CURSOR_NO,        // No
        SDL_SYSTEM_CURSOR_WAITARROW, // AppStarting
        SDL_SYSTEM_CURSOR_ARROW,     // Help
        SDL_SYSTEM_CURSOR_SIZEALL,   // SizeAll
    };
    for (size_t i = 0; i < CURSOR_SHAPE_COUNT; ++i) {
        if (!state.cursors[i])
            state.cursors[i].reset(SDL_CreateSystemCursor(SYSTEM_CURSORS[i]));
    }
}

void set_cursor(CursorShape shape)
{
    HostWindow& state = host_window();
    if (shape == state.cursor)
        return;
    state.cursor = shape;
    if (!state.window)
        return;
    if (shape == CursorShape::None) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (SDL_Cursor* cursor = state.cursors[static_cast<size_t>(shape)].get())
        SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

CursorShape current_cursor() { return host_window().cursor; }

void capture_mouse(bool on)
{
    HostWindow& state = host_window();
    if (state.captured == on)
        return;
    state.captured = on;
    // Refused without the input focus (and always offscreen); the request still stands.
    if (state.window)
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool is_mouse_captured() { return host_window().captured; }

void warp_mouse(int32_t x, int32_t y)
{
    if (SDL_Window* window = host_window().window.get())
        SDL_WarpMouseInWindow(window, x, y);
}

ScreenPoint desktop_mouse()
{
    ScreenPoint point;
    if (is_video_started())
        SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
}

void warp_desktop_mouse(int32_t x, int32_t y)
{
    if (is_video_started())
        SDL_WarpMouseGlobal(x, y);
}

bool clipboard_has_text() { return is_video_started() && SDL_HasClipboardText() == SDL_TRUE; }
bool is_num_lock_on() { return (SDL_GetModState() & KMOD_NUM) != 0; }

std::string clipboard_text()
{
    if (!is_video_started())
        return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

Result<void> set_clipboard_text(std::string_view text)
{
    if (!is_video_started())
        return Error("clipboard: video not started");
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        return Error(std::string("clipboard: ") + SDL_GetError());
    return {};
}

// [SECTION] Event translation

namespace {

bool is_our_window(uint32_t window_id)
{
    SDL_Window* window = host_window().window.get();
    if (window == nullptr)
        return false;
    // Events the platform raises for no particular window still concern the only one.
    return window_id == 0 || window_id == SDL_GetWindowID(window);
}

uint32_t mouse_key_flags(const HostWindow& state)
{
    uint32_t flags = state.buttons_held;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// The character a key types by itself, as Windows types it: 0 for none.
uint32_t control_character(uint8_t virtual_key, bool ctrl, bool alt)
{
    switch (virtual_key) {
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? 0 : 0x09;
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
    }
    if (ctrl && !alt && virtual_key >= 'A' && virtual_key <= 'Z')
        return virtual_key - 'A' + 1u;
    return 0;
}

void translate_key(HostWindow& state, const SDL_KeyboardEvent& event)
{
    const SDL_Keysym& keysym = event.keysym;
    const KeyCode key = key_from_sdl(keysym.scancode, keysym.sym, (keysym.mod & KMOD_NUM) != 0);
    state.key_mods = keysym.mod;
    if (key.virtual_key == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const uint8_t generic = generic_virtual_key(key.virtual_key);
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
    // System keys: Alt held (or Alt itself) without Ctrl, and F10.
    const bool system = ((alt || generic == VK_MENU) && !ctrl) || key.virtual_key == VK_F10;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post_message(message, generic, key_message_lparam(key, event.repeat != 0, system && alt, !down));
    if (!down)
        return;
    if (system) {
        // Alt+Enter is the one system character the window acts on.
        if (key.virtual_key == VK_RETURN)
            post_message(WM_SYSCHAR, 0x0D, key_message_lparam(key, event.repeat != 0, alt, false));
        return;
    }
    if (uint32_t character = control_character(key.virtual_key, ctrl, alt))
        post_message(WM_CHAR, character, key_message_lparam(key, event.repeat != 0, false, false));
}

// Decodes one UTF-8 sequence at text[i]; 0xFFFD for a broken one.
uint32_t next_code_point(const char* text, size_t& i)
{
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t first = byte(i++);
    if (first < 0x80)
        return first;
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    uint32_t code = first & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}

void translate_text(const HostWindow& state, const SDL_TextInputEvent& event)
{
    // Ctrl or left-Alt combinations type no text on Windows (the key path gave control characters).
    const bool ctrl = (state.key_mods & KMOD_CTRL) != 0;
    const bool alt = (state.key_mods & KMOD_ALT) != 0;
    if ((ctrl && !alt) || ((state.key_mods & KMOD_LALT) != 0 && !ctrl))
        return;
    size_t i = 0;
    while (i < sizeof event.text && event.text[i] != '\0') {
        const uint32_t code = next_code_point(event.text, i);
        if (code < 0x20 || code == 0x7F)
            continue;
        post_message(WM_CHAR, code, 1);
    }
}

uint32_t button_flag(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_X1: return MK_XBUTTON1;
    case SDL_BUTTON_X2: return MK_XBUTTON2;
    default: return 0;
    }
}

void translate_button(HostWindow& state, const SDL_MouseButtonEvent& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const uint32_t flag = button_flag(event.button);
    if (flag == 0)
        return;
    if (down)
        state.buttons_held |= flag;
    else
        state.buttons_held &= ~flag;
    uint32_t message = 0;
    uint32_t xbutton = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    default:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        xbutton = event.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
        break;
    }
    post_message(message, mouse_key_flags(state) | (xbutton << 16), pack_point(event.x, event.y));
}

void translate_wheel(const HostWindow& state, const SDL_MouseWheelEvent& event)
{
    // A sideways-only scroll is another message, which the window does not take.
    if (event.preciseY == 0.0f)
        return;
    const long delta = std::clamp(std::lround(event.preciseY * WHEEL_DELTA), -32768L, 32767L);
    int x = 0, y = 0;
    SDL_GetWindowPosition(state.window.get(), &x, &y);
    // The wheel message carries screen coordinates.
    post_message(WM_MOUSEWHEEL, mouse_key_flags(state) | ((static_cast<uint32_t>(delta) & 0xFFFF) << 16),
        pack_point(x + event.mouseX, y + event.mouseY));
}

uint32_t current_size_kind(SDL_Window* window)
{
    const uint32_t flags = SDL_GetWindowFlags(window);
    if (flags & SDL_WINDOW_MINIMIZED)
        return SIZE_MINIMIZED;
    if (flags & SDL_WINDOW_MAXIMIZED)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

void post_size(uint32_t kind)
{
    const ClientSize size = kind == SIZE_MINIMIZED ? ClientSize {} : window_client_size();
    post_message(WM_SIZE, kind, pack_point(size.width, size.height));
}

void translate_window_event(HostWindow& state, const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_RESIZED:
        // A resize from outside (the user or the window manager) is a drag until it settles.
        if (!state.in_size_move) {
            state.in_size_move = true;
            post_message(WM_ENTERSIZEMOVE, 0, 0);
        }
        post_message(WM_SIZING, 0, 0);
        state.last_resize_us = clock().now_us();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        post_size(current_size_kind(state.window.get()));
        break;
    case SDL_WINDOWEVENT_MINIMIZED: post_size(SIZE_MINIMIZED); break;
    case SDL_WINDOWEVENT_MAXIMIZED: post_size(SIZE_MAXIMIZED); break;
    case SDL_WINDOWEVENT_RESTORED: post_size(SIZE_RESTORED); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        post_message(WM_ACTIVATEAPP, 1, 0);
        post_message(WM_NCACTIVATE, 1, 0);
        post_message(WM_ACTIVATE, WA_ACTIVE, 0);
        post_message(WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The window taking over belongs to another program and cannot be named: lParam 0.
        post_message(WM_NCACTIVATE, 0, 0);
        post_message(WM_ACTIVATE, WA_INACTIVE, 0);
        post_message(WM_ACTIVATEAPP, 0, 0);
        post_message(WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE: post_message(WM_CLOSE, 0, 0); break;
    default: break;
    }
}

void translate_event(HostWindow& state, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: post_message(WM_CLOSE, 0, 0); return;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED: post_message(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0); return;
    case SDL_WINDOWEVENT:
        if (is_our_window(event.window.windowID))
            translate_window_event(state, event.window);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (is_our_window(event.key.windowID))
            translate_key(state, event.key);
        return;
    case SDL_TEXTINPUT:
        if (is_our_window(event.text.windowID))
            translate_text(state, event.text);
        return;
    case SDL_MOUSEMOTION:
        if (!is_our_window(event.motion.windowID))
            return;
        // Windows asks for the cursor before every move over the client area.
        post_message(WM_SETCURSOR, 1, static_cast<int64_t>(HTCLIENT | (static_cast<uint32_t>(WM_MOUSEMOVE) << 16)));
        post_message(WM_MOUSEMOVE, mouse_key_flags(state), pack_point(event.motion.x, event.motion.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (is_our_window(event.button.windowID))
            translate_button(state, event.button);
        return;
    case SDL_MOUSEWHEEL:
        if (is_our_window(event.wheel.windowID))
            translate_wheel(state, event.wheel);
        return;
    default: return;
    }
}

}

// [SECTION] Pump

void pump_window_events()
{
    if (take_close_request())
        post_message(WM_CLOSE, 0, 0);
    HostWindow& state = host_window();
    if (!state.video_started)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        translate_event(state, event);
    // A window destroyed from outside asks to close, as its close button would.
    if (is_window_lost() && !state.is_loss_reported) {
        state.is_loss_reported = true;
        post_message(WM_CLOSE, 0, 0);
    }
    if (state.in_size_move && clock().now_us() - state.last_resize_us >= SIZE_MOVE_SETTLE_US) {
        state.in_size_move = false;
        post_message(WM_EXITSIZEMOVE, 0, 0);
    }
}

}
