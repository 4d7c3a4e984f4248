// Window hand-over, hiding and raising. A handle is compared with SDL's own
// windows before use, so a stale or foreign handle is refused, never read.
// Once the program has handed its window over, closing that window is not
// done here: it becomes a close request (Social event, Type 4) and the
// program decides whether to hide or to quit.
#include "native/window.h"

#include "native/exports.h"
#include "native/runner.h"

#include <SDL.h>

namespace dllext {

namespace {

// SDL numbers its windows from 1; the program has only a few.
constexpr Uint32 WINDOW_ID_SCAN = 64;

SDL_Window* g_window = nullptr;

constexpr double CLOSE_REQUEST_TYPE = 4;

// On the thread that pumps SDL's events (the main thread). The quit SDL adds
// when its last window closes is the same request, so it is dropped too.
int close_requests(void*, SDL_Event* event) {
    if (g_window == nullptr) return 1;
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE &&
        event->window.windowID == SDL_GetWindowID(g_window)) {
        const EventPair pairs[] = {{"Type", CLOSE_REQUEST_TYPE, nullptr}};
        post_event(EVENT_SOCIAL, pairs, 1);
        return 0;
    }
    return event->type == SDL_QUIT ? 0 : 1;
}

bool is_known_window(SDL_Window* window) {
    if (window == nullptr) return false;
    for (Uint32 id = 1; id <= WINDOW_ID_SCAN; ++id)
        if (SDL_GetWindowFromID(id) == window) return true;
    return false;
}

}  // namespace

SDL_Window* window_from_handle(const void* handle) {
    auto* window = static_cast<SDL_Window*>(const_cast<void*>(handle));
    return is_known_window(window) ? window : nullptr;
}

SDL_Window* main_window() {
    if (is_known_window(g_window)) return g_window;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    for (Uint32 id = 1; id <= WINDOW_ID_SCAN; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

}  // namespace dllext

using namespace dllext;

double set_HWND(const char* handle) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    g_window = window_from_handle(handle);
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    if (g_window != nullptr && (SDL_GetEventFilter(&filter, &data) == SDL_FALSE || filter != close_requests))
        SDL_SetEventFilter(close_requests, nullptr);
    return g_window != nullptr ? 1 : 0;
}

// 0 hides the main window, anything else shows it again.
double window_hide(double visible) {
    SDL_Window* window = main_window();
    if (window == nullptr) return 0;
    if (visible != 0) SDL_ShowWindow(window);
    else SDL_HideWindow(window);
    return 1;
}

double window_top(const char* handle) {
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? window_from_handle(handle) : nullptr;
    if (window == nullptr) window = main_window();
    if (window == nullptr) return 0;
    SDL_RaiseWindow(window);
    return 1;
}
