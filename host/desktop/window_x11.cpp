#include "host/desktop/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

namespace host::detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

XErrorHandler s_previous_handler = nullptr;
Display* s_display = nullptr;
// Xlib calls the handler on whichever thread made the failing request.
std::atomic<unsigned long> s_window { 0 };
std::atomic<bool> s_lost { false };

bool is_about_watched_window(unsigned long resource)
{
    const unsigned long window = s_window.load();
    return window != 0 && resource == window;
}

int on_x_error(Display* display, XErrorEvent* error)
{
    if ((error->error_code == BadWindow || error->error_code == BadDrawable)
        && is_about_watched_window(error->resourceid)) {
        s_lost.store(true);
        return 0;
    }
    // A graphics context made for the window once it was gone was never
    // made; using or freeing it fails too. Errors come in request order, so
    // the window's own error has been seen first.
    if (error->error_code == BadGC && s_lost.load() && s_window.load() != 0)
        return 0;
    return s_previous_handler ? s_previous_handler(display, error) : 0;
}

// Sees every X event the video system reads, before it is queued.
int on_event(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr || event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && is_about_watched_window(x.xdestroywindow.window))
        s_lost.store(true);
    return 1;
}

}

void watch_x11_window(uint32_t window_id)
{
    unwatch_x11_window();
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // The video system puts its own handler in at start; ours goes in front of it.
    const XErrorHandler previous = XSetErrorHandler(on_x_error);
    if (previous != on_x_error)
        s_previous_handler = previous;
    s_lost.store(false);
    s_display = info.info.x11.display;
    s_window.store(info.info.x11.window);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(on_event, nullptr);
}

void unwatch_x11_window()
{
    if (s_window.load() == 0)
        return;
    // Tearing down a window that is already gone fails on the server; those
    // errors come back with the next round trip, which must happen while
    // they are still recognised as ours.
    if (s_lost.load())
        XSync(s_display, False);
    s_window.store(0);
    s_display = nullptr;
    SDL_DelEventWatch(on_event, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    s_lost.store(false);
}

bool is_x11_window_lost() { return s_lost.load(); }

unsigned long x11_window_id() { return s_window.load(); }

#else

void watch_x11_window(uint32_t) { }
void unwatch_x11_window() { }
bool is_x11_window_lost() { return false; }
unsigned long x11_window_id() { return 0; }

#endif

}
