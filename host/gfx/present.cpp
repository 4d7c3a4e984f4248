#include "host/gfx/present.h"

#include "host/desktop/window.h"

#include <SDL.h>

#include <cstring>

namespace host::gfx {

namespace {

// Window ids are small counters, one per window made since video started.
constexpr uint32_t MAX_WINDOW_ID_SCAN = 4096;

// TODO(lead): host/desktop/window.h could hand out its window for presenting; until
// then the one window is found among the video system's windows by id.
SDL_Window* find_host_window(uint32_t hint)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    if (hint != 0) {
        if (SDL_Window* window = SDL_GetWindowFromID(hint))
            return window;
    }
    for (uint32_t id = 1; id <= MAX_WINDOW_ID_SCAN; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    }
    return nullptr;
}

bool is_offscreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

// Events after which the window's pixels must be given again, though the
// frame did not change: the system may have dropped what it showed.
bool needs_repaint(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
    default: return false;
    }
}

}

struct PresenterState {
    uint32_t window_id = 0;
    bool is_windowless = false;
    bool is_watching = false;
    bool needs_copy = true;      // the window must be given the frame even if unchanged
    uint64_t shown_serial = 0;   // content now in the window; 0: none known
    SDL_Surface* shown_surface = nullptr; // the window surface it went to (compared only)
    uint64_t shown = 0;
    uint64_t presented = 0;

    // Runs on the thread that pumps events, the main thread, as presenting does.
    static int on_event(void* state, SDL_Event* event)
    {
        auto& s = *static_cast<PresenterState*>(state);
        if (event->type == SDL_WINDOWEVENT && event->window.windowID == s.window_id && needs_repaint(event->window))
            s.needs_copy = true;
        return 1;
    }

    void watch(SDL_Window* window)
    {
        window_id = SDL_GetWindowID(window);
        if (!is_watching)
            SDL_AddEventWatch(&PresenterState::on_event, this);
        is_watching = true;
    }

    // The window surface belongs to the window; nothing of ours needs freeing
    // but the event watch.
    void release()
    {
        if (is_watching && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_DelEventWatch(&PresenterState::on_event, this);
        is_watching = false;
        window_id = 0;
        is_windowless = false;
        needs_copy = true;
        shown_serial = 0;
        shown_surface = nullptr;
    }
};

Presenter::Presenter()
    : m_state(std::make_unique<PresenterState>())
{
}

Presenter::~Presenter() { m_state->release(); }

uint64_t Presenter::frames_shown() const { return m_state->shown; }

uint64_t Presenter::frames_presented() const { return m_state->presented; }

Result<void> Presenter::present_to_window(const FrameView& frame, int32_t)
{
    PresenterState& s = *m_state;
    ++s.presented;
    if (frame.pixels == nullptr || frame.width < 1 || frame.height < 1)
        return Error("empty frame");
    SDL_Window* window = host::is_window_lost() ? nullptr : find_host_window(s.window_id);
    if (window == nullptr) {
        s.release();
        return {};
    }
    if (SDL_GetWindowID(window) != s.window_id) {
        s.release();
        // The offscreen window is seen by no one (unless it saves its frames).
        s.is_windowless = is_offscreen() && !SDL_GetHintBoolean("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", SDL_FALSE);
        // The window surface is plain memory the video system copies to the
        // screen (shared memory on X11). Left to itself SDL backs it with a
        // GPU renderer, whose driver costs threads and memory for nothing
        // here: our frame is finished when it arrives.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.watch(window);
    }
    if (s.is_windowless) {
        ++s.shown;
        return {};
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr)
        return Error(std::string("no surface for the window: ") + SDL_GetError());
    // An idle program shows the same frame again and again: the window keeps it.
    if (!s.needs_copy && target == s.shown_surface && frame.content_serial != 0 && frame.content_serial == s.shown_serial)
        return {};
    // ABGR8888 is bytes R, G, B, A in memory on little-endian machines.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels), frame.width,
        frame.height, 32, static_cast<int>(frame.row_pitch), SDL_PIXELFORMAT_ABGR8888);
    if (source == nullptr)
        return Error(std::string("frame wrap failed: ") + SDL_GetError());
    // A copy of the pixels, alpha included, not a blend over the old ones.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool is_same_size = frame.width == target->w && frame.height == target->h;
    // Stretched to the client area, nearest texel, as a window shows a back buffer of another size.
    const int copied = is_same_size ? SDL_BlitSurface(source, nullptr, target, nullptr)
                                    : SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    if (copied != 0)
        return Error(std::string("frame copy failed: ") + SDL_GetError());
    s.shown_serial = 0;
    if (SDL_UpdateWindowSurface(window) != 0)
        return Error(std::string("window update failed: ") + SDL_GetError());
    s.shown_serial = frame.content_serial;
    s.shown_surface = target;
    s.needs_copy = false;
    ++s.shown;
    return {};
}

}
