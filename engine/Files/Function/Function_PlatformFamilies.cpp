#include "engine/Files/Function/Function_PlatformFamilies.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Services/Services_RunSteps.h"

#include <array>
#include <cstdio>
#include <string>

// [SECTION] Virtual keys
// [SECTION] Cloud
// [SECTION] Analytics, store and placeholders
// [SECTION] Other platforms
// [SECTION] Registration

// [SECTION] Virtual keys

namespace {

std::array<VirtualKey, VIRTUAL_KEY_SLOTS> g_virtualKeys{};

// The slot of a script's handle (slot + 1); null after raising the error.
VirtualKey* key_of_handle(const RValue* args) {
    const int32_t slot = ArgInt32(args, 0) - 1;
    if (slot < 0 || slot >= VIRTUAL_KEY_SLOTS) {
        ReportRuntimeErrorText("Illegal virtual key handle");
        return nullptr;
    }
    return &g_virtualKeys[static_cast<size_t>(slot)];
}

}  // namespace

VirtualKey* VirtualKeyTable() { return g_virtualKeys.data(); }

void ClearVirtualKeys() {
    for (size_t i = 0; i < g_virtualKeys.size(); ++i) g_virtualKeys[i] = VirtualKey{0, static_cast<uint16_t>(i)};
}

static const RunStepAction CLEAR_VIRTUAL_KEYS(RunStep::ClearVirtualKeys, ClearVirtualKeys);

void F_virtual_key_add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(-1.0);
    for (size_t i = 0; i < g_virtualKeys.size(); ++i) {
        VirtualKey& key = g_virtualKeys[i];
        if ((key.flags & VIRTUAL_KEY_IN_USE) != 0) continue;
        key = VirtualKey{};
        key.slot = static_cast<uint16_t>(i);
        key.left = ArgInt32(args, 0);
        key.top = ArgInt32(args, 1);
        key.width = ArgInt32(args, 2);
        key.height = ArgInt32(args, 3);
        key.keyCode = ArgInt32(args, 4);
        key.right = key.left + key.width;
        key.bottom = key.top + key.height;
        key.flags = VIRTUAL_KEY_IN_USE;
        result = MakeReal(static_cast<double>(i + 1));
        return;
    }
}

void F_virtual_key_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (VirtualKey* key = key_of_handle(args)) key->flags = 0;
}

void F_virtual_key_show(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (VirtualKey* key = key_of_handle(args)) key->flags |= VIRTUAL_KEY_VISIBLE;
}

void F_virtual_key_hide(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (VirtualKey* key = key_of_handle(args)) key->flags &= static_cast<uint16_t>(~VIRTUAL_KEY_VISIBLE);
}

// [SECTION] Cloud
// There is no cloud service: a request is accepted, numbered with the next
// request's identifier, and never answered.

namespace {

bool cloud_arguments_ok(int argc, const RValue* args) {
    if (argc != 2) {
        ReportRuntimeErrorText("Illegal argument count");
        return false;
    }
    if (KindOf(args[0]) != VALUE_STRING && KindOf(args[1]) != VALUE_STRING) {
        ReportRuntimeErrorText("Illegal argument type");
        return false;
    }
    return true;
}

}  // namespace

void F_cloud_file_save(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(0.0);
    if (!cloud_arguments_ok(argc, args)) return;
    const char* name = ArgString(args, 0);
    std::string path;
    if (FileExistsInSaveArea(name))
        path = ResolveSavePath(name);
    else if (FileExistsInBundle(name))
        path = ResolveBundlePath(name);
    if (path.empty()) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    // Nothing would receive the contents, so the file is only opened, never read.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    std::fclose(file);
    result = MakeReal(HttpRequestCounter());
}

void F_cloud_string_save(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = MakeReal(0.0);
    if (!cloud_arguments_ok(argc, args)) return;
    result = MakeReal(HttpRequestCounter());
}

void F_cloud_synchronise(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(HttpRequestCounter());
}

// [SECTION] Analytics, store and placeholders

void F_analytics_event(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)ArgString(args, 0); }

// Pairs of a string key and a real value after the name; a trailing odd
// argument is ignored.
void F_analytics_event_ext(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    (void)ArgString(args, 0);
    bool malformed = false;
    for (int pair = 0; pair < (argc - 1) / 2; ++pair) {
        const RValue& key = args[1 + 2 * pair];
        const RValue& value = args[2 + 2 * pair];
        if (KindOf(key) != VALUE_STRING || KindOf(value) != VALUE_REAL) malformed = true;
    }
    if (malformed) ReportRuntimeErrorText("malformed analytics parameter must be string, number pair");
}

void F_shop_leave_rating(RValue&, CInstance*, CInstance*, int, RValue* args) {
    for (int i = 3; i >= 0; --i) (void)ArgString(args, i);
}

void F_extension_stubfunc_string(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetStringValue(&result, "");
}

void F_iap_activate(RValue&, CInstance*, CInstance*, int, RValue*) {
    g_DebugConsole->Output("IAP routine has been deprecated. Please see Helpdesk for more details. %s \n",
                           "README.md");
}

// [SECTION] Other platforms

namespace {

void real_zero(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(0.0); }
void real_minus_one(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1.0); }
void win8_not_supported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_DebugConsole->Output("Windows8 functionality not supported\n");
    result = MakeReal(0.0);
}
void uwp_not_supported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_DebugConsole->Output("Windows UWP functionality not supported\n");
    result = MakeReal(0.0);
}

}  // namespace

// [SECTION] Registration

void RegisterPlatformFamilyBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"iap_activate", F_iap_activate, 1},
        {"iap_status", F_iap_activate, 0},
        {"iap_acquire", F_iap_activate, 2},
        {"iap_consume", F_iap_activate, 1},
        {"iap_enumerate_products", F_iap_activate, 1},
        {"iap_restore_all", F_iap_activate, 0},
        {"iap_product_details", F_iap_activate, 2},
        {"iap_purchase_details", F_iap_activate, 2},
        {"Zubo_AddVirtualKey", F_virtual_key_add, 5},
        {"Zubo_DeleteVirtualKey", F_virtual_key_delete, 1},
        {"Zubo_ShowVirtualKey", F_virtual_key_show, 1},
        {"Zubo_HideVirtualKey", F_virtual_key_hide, 1},
        {"virtual_key_add", F_virtual_key_add, 5},
        {"virtual_key_delete", F_virtual_key_delete, 1},
        {"virtual_key_show", F_virtual_key_show, 1},
        {"virtual_key_hide", F_virtual_key_hide, 1},
        {"cloud_file_save", F_cloud_file_save, 2},
        {"cloud_string_save", F_cloud_string_save, 2},
        {"cloud_synchronise", F_cloud_synchronise, 0},
        {"shop_leave_rating", F_shop_leave_rating, 4},
        {"analytics_event", F_analytics_event, 1},
        {"analytics_event_ext", F_analytics_event_ext, -1},
        {"extension_stubfunc_real", real_zero, 0},
        {"extension_stubfunc_string", F_extension_stubfunc_string, 0},
#include "engine/Files/Function/Function_OtherPlatforms.inc"
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea PLATFORM_FAMILY_AREA(RegisterPlatformFamilyBuiltins);
