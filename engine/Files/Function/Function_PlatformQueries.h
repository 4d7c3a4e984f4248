#pragma once
// The machine, system and window queries of the platform group, the pause
// event of a deactivated window, and the answers of devices this platform
// does not have (tilt, on-screen keypad, orientation). Handlers are named
// F_<built-in name>.

#include "engine/Files/Code/Code_Builtin.h"

void RegisterPlatformQueryBuiltins(BuiltinRegistrar reg);

// The window lost the activation to another program: the next frame is the
// paused one.
void RegisterPauseEvent();
// Once a frame, after the input state: moves the request into the paused
// frame, then ends it.
void UpdatePauseEvent();
bool IsPauseEventFrame();

// The system's version as scripts see it in os_version (major * 65536 + minor).
double GetOsVersionNumber();

#define PLATFORM_QUERY(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

PLATFORM_QUERY(os_get_info);
PLATFORM_QUERY(os_get_config);
PLATFORM_QUERY(os_is_paused);
PLATFORM_QUERY(window_has_focus);
PLATFORM_QUERY(os_is_network_connected);
PLATFORM_QUERY(display_get_dpi_x);
PLATFORM_QUERY(display_get_dpi_y);

#undef PLATFORM_QUERY
