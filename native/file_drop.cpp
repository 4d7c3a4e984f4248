// Files dropped on the main window, each posted as a System event with
// "event_type" "file_drop" and "filename". The wrappers pass little blocks
// of bytes: the window handle (8 bytes), a flag (1 byte) or an effect
// (4 bytes). The effect only changes the cursor on other desktops; it is
// kept and has no use here.
#include "native/exports.h"
#include "native/runner.h"
#include "native/window.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace dllext {

namespace {

std::atomic<bool> g_watching{false};
std::atomic<bool> g_allow{true};
std::atomic<bool> g_defaultAllow{true};
std::atomic<int32_t> g_effect{1};
std::atomic<int32_t> g_defaultEffect{1};

// On the thread that pumps SDL's events (the main thread).
int watch_drops(void*, SDL_Event* event) {
    if (event->type == SDL_DROPBEGIN) {
        g_allow = g_defaultAllow.load();
        g_effect = g_defaultEffect.load();
    } else if (event->type == SDL_DROPFILE && event->drop.file != nullptr && g_allow) {
        const EventPair pairs[] = {{"event_type", 0, "file_drop"}, {"filename", 0, event->drop.file}};
        post_event(EVENT_SYSTEM, pairs, 2);
    }
    return 1;
}

template <typename T>
bool read_block(const char* block, double length, T& out) {
    if (block == nullptr || length < static_cast<double>(sizeof(T))) return false;
    std::memcpy(&out, block, sizeof(T));
    return true;
}

double set_flag(std::atomic<bool>& flag, const char* block, double length) {
    uint8_t value = 0;
    if (!read_block(block, length, value)) return 0;
    flag = value != 0;
    return 1;
}

double set_effect(std::atomic<int32_t>& effect, const char* block, double length) {
    int32_t value = 0;
    if (!read_block(block, length, value)) return 0;
    effect = value;
    return 1;
}

}  // namespace

}  // namespace dllext

using namespace dllext;

double file_dropper_init_raw(const char* block, double length) {
    uint64_t handle = 0;
    if (!read_block(block, length, handle) || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    if (window_from_handle(reinterpret_cast<const void*>(static_cast<uintptr_t>(handle))) == nullptr &&
        main_window() == nullptr)
        return 0;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    if (!g_watching.exchange(true)) SDL_AddEventWatch(watch_drops, nullptr);
    return 1;
}

double file_dropper_set_allow_raw(const char* block, double length) { return set_flag(g_allow, block, length); }
double file_dropper_set_default_allow_raw(const char* block, double length) {
    return set_flag(g_defaultAllow, block, length);
}
double file_dropper_set_effect_raw(const char* block, double length) { return set_effect(g_effect, block, length); }
double file_dropper_set_default_effect_raw(const char* block, double length) {
    return set_effect(g_defaultEffect, block, length);
}
