// Mouse simulation on the whole desktop, through the host's desktop input
// layer, and gamepad focus: whether the program reads its game controllers
// while another window is active.
#include "native/exports.h"

#include "host/desktop/global_input.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The button numbers of the mouse simulation: 1 left, 2 right, 3 middle,
// 4 back, 5 forward. Any other number names no button.
bool mouse_button(double number, host::MouseButton& out) {
    constexpr host::MouseButton BUTTONS[] = {host::MouseButton::Left, host::MouseButton::Right,
                                             host::MouseButton::Middle, host::MouseButton::X1,
                                             host::MouseButton::X2};
    if (!(number >= 1 && number < 6)) return false;
    out = BUTTONS[static_cast<int>(number) - 1];
    return true;
}

// A desktop coordinate from a script number: rounded, kept inside int32.
int32_t coordinate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double LIMIT = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lround(std::fmax(-LIMIT, std::fmin(LIMIT, value))));
}

}  // namespace

// Each answers 1 when the desktop took the input, 0 when there is no
// desktop to reach (the input layer says so once) or no such button.
double Mouse_Moveto(double x, double y) {
    host::GlobalInput& input = host::global_input();
    if (!input.is_available()) return 0;
    input.move_mouse(coordinate(x), coordinate(y));
    return 1;
}

double Mouse_Press(double button) {
    host::MouseButton which{};
    host::GlobalInput& input = host::global_input();
    if (!mouse_button(button, which) || !input.is_available()) return 0;
    input.press_mouse(which);
    return 1;
}

double Mouse_Release(double button) {
    host::MouseButton which{};
    host::GlobalInput& input = host::global_input();
    if (!mouse_button(button, which) || !input.is_available()) return 0;
    input.release_mouse(which);
    return 1;
}

// The block: the window handle (8 bytes), 1 when a flag follows, the flag.
// Without a flag the controllers are read in the background. The setting
// is the video system's, shared with the program in this process; the
// handle is not needed for it.
double gamepad_force_focus_raw(const char* block, double length) {
    constexpr int HANDLE_BYTES = 8;
    if (block == nullptr || !(length >= HANDLE_BYTES + 1)) return 0;
    uint8_t hasFlag = 0;
    std::memcpy(&hasFlag, block + HANDLE_BYTES, 1);
    bool background = true;
    if (hasFlag == 1) {
        if (!(length >= HANDLE_BYTES + 2)) return 0;
        uint8_t flag = 0;
        std::memcpy(&flag, block + HANDLE_BYTES + 1, 1);
        background = flag != 0;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, background ? "1" : "0");
    return 1;
}

void dllext_use_desktop_input(void* input) { host::set_global_input(static_cast<host::GlobalInput*>(input)); }
