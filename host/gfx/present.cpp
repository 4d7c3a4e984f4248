#include "host/gfx/present.h"

#include <SDL.h>

#include <cstring>

namespace host::gfx {

namespace {

// Window ids are small counters, one per window made since video started.
constexpr uint32_t MAX_WINDOW_ID_SCAN = 4096;

// TODO(lead): host/window.h could hand out its window for presenting; until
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

}

struct PresenterState {
    uint32_t window_id = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t texture_width = 0;
    int32_t texture_height = 0;
    int32_t vsync = -1;
    uint64_t uploaded_serial = 0; // content of the texture; 0: none known
    bool is_windowless = false;
    uint64_t shown = 0;
    uint64_t presented = 0;

    // Freeing a renderer whose window has gone would reach into that window.
    void release()
    {
        SDL_Window* window = window_id != 0 && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(window_id) : nullptr;
        if (window && renderer && SDL_GetRenderer(window) == renderer) {
            if (texture)
                SDL_DestroyTexture(texture);
            SDL_DestroyRenderer(renderer);
        }
        texture = nullptr;
        renderer = nullptr;
        texture_width = 0;
        texture_height = 0;
        vsync = -1;
        uploaded_serial = 0;
        is_windowless = false;
        window_id = 0;
    }
};

Presenter::Presenter()
    : m_state(std::make_unique<PresenterState>())
{
}

Presenter::~Presenter() { m_state->release(); }

uint64_t Presenter::frames_shown() const { return m_state->shown; }

uint64_t Presenter::frames_presented() const { return m_state->presented; }

Result<void> Presenter::present_to_window(const FrameView& frame, int32_t sync_interval)
{
    PresenterState& s = *m_state;
    ++s.presented;
    if (frame.pixels == nullptr || frame.width < 1 || frame.height < 1)
        return Error("empty frame");
    SDL_Window* window = find_host_window(s.window_id);
    if (window == nullptr) {
        s.release();
        return {};
    }
    if (SDL_GetWindowID(window) != s.window_id || SDL_GetRenderer(window) != s.renderer) {
        s.release();
        // The offscreen window is seen by no one (unless it saves its frames):
        // a renderer there would cost two full-frame copies per frame for nothing.
        s.is_windowless = is_offscreen() && !SDL_GetHintBoolean("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", SDL_FALSE);
        if (!s.is_windowless) {
            // Windowless, the software renderer is enough and loads no GL driver;
            // if even that fails there is nothing to show the frame on, which is no failure.
            const bool is_software = is_offscreen();
            if (is_software)
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            s.renderer = SDL_CreateRenderer(window, -1, is_software ? SDL_RENDERER_SOFTWARE : 0);
            if (s.renderer == nullptr && !is_software)
                return Error(std::string("no renderer for the window: ") + SDL_GetError());
        }
        s.window_id = SDL_GetWindowID(window); // not tried again for this window
    }
    if (s.is_windowless) {
        ++s.shown;
        return {};
    }
    if (s.renderer == nullptr)
        return {};
    const int32_t vsync = sync_interval > 0 ? 1 : 0;
    if (vsync != s.vsync) {
        SDL_RenderSetVSync(s.renderer, vsync);
        s.vsync = vsync;
    }
    if (s.texture == nullptr || s.texture_width != frame.width || s.texture_height != frame.height) {
        if (s.texture)
            SDL_DestroyTexture(s.texture);
        // ABGR8888 is bytes R, G, B, A in memory on little-endian machines.
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
            frame.height);
        if (s.texture == nullptr)
            return Error(std::string("no texture for the frame: ") + SDL_GetError());
        s.texture_width = frame.width;
        s.texture_height = frame.height;
        s.uploaded_serial = 0;
    }
    if (frame.content_serial == 0 || frame.content_serial != s.uploaded_serial) {
        s.uploaded_serial = 0;
        if (SDL_UpdateTexture(s.texture, nullptr, frame.pixels, static_cast<int>(frame.row_pitch)) != 0)
            return Error(std::string("frame upload failed: ") + SDL_GetError());
        s.uploaded_serial = frame.content_serial;
    }
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    ++s.shown;
    return {};
}

}
