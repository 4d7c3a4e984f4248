// The display built-ins: the first display's size and refresh rate, the
// pointer on the desktop, and the sleep margin of the frame pacing.
#include "engine/Files/Graphics/Graphics_Display.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_ArgCount.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/window.h"

#define DISPLAY_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define NEED(n) BUILTIN_NEED_ARGS(n, "display");

DISPLAY_BUILTIN(display_get_width)
{
    NEED(0)
    result = MakeReal(host::screen_rect().width);
}
DISPLAY_BUILTIN(display_get_height)
{
    NEED(0)
    result = MakeReal(host::screen_rect().height);
}
DISPLAY_BUILTIN(display_get_frequency)
{
    NEED(0)
    result = MakeReal(DisplayFrequency);
}
DISPLAY_BUILTIN(display_mouse_get_x)
{
    NEED(0)
    result = MakeReal(host::desktop_mouse().x);
}
DISPLAY_BUILTIN(display_mouse_get_y)
{
    NEED(0)
    result = MakeReal(host::desktop_mouse().y);
}
// Only while the program has the keyboard focus: the pointer is the user's.
DISPLAY_BUILTIN(display_mouse_set)
{
    NEED(2)
    if (WindowHasFocus)
        host::warp_desktop_mouse(ArgInt32(args, 0), ArgInt32(args, 1));
}
DISPLAY_BUILTIN(display_set_sleep_margin)
{
    NEED(1)
    SleepMargin = static_cast<uint32_t>(ArgInt32(args, 0));
}
DISPLAY_BUILTIN(display_get_sleep_margin)
{
    NEED(0)
    result = MakeReal(static_cast<int32_t>(SleepMargin));
}
DISPLAY_BUILTIN(display_set_no_effect)
{
    NEED(1)
    result = MakeReal(0);
}

#undef NEED
#undef DISPLAY_BUILTIN

namespace {

void RegisterDisplayBuiltins(BuiltinRegistrar reg)
{
    static const BuiltinRow ROWS[] = {
        { "display_get_width", F_display_get_width, 0 },
        { "display_get_height", F_display_get_height, 0 },
        { "display_get_frequency", F_display_get_frequency, 0 },
        { "display_mouse_get_x", F_display_mouse_get_x, 0 },
        { "display_mouse_get_y", F_display_mouse_get_y, 0 },
        { "display_mouse_set", F_display_mouse_set, 2 },
        { "display_set_windows_alternate_sync", F_display_set_no_effect, 1 },
        { "display_set_ui_visibility", F_display_set_no_effect, 1 },
        { "display_set_sleep_margin", F_display_set_sleep_margin, 1 },
        { "display_get_sleep_margin", F_display_get_sleep_margin, 0 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
const BuiltinArea DISPLAY_AREA(RegisterDisplayBuiltins);

}
