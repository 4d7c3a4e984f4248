// The start-up's native library steps, and the remote notices' least
// stand-in: one debug line.

#include "app/core/main/stand_ins.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_DECLARE_SCRIPT(file_dropper_init);
VSL_DECLARE_SCRIPT(gamepad_force_focus);

namespace {

void skipped(const char* what) { vsl::show_debug_message(std::string("start-up: ") + what); }

}  // namespace

namespace stand_in {

void fetch_remote_notices(ZBObjectBase*) { skipped("remote notices are not fetched yet"); }

void native_hooks() {
    if (!vsl::is_available(vsl::link_window_handle)) return skipped("no window handle yet; no drop or gamepad hooks");
    vsl::run_script(vsl_Script_file_dropper_init);
    vsl::run_script(vsl_Script_gamepad_force_focus);
}

void native_tray_icon() {
    // Without a window (no display) the library has nothing to hide or raise.
    if (vsl::is_available(vsl::link_window_handle)) vsl::call_library("set_HWND", {vsl::window_handle()});
    vsl::call_library("ShowIcon", {});
}

}  // namespace stand_in
