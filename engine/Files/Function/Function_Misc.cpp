#include "engine/Files/Function/Function_Misc.h"

#include "engine/Files/Buffer/Buffer_Table.h"
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCThread.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Diredi/Diredi_OptionsFile.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Support/Support_DsCommon.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Platform/MemoryManager.h"
#include "host/desktop/window.h"

#include <cstring>
#include <string>

// [SECTION] Collector

void F_gc_collect(RValue&, CInstance*, CInstance*, int, RValue*) { GCRequestCollect(); }

void F_gc_enable(RValue&, CInstance*, CInstance*, int, RValue* args) { GCEnable(ArgBool(args, 0)); }

void F_gc_is_enabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(GCIsEnabled() ? 1.0 : 0.0);
}

void F_gc_target_frame_time(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GCSetTargetFrameTime(ArgInt64(args, 0));
}

void F_gc_get_target_frame_time(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeInt64(GCGetTargetFrameTime());
}

void F_gc_get_stats(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const GCStats stats = GCGetStats();
    ZBObjectBase* obj = SetStructValue(&result);
    constexpr uint32_t ALL_ATTRIBUTES = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
    const struct {
        const char* name;
        double value;
    } members[] = {
        {"objects_touched", static_cast<double>(stats.objectsTouched)},
        {"objects_collected", static_cast<double>(stats.objectsCollected)},
        {"traversal_time", static_cast<double>(stats.traversalTime)},
        {"collection_time", static_cast<double>(stats.collectionTime)},
        {"gc_frame", static_cast<double>(stats.gcFrame)},
        {"generation_collected", static_cast<double>(stats.generationCollected)},
        {"num_generations", static_cast<double>(stats.numGenerations)},
    };
    for (const auto& m : members) ObjectSetMemberReal(obj, m.name, m.value, ALL_ATTRIBUTES);
    // The struct is reachable only from the result until the array is in it.
    const GCRootScope root(obj);
    RValue counts = MakeUndefined();
    RefDynamicArrayOfRValue* array = SetArrayValue(&counts, GC_GENERATIONS);
    for (int32_t g = 0; g < GC_GENERATIONS; ++g)
        array->elements[g] = MakeReal(static_cast<double>(stats.numObjectsInGeneration[g]));
    ObjectSetMemberValue(obj, "num_objects_in_generation", &counts, ALL_ATTRIBUTES);
    FreeValue(&counts);
}

// [SECTION] Debug events

namespace {

constexpr uint32_t ALL_FLAGS = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;

void set_int64_member(ZBObjectBase* obj, const char* name, int64_t value) {
    ObjectSetMemberInt64(obj, name, value, ALL_FLAGS);
}

void dump_memory(ZBObjectBase* obj) {
    const int64_t total = MemReportUsage(nullptr, nullptr);
    set_int64_member(obj, "totalUsed", total);
}

// Counts of what scripts hold, to the debug console and into the struct.
void resource_counts(ZBObjectBase* obj) {
    g_DebugConsole->Output("Resource Counts\n");
    const struct {
        int32_t kind;
        const char* line;
        const char* count;
        const char* maxIndex;
    } kinds[] = {
        {DS_KIND_LIST, "DS Lists: %d\n", "listCount", "listMaxIndex"},
        {DS_KIND_MAP, "DS Maps: %d\n", "mapCount", "mapMaxIndex"},
        {DS_KIND_QUEUE, "DS Queues: %d\n", "queueCount", "queueMaxIndex"},
        {DS_KIND_GRID, "DS Grids: %d\n", "gridCount", "gridMaxIndex"},
        {DS_KIND_PRIORITY, "DS Priority: %d\n", "priorityCount", "priorityMaxIndex"},
        {DS_KIND_STACK, "DS Stacks: %d\n", "stackCount", "stackMaxIndex"},
    };
    for (const auto& k : kinds) {
        int32_t count = 0;
        int32_t length = 0;
        DsResourceCount(k.kind, &count, &length);
        g_DebugConsole->Output(k.line, count);
        ObjectSetMemberReal(obj, k.count, count, ALL_FLAGS);
        ObjectSetMemberReal(obj, k.maxIndex, length, ALL_FLAGS);
    }
    // Motion grids are not kept by this engine.
    g_DebugConsole->Output("MP Grids: %d\n", 0);
    ObjectSetMemberReal(obj, "mpGridCount", 0, ALL_FLAGS);
    ObjectSetMemberReal(obj, "mpGridMaxIndex", 0, ALL_FLAGS);
    if (HasCurrentRoom())
        g_DebugConsole->Output("Instances: %d\n", static_cast<int32_t>(GetInstanceWorld().active.size()));
    int32_t bufferCapacity = 0;
    const int32_t buffers = CountBuffers(&bufferCapacity);
    g_DebugConsole->Output("Buffers: %d\n", buffers);
    ObjectSetMemberReal(obj, "bufferCount", buffers, ALL_FLAGS);
    ObjectSetMemberReal(obj, "bufferMaxIndex", bufferCapacity, ALL_FLAGS);
}

}  // namespace

// Keywords match as prefixes over the given number of characters; the first
// match acts. The VM trace, bad-reference and break-on-error switches have
// nothing to act on in compiled code.
void F_debug_event(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ArgString(args, 0);
    ZBObjectBase* obj = SetStructValue(&result);
    const auto is = [text](const char* keyword, size_t n) { return std::strncmp(text, keyword, n) == 0; };
    if (is("DumpMemory", 6))
        dump_memory(obj);
    else if (is("VMTraceOn", 9) || is("VMTraceOff", 10) || is("VMBadRefsIgnore", 15) || is("VMBadRefsCrash", 14))
        return;
    else if (is("MultithreadGCOn", 15))
        GCSetThreadRequested(true);
    else if (is("MultithreadGCOff", 15))
        GCSetThreadRequested(false);
    else if (is("OutputDebugOn", 13))
        GetConsoleSettings().outputDebugString = true;
    else if (is("OutputDebugOff", 14))
        GetConsoleSettings().outputDebugString = false;
    else if (is("BreakOnError", 12))
        return;
    else if (is("ResourceCounts", 14))
        resource_counts(obj);
}

// [SECTION] Extension options

// The text of a key in the extension's section of the game's options file.
void F_extension_get_string(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 2) return ReportRuntimeErrorText("extension_get_string() - should be passed two parameters");
    const std::string extension = ArgString(args, 0);
    const std::string option = ArgString(args, 1);
    const OptionsFile* options = GetOptionsIni();
    bool listed = false;
    if (options != nullptr)
        for (const OptionsFile::Section& section : options->Sections()) listed = listed || section.name == extension;
    if (!listed)
        return ReportRuntimeErrorText(
            "extension_get_string() - Extension not found, extension name not listed with options");
    const std::string* value = options->Find(extension, option);
    SetStringValue(&result, value != nullptr ? value->c_str() : "<none>");
}

// [SECTION] Release mode and posted events

// Arguments of 0.5 or more switch the error checks off.
void F_vsl_release_mode(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SetReleaseMode(!(ArgReal(args, 0) < 0.5));
}

// The map goes with the event; the dispatch frees it afterwards.
void F_event_perform_async(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t subtype = ArgInt32(args, 0);
    PostAsyncEvent(ArgInt32(args, 1), subtype);
}

// [SECTION] Events and alarms
// Without a self there is no object whose events could run.

void EventUserDirect(CInstance* self, CInstance* other, int32_t n) {
    if (self != nullptr) PerformInstanceEvent(self, other, EVENT_OTHER, 10 + n);
}

void F_event_user(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    EventUserDirect(self, other, ArgInt32(args, 0));
}

void F_event_perform(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t type = ArgInt32(args, 0);
    const int32_t subtype = ArgInt32(args, 1);
    if (self != nullptr) EventPerformDirect(self, other, type, subtype);
}

void F_event_perform_object(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t object = ArgInt32(args, 0);
    const int32_t type = ArgInt32(args, 1);
    const int32_t subtype = ArgInt32(args, 2);
    if (self != nullptr) PerformEvent(self, other, object, type, subtype);
}

void F_event_inherited(RValue&, CInstance* self, CInstance* other, int, RValue*) {
    if (self != nullptr) EventInheritedDirect(self, other);
}

void F_alarm_get(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const int32_t n = ArgInt32(args, 0);
    result = MakeReal(self != nullptr ? self->GetAlarm(n) : -1);
}

void F_alarm_set(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const int32_t n = ArgInt32(args, 0);
    const int32_t steps = ArgInt32(args, 1);
    if (self != nullptr) self->SetAlarm(n, steps);
}

// [SECTION] Game speed

void F_game_set_speed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double value = ArgReal(args, 0);
    const int32_t type = ArgInt32(args, 1);
    if (value < 0.0) {
        ReportRuntimeErrorText("game_set_speed() - game time can't run backwards");
        return;
    }
    if (value == 0.0)
        SetGameSpeed(0.0);
    else if (type == 0)
        SetGameSpeed(value);
    else if (type == 1)
        SetGameSpeed(1'000'000.0 / value);
}

void F_game_get_speed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t type = ArgInt32(args, 0);
    if (!(g_GameClock.speed > 0.0)) {
        result = MakeReal(0.0);
        return;
    }
    const double fps = GetGameSpeedFPS();
    result = MakeReal(type == 0 ? fps : 1'000'000.0 / fps);
}

// [SECTION] Clipboard and native handles

void F_clipboard_has_text(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(host::clipboard_has_text() ? 1.0 : 0.0);
}

void F_clipboard_get_text(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const std::string text = host::clipboard_text();
    SetStringValueN(&result, text.data(), text.size());
}

// Failures are silent: the clipboard keeps whatever the system did.
void F_clipboard_set_text(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = argc >= 1 ? ArgString(args, 0) : nullptr;
    if (text == nullptr) {
        result = MakeReal(0.0);
        return;
    }
    (void)host::set_clipboard_text(text);
}

void F_window_handle(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakePtr(host::native_window_handle());
}

void F_window_device(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakePtr(GetGraphicsDisplay().device);
}

void RegisterMiscBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"event_inherited", F_event_inherited, 0},
        {"event_perform", F_event_perform, 2},
        {"event_perform_async", F_event_perform_async, 2},
        {"event_user", F_event_user, 1},
        {"event_perform_object", F_event_perform_object, 3},
        {"alarm_set", F_alarm_set, 2},
        {"alarm_get", F_alarm_get, 1},
        {"gc_collect", F_gc_collect, 0},
        {"gc_enable", F_gc_enable, 1},
        {"gc_is_enabled", F_gc_is_enabled, 0},
        {"gc_get_stats", F_gc_get_stats, 0},
        {"gc_target_frame_time", F_gc_target_frame_time, 1},
        {"gc_get_target_frame_time", F_gc_get_target_frame_time, 1},
        {"vsl_release_mode", F_vsl_release_mode, 1},
        {"debug_event", F_debug_event, 1},
        {"extension_get_string", F_extension_get_string, 2},
        {"game_set_speed", F_game_set_speed, 2},
        {"game_get_speed", F_game_get_speed, 2},
        {"clipboard_has_text", F_clipboard_has_text, 0},
        {"clipboard_get_text", F_clipboard_get_text, 0},
        {"clipboard_set_text", F_clipboard_set_text, 1},
        {"window_handle", F_window_handle, 0},
        {"window_device", F_window_device, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea MISC_AREA(RegisterMiscBuiltins);
