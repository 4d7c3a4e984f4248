#pragma once
// The pointer devices 0 to 9 by number: their buttons, and their positions
// in the window, the room and the GUI layer. Only device 0 is fed by the
// window; the others stay at rest.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// The device's position in room coordinates; 0 outside devices 0 to 9.
int32_t DeviceMouseRoomX(int32_t device);
int32_t DeviceMouseRoomY(int32_t device);

void RegisterDeviceMouseBuiltins(BuiltinRegistrar reg);
