#pragma once
// The one main window, and the pump that turns the platform's events into
// window messages (host/desktop/message_queue.h) in the shape the engine's window
// procedure reads them. With no display the window is created on an
// offscreen driver: everything works the same, nothing is shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"

namespace host {

// [SECTION] Message parameters

enum SizeKind : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum ActivateKind : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1 };
enum SysCommand : uint32_t { SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100 };
// WM_SETCURSOR: the pointer is over the client area (low word of lParam).
constexpr uint32_t HTCLIENT = 1;
// WM_XBUTTON*: high word of wParam.
constexpr uint32_t XBUTTON1 = 1;
constexpr uint32_t XBUTTON2 = 2;
// WM_DEVICECHANGE wParam: the set of devices changed.
constexpr uint32_t DBT_DEVNODES_CHANGED = 7;
// Buttons and keys held, in the low word of wParam of mouse messages.
enum MouseKeyFlag : uint32_t {
    MK_LBUTTON = 0x01,
    MK_RBUTTON = 0x02,
    MK_SHIFT = 0x04,
    MK_CONTROL = 0x08,
    MK_MBUTTON = 0x10,
    MK_XBUTTON1 = 0x20,
    MK_XBUTTON2 = 0x40,
};
// One notch of the wheel.
constexpr int32_t WHEEL_DELTA = 120;

// Two signed 16-bit values packed as mouse and size messages carry them.
constexpr int64_t pack_point(int32_t x, int32_t y)
{
    return static_cast<int64_t>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}
constexpr int16_t low_word(int64_t value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr int16_t high_word(int64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// [SECTION] Video and screen

// Starts the platform's video: the system's display, or the offscreen driver
// when there is none (no DISPLAY or WAYLAND_DISPLAY, or the display cannot
// be opened). SDL_VIDEODRIVER, when set, is tried first. Idempotent.
Result<void> start_video();
// Destroys the window and stops video.
void stop_video();
bool is_video_started();
// "x11", "wayland", "offscreen"...; empty before start_video.
std::string video_driver();
bool is_windowless();

struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// The first display. Starts video when needed; zero when it cannot.
ScreenRect screen_rect();
// Every display, in the platform's order; empty when video cannot start.
std::vector<ScreenRect> display_rects();

// The decorations a window manager adds around a client area. Linux cannot
// tell before a window is mapped, so these answer 0 until one has been seen.
struct FrameMetrics {
    int32_t caption_height = 0;
    int32_t sizing_frame = 0;
};
FrameMetrics frame_metrics();

// [SECTION] The window

enum class WindowFrame : uint8_t {
    Fixed,      // caption, system menu, minimise box
    Resizable,  // the full overlapped frame
    Borderless, // a popup: no frame at all
};

struct WindowOptions {
    std::string title;
    int32_t x = 0;
    int32_t y = 0;
    int32_t client_width = 0;
    int32_t client_height = 0;
    WindowFrame frame = WindowFrame::Fixed;
};

// Creates the window hidden (graphics start shows it), installs the event
// pump, and queues the WM_SIZE every new window receives. Starts video when
// needed. One window at a time: an existing one is destroyed first.
Result<void> create_window(const WindowOptions& options);
void destroy_window();
bool has_window();
// The window was destroyed by another program. It stays ours to destroy
// (that is harmless now), but nothing can be shown in it any more; the
// event pump has turned the loss into one WM_CLOSE.
bool is_window_lost();

void show_window();
void minimise_window();
void restore_window();
void set_window_title(std::string_view title);
std::string window_title();
void set_window_fullscreen(bool on);
// Keeps the window's position.
void set_window_client_size(int32_t width, int32_t height);

struct ClientSize {
    int32_t width = 0;
    int32_t height = 0;
};
ClientSize window_client_size();

// The client area's top-left corner on the screen.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};
ScreenPoint window_position();
// Places the client area's top-left corner; the window manager may refuse.
void set_window_position(int32_t x, int32_t y);
// The window as other programs name it: the X11 window id where there is
// one, else an opaque pointer that stays the same while the window lives.
// Null without a window.
void* native_window_handle();

// Client-area limits; 0 leaves that side unlimited.
void set_window_size_limits(int32_t min_width, int32_t min_height, int32_t max_width, int32_t max_height);

// Pixels as 0xAARRGGBB, row by row.
void set_window_icon(const uint32_t* pixels, int32_t width, int32_t height);

// Asks for the keyboard focus; window managers may refuse.
void focus_window();

// [SECTION] Cursor, capture, clipboard

enum class CursorShape : uint8_t {
    Arrow,
    None,
    Cross,
    IBeam,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    UpArrow,
    Wait,
    Hand,
    No,
    AppStarting,
    Help,
    SizeAll,
};
// Creates the system cursors (once per window).
void load_system_cursors();
// None hides the pointer over the window.
void set_cursor(CursorShape shape);
CursorShape current_cursor();

// Mouse messages keep coming while captured, even outside the window.
void capture_mouse(bool on);
bool is_mouse_captured();

// Moves the pointer to a point of the client area.
void warp_mouse(int32_t x, int32_t y);
// The pointer on the desktop, in screen pixels; (0, 0) when video is not
// started.
ScreenPoint desktop_mouse();
// Moves the pointer to a point of the desktop.
void warp_desktop_mouse(int32_t x, int32_t y);
// Num Lock's toggle as the video system last saw it.
bool is_num_lock_on();

// Empty when there is none or video is not started.
std::string clipboard_text();
// Some non-empty text is on the clipboard.
bool clipboard_has_text();
Result<void> set_clipboard_text(std::string_view text);

// [SECTION] Event pump

// Turns a pending close signal (host/signals.h) and the platform's pending
// events into window messages. Safe to call before video starts (signals only).
void pump_window_events();

}
