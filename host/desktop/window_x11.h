#pragma once
// X11 only, for host/desktop/window.cpp: another client may destroy our window
// (`xdotool windowclose`, a misbehaving window manager). The X errors our
// later requests on it raise would end the process through Xlib's default
// handler; they are absorbed instead and the loss is reported, so the
// program can shut down as after a close request. Elsewhere these do nothing.

#include <cstdint>

namespace host::detail {

// Watches the video system's window with this id; one window at a time.
void watch_x11_window(uint32_t window_id);
// After our own destruction of the window: its errors were expected.
void unwatch_x11_window();
// The watched window was destroyed by someone else.
bool is_x11_window_lost();
// The watched window's X11 id; 0 when none is watched.
unsigned long x11_window_id();

}
