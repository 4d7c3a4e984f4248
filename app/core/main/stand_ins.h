#pragma once
// The start-up steps that reach the native support library, and the least
// stand-in of the remote notices, which write one debug line.

#include "engine/vsl/vsl.h"

struct ZBObjectBase;

namespace stand_in {

// Update manifest, message of the day and supporters list.
void fetch_remote_notices(ZBObjectBase* main);
// The native support library's window handle and tray icon.
void native_tray_icon();
// file_dropper_init and gamepad_force_focus, which need the window handle.
void native_hooks();

}  // namespace stand_in
