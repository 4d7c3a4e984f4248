#include "engine/Files/Graphics/Graphics_Window.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_ArgCount.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics_API/Graphics_DisplayChange.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_RunSteps.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/window.h"

#include <algorithm>
#include <vector>

// [SECTION] Cursor
// [SECTION] Position and size
// [SECTION] Built-ins
// [SECTION] Registration

namespace {

constexpr int32_t DISPLAY_RESET_FRAMES = 10;

int32_t g_cursorNumber = 0;

#define WINDOW_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define NEED(n) BUILTIN_NEED_ARGS(n, "window");

double R(const RValue* args, int i)
{
    return ArgReal(args, i);
}
int32_t I(const RValue* args, int i) { return ArgInt32(args, i); }

// A rebuild due this frame, or one further away than ours, is left alone.
void arm_display_reset()
{
    if (DisplayResetCountdown != 1 && DisplayResetCountdown <= DISPLAY_RESET_FRAMES)
        DisplayResetCountdown = DISPLAY_RESET_FRAMES;
}

void set_size(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return;
    SetPendingDisplaySize(w, h);
    const host::ClientSize now = host::window_client_size();
    if (now.width == w && now.height == h)
        return;
    if (IsWindowFullscreen())
        return;
    arm_display_reset();
}

void set_limits(int which, int32_t value)
{
    MainWindowState& w = GetMainWindowState();
    int32_t limits[4] = { w.minWidth, w.minHeight, w.maxWidth, w.maxHeight };
    limits[which] = value;
    SetWindowSizeLimits(limits[0], limits[1], limits[2], limits[3]);
}

void apply_option_cursor() { SetWindowCursor(OptionShowCursor() == 1 ? 0 : -1); }

} // namespace

// [SECTION] Cursor

int32_t WindowCursorIndex(int32_t n)
{
    switch (n) {
    case 0:
    case -2: return 0;
    case -1:
    case -5: return 1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12:
    case -21: return 10;
    case -19: return 12;
    case -22: return 14;
    default: return n >= -18 && n <= -13 ? 11 : -1;
    }
}

void SetWindowCursor(int32_t number)
{
    g_cursorNumber = number;
    const int32_t index = WindowCursorIndex(number);
    if (index < 0)
        return;
    MainWindowState& w = GetMainWindowState();
    w.currentCursor = WindowCursorTable[static_cast<size_t>(index)];
    // With the option off no cursor is ever shown.
    host::set_cursor(OptionShowCursor() == 1 ? w.currentCursor : host::CursorShape::None);
}

int32_t GetWindowCursor() { return g_cursorNumber; }

VisibleRect VisiblePartOnDisplay(double x1, double y1, double x2, double y2, int32_t left, int32_t top, int32_t right,
    int32_t bottom)
{
    VisibleRect out { { 0, 0, 0, 0 }, { double(left), double(top), double(right), double(bottom) } };
    if (x2 > left && x1 < right && y2 > top && y1 < bottom) {
        out.part[0] = std::max(x1, double(left));
        out.part[1] = std::max(y1, double(top));
        out.part[2] = std::min(x2, double(right));
        out.part[3] = std::min(y2, double(bottom));
    }
    return out;
}

// [SECTION] Built-ins

WINDOW_BUILTIN(window_set_caption)
{
    NEED(1)
    const char* text = ArgString(args, 0);
    SetWindowCaption(text != nullptr ? text : "", true);
}
WINDOW_BUILTIN(window_get_caption)
{
    NEED(0)
    SetStringValue(&result, WindowCaption());
}
WINDOW_BUILTIN(window_set_cursor)
{
    NEED(1)
    SetWindowCursor(I(args, 0));
}
WINDOW_BUILTIN(window_get_cursor)
{
    NEED(0)
    result = MakeReal(GetWindowCursor());
}
WINDOW_BUILTIN(window_set_colour)
{
    NEED(1)
    SetWindowColour(static_cast<uint32_t>(I(args, 0)));
}
WINDOW_BUILTIN(window_get_colour)
{
    NEED(0)
    result = MakeReal(GetWindowColour() & 0xFFFFFF);
}
WINDOW_BUILTIN(window_set_min_width)
{
    NEED(1)
    set_limits(0, I(args, 0));
}
WINDOW_BUILTIN(window_set_min_height)
{
    NEED(1)
    set_limits(1, I(args, 0));
}
WINDOW_BUILTIN(window_set_max_width)
{
    NEED(1)
    set_limits(2, I(args, 0));
}
WINDOW_BUILTIN(window_set_max_height)
{
    NEED(1)
    set_limits(3, I(args, 0));
}

// [SECTION] Position and size

// The client area's corner goes to (x, y); the platform adds the frame.
WINDOW_BUILTIN(window_set_position)
{
    NEED(2)
    if (IsWindowFullscreen())
        return;
    host::set_window_position(I(args, 0), I(args, 1));
}
WINDOW_BUILTIN(window_set_size)
{
    NEED(2)
    set_size(I(args, 0), I(args, 1));
}
WINDOW_BUILTIN(window_set_rectangle)
{
    NEED(4)
    if (!IsWindowFullscreen())
        host::set_window_position(I(args, 0), I(args, 1));
    set_size(I(args, 2), I(args, 3));
}
// The outer rectangle is centred on the first display.
WINDOW_BUILTIN(window_center)
{
    NEED(0)
    if (IsWindowFullscreen())
        return;
    const host::ScreenRect screen = host::screen_rect();
    const host::ClientSize client = host::window_client_size();
    const host::FrameMetrics frame = host::frame_metrics();
    const int32_t outerWidth = client.width + 2 * frame.sizing_frame;
    const int32_t outerHeight = client.height + frame.caption_height + 2 * frame.sizing_frame;
    const int32_t x = screen.x + (screen.width - outerWidth) / 2;
    const int32_t y = screen.y + (screen.height - outerHeight) / 2;
    host::set_window_position(x + frame.sizing_frame, y + frame.caption_height + frame.sizing_frame);
}
WINDOW_BUILTIN(window_get_x)
{
    NEED(0)
    result = MakeReal(host::window_position().x);
}
WINDOW_BUILTIN(window_get_y)
{
    NEED(0)
    result = MakeReal(host::window_position().y);
}
WINDOW_BUILTIN(window_get_width)
{
    NEED(0)
    result = MakeReal(host::window_client_size().width);
}
WINDOW_BUILTIN(window_get_height)
{
    NEED(0)
    result = MakeReal(host::window_client_size().height);
}
WINDOW_BUILTIN(window_set_fullscreen)
{
    NEED(1)
    RequestFullscreen(ArgBool(args, 0));
}
WINDOW_BUILTIN(window_get_fullscreen)
{
    NEED(0)
    result = MakeReal(IsWindowFullscreen() ? 1 : 0);
}
WINDOW_BUILTIN(window_get_visible)
{
    NEED(0)
    result = MakeReal(1);
}
WINDOW_BUILTIN(window_mouse_get_x)
{
    NEED(0)
    result = MakeReal(GetMainWindowState().mouseX);
}
WINDOW_BUILTIN(window_mouse_get_y)
{
    NEED(0)
    result = MakeReal(GetMainWindowState().mouseY);
}
// Only while the window has the focus: the pointer is not taken from
// another program.
WINDOW_BUILTIN(window_mouse_set)
{
    NEED(2)
    if (WindowHasFocus)
        host::warp_mouse(I(args, 0), I(args, 1));
}
WINDOW_BUILTIN(window_get_visible_rects)
{
    NEED(4)
    const std::vector<host::ScreenRect> displays = host::display_rects();
    RefDynamicArrayOfRValue* array = SetArrayValue(&result, static_cast<int32_t>(displays.size() * 8));
    int32_t i = 0;
    for (const host::ScreenRect& d : displays) {
        const VisibleRect r = VisiblePartOnDisplay(R(args, 0), R(args, 1), R(args, 2), R(args, 3), d.x, d.y,
            d.x + d.width, d.y + d.height);
        for (double v : r.part)
            *ArrayElementAddr(array, i++) = MakeReal(v);
        for (double v : r.display)
            *ArrayElementAddr(array, i++) = MakeReal(v);
    }
}
void F_window_no_effect(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_window_get_zero(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(0); }

// [SECTION] Registration

namespace {

void RegisterWindowBuiltins(BuiltinRegistrar reg)
{
    static const BuiltinRow ROWS[] = {
        { "window_set_caption", F_window_set_caption, 1 },
        { "window_get_caption", F_window_get_caption, 0 },
        { "window_set_cursor", F_window_set_cursor, 1 },
        { "window_get_cursor", F_window_get_cursor, 0 },
        { "window_set_colour", F_window_set_colour, 1 },
        { "window_set_color", F_window_set_colour, 1 },
        { "window_get_colour", F_window_get_colour, 0 },
        { "window_get_color", F_window_get_colour, 0 },
        { "window_set_min_width", F_window_set_min_width, 1 },
        { "window_set_min_height", F_window_set_min_height, 1 },
        { "window_set_max_width", F_window_set_max_width, 1 },
        { "window_set_max_height", F_window_set_max_height, 1 },
        { "window_set_position", F_window_set_position, 2 },
        { "window_set_size", F_window_set_size, 2 },
        { "window_set_rectangle", F_window_set_rectangle, 4 },
        { "window_center", F_window_center, 0 },
        { "window_get_x", F_window_get_x, 0 },
        { "window_get_y", F_window_get_y, 0 },
        { "window_get_width", F_window_get_width, 0 },
        { "window_get_height", F_window_get_height, 0 },
        { "window_set_fullscreen", F_window_set_fullscreen, 1 },
        { "window_get_fullscreen", F_window_get_fullscreen, 0 },
        { "window_get_visible", F_window_get_visible, 0 },
        { "window_mouse_get_x", F_window_mouse_get_x, 0 },
        { "window_mouse_get_y", F_window_mouse_get_y, 0 },
        { "window_mouse_set", F_window_mouse_set, 2 },
        { "window_get_visible_rects", F_window_get_visible_rects, 4 },
        { "window_set_visible", F_window_no_effect, 1 },
        { "window_set_showborder", F_window_no_effect, 1 },
        { "window_set_showicons", F_window_no_effect, 1 },
        { "window_set_stayontop", F_window_no_effect, 1 },
        { "window_set_sizeable", F_window_no_effect, 1 },
        { "window_default", F_window_no_effect, 0 },
        { "window_view_mouse_set", F_window_no_effect, 3 },
        { "window_views_mouse_set", F_window_no_effect, 2 },
        { "window_get_showborder", F_window_get_zero, 0 },
        { "window_get_showicons", F_window_get_zero, 0 },
        { "window_get_stayontop", F_window_get_zero, 0 },
        { "window_get_sizeable", F_window_get_zero, 0 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

const BuiltinArea WINDOW_AREA(RegisterWindowBuiltins);
const RunStepAction APPLY_OPTION_CURSOR(RunStep::ApplyOptionCursor, apply_option_cursor);

} // namespace
