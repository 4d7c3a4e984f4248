// Pointer injection and gamepad focus. TODO(input): reach the engine's X11
// input layer once it exists; until then each call fails (0) and the first
// call of each logs one line.
#include "native/exports.h"
#include "native/runner.h"

namespace {

bool g_mouseLogged = false;
bool g_gamepadLogged = false;

double mouse_unavailable() {
    dllext::log_once(g_mouseLogged, "mouse simulation is not available yet");
    return 0;
}

}  // namespace

double Mouse_Moveto(double, double) { return mouse_unavailable(); }
double Mouse_Press(double) { return mouse_unavailable(); }
double Mouse_Release(double) { return mouse_unavailable(); }

double gamepad_force_focus_raw(const char*, double) {
    dllext::log_once(g_gamepadLogged, "gamepad focus is not available yet");
    return 0;
}
