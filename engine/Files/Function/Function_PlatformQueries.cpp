#include "engine/Files/Function/Function_PlatformQueries.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_RunSteps.h"
#include "engine/Services/Services_Window.h"
#include "host/system_info.h"

#include <string>

// [SECTION] Pause event
// [SECTION] Machine and system
// [SECTION] Devices this platform lacks
// [SECTION] Registration

// [SECTION] Pause event

namespace {

bool g_pauseRequested = false;
bool g_paused = false;

}  // namespace

void RegisterPauseEvent() { g_pauseRequested = true; }

void UpdatePauseEvent() {
    if (g_pauseRequested) {
        g_DebugConsole->Output("Pause event has been registered for this frame\n");
        g_paused = true;
        g_pauseRequested = false;
    } else if (g_paused) {
        g_DebugConsole->Output("Pause event has been unregistered\n");
        g_paused = false;
    }
}

bool IsPauseEventFrame() { return g_paused; }

// The window procedure's name for the same moment.
void SetLostActivationFlag() { RegisterPauseEvent(); }

static const RunStepAction UPDATE_PAUSE_EVENT(RunStep::UpdatePauseEvent, UpdatePauseEvent);

void F_os_is_paused(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(g_paused ? 1.0 : 0.0);
}

void F_window_has_focus(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(WindowHasFocus ? 1.0 : 0.0);
}

// [SECTION] Machine and system

double GetOsVersionNumber() { return host::os_version_number(); }

namespace {

// What the program draws with: its own rasteriser in system memory.
constexpr const char* ADAPTER_DESCRIPTION = "KOVLA software rasteriser";

void add_pointer(int32_t map, const char* key) {
    Value name = Value::string(key);
    RValue none = MakePtr(nullptr);
    DsMapAddDirect(map, &name.raw(), &none);
}

}  // namespace

void F_os_get_info(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const double shared = static_cast<double>(host::physical_memory_bytes());
    const DsMapPair adapter[] = {
        {"video_adapter_description", 0, ADAPTER_DESCRIPTION},
        {"video_adapter_vendorid", 0, nullptr},
        {"video_adapter_deviceid", 0, nullptr},
        {"video_adapter_subsysid", 0, nullptr},
        {"video_adapter_revision", 0, nullptr},
        {"video_adapter_dedicatedvideomemory", 0, nullptr},
        {"video_adapter_dedicatedsystemmemory", 0, nullptr},
        {"video_adapter_sharedsystemmemory", shared, nullptr},
    };
    const int32_t map = CreateDsMapFromPairs(static_cast<int32_t>(std::size(adapter)), adapter);
    // There is no Direct3D device: its three objects are null pointers.
    for (const char* key : {"video_d3d11_device", "video_d3d11_context", "video_d3d11_swapchain"})
        add_pointer(map, key);
    std::string udid = host::machine_identity();
    if (udid.size() > 2047) udid.resize(2047);
    {
        DsLockGuard lock;
        DsMapAddStringLocked(map, "udid", udid.c_str());
        DsMapAddRealLocked(map, "is64bit", 1.0);
    }
    result = MakeReal(map);
}

// The game data names no configuration.
void F_os_get_config(RValue& result, CInstance*, CInstance*, int, RValue*) { SetStringValue(&result, "Default"); }

// The flag, when given, changes nothing.
void F_os_is_network_connected(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) (void)ArgBool(args, 0);
    result = MakeReal(host::is_network_connected() ? 1.0 : 0.0);
}

// The program draws in software and has no screen device context to ask:
// the documented fallback.
void F_display_get_dpi_x(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(96.0); }
void F_display_get_dpi_y(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(96.0); }

// [SECTION] Devices this platform lacks

namespace {

void real_zero(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(0.0); }
void real_one(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(1.0); }
void real_minus_one(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1.0); }

// There is no power-save or orientation service: the arguments are read and
// dropped.
void os_powersave_enable(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)ArgBool(args, 0); }
void os_lock_orientation(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)ArgReal(args, 0);
    result = MakeReal(0.0);
}
void os_set_orientation_lock(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)ArgBool(args, 0);
    (void)ArgBool(args, 1);
    result = MakeReal(0.0);
}

}  // namespace

// [SECTION] Registration

void RegisterPlatformQueryBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"Zubo_GetPlatform", real_zero, 0},
        {"Zubo_GetDevice", real_minus_one, 0},
        {"Zubo_GetCPUDetails", real_zero, 0},
        {"Zubo_GetConfig", F_os_get_config, 0},
        {"Zubo_GetSessionKey", real_zero, 0},
        {"os_get_config", F_os_get_config, 0},
        {"os_get_info", F_os_get_info, 0},
        {"os_request_permission", real_zero, 1},
        {"os_check_permission", real_zero, 1},
        {"code_is_compiled", real_one, 0},
        {"display_get_dpi_x", F_display_get_dpi_x, 0},
        {"display_get_dpi_y", F_display_get_dpi_y, 0},
        {"Zubo_GetTiltX", real_zero, 0},
        {"Zubo_GetTiltY", real_zero, 0},
        {"Zubo_GetTiltZ", real_zero, 0},
        {"Zubo_IsKeypadOpen", real_zero, 0},
        {"device_get_tilt_x", real_zero, 0},
        {"device_get_tilt_y", real_zero, 0},
        {"device_get_tilt_z", real_zero, 0},
        {"device_is_keypad_open", real_zero, 0},
        {"os_is_paused", F_os_is_paused, 0},
        {"window_has_focus", F_window_has_focus, 0},
        {"os_is_network_connected", F_os_is_network_connected, 0},
        {"os_powersave_enable", os_powersave_enable, 1},
        {"os_lock_orientation", os_lock_orientation, 1},
        {"os_set_orientation_lock", os_set_orientation_lock, 2},
        // A desktop screen is never turned: landscape.
        {"display_get_orientation", real_zero, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea PLATFORM_QUERY_AREA(RegisterPlatformQueryBuiltins);
