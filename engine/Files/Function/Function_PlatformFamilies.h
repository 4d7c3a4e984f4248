#pragma once
// The small families of the platform group: on-screen virtual keys, and the
// services this platform has no counterpart for (cloud saving, analytics,
// store rating, in-app purchases, other platforms' names), which keep their
// names and answer fixed values. Handlers are named F_<built-in name>.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

void RegisterPlatformFamilyBuiltins(BuiltinRegistrar reg);

// [SECTION] Virtual keys
constexpr int32_t VIRTUAL_KEY_SLOTS = 128;
constexpr uint16_t VIRTUAL_KEY_IN_USE = 1;
constexpr uint16_t VIRTUAL_KEY_VISIBLE = 2;

// A rectangle of the GUI layer that presses a key while touched.
struct VirtualKey {
    uint16_t flags = 0;
    uint16_t slot = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width = 0, height = 0;
    int32_t state[2] = {0, 0};
    int32_t keyCode = 0;
    int32_t button = 0;
};
// The table the input layer hit-tests and draws each frame.
VirtualKey* VirtualKeyTable();
// Every slot free (room end, tests).
void ClearVirtualKeys();

#define PLATFORM_FAMILY(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

PLATFORM_FAMILY(virtual_key_add);
PLATFORM_FAMILY(virtual_key_delete);
PLATFORM_FAMILY(virtual_key_show);
PLATFORM_FAMILY(virtual_key_hide);
PLATFORM_FAMILY(cloud_file_save);
PLATFORM_FAMILY(cloud_string_save);
PLATFORM_FAMILY(cloud_synchronise);
PLATFORM_FAMILY(analytics_event);
PLATFORM_FAMILY(analytics_event_ext);
PLATFORM_FAMILY(shop_leave_rating);
PLATFORM_FAMILY(extension_stubfunc_string);
PLATFORM_FAMILY(iap_activate);

#undef PLATFORM_FAMILY
