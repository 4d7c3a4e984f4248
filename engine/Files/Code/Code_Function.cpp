#include "engine/Files/Code/Code_Function.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"
#include "host/verify.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

BuiltinFunctionRecord* g_BuiltinFunctions = nullptr;
int32_t g_BuiltinFunctionCount = 0;
int32_t g_BuiltinFunctionCapacity = 0;

void** g_SequenceDrawStack = nullptr;
int32_t g_SequenceDrawStackCount = 0;
int32_t g_SequenceDrawStackCapacity = 0;

namespace {

constexpr int32_t TABLE_GROWTH = 500;

int32_t find_row(const char* name) {
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i)
        if (std::strcmp(g_BuiltinFunctions[i].name, name) == 0) return i;
    return -1;
}

}  // namespace

void RegisterBuiltinFunction(const char* name, TRoutine handler, int argumentCount, bool) {
    VERIFY(name != nullptr && std::strlen(name) < BUILTIN_NAME_CAPACITY);
    if (g_BuiltinFunctionCount == g_BuiltinFunctionCapacity) {
        const int32_t capacity = g_BuiltinFunctionCapacity + TABLE_GROWTH;
        const size_t bytes = sizeof(BuiltinFunctionRecord) * static_cast<size_t>(capacity);
        g_BuiltinFunctions = static_cast<BuiltinFunctionRecord*>(
            g_BuiltinFunctions == nullptr ? MemAlloc(bytes, "Files/Code/Code_Function", 72, true)
                                          : MemRealloc(g_BuiltinFunctions, bytes, "Files/Code/Code_Function", 72));
        std::memset(g_BuiltinFunctions + g_BuiltinFunctionCapacity, 0,
                    sizeof(BuiltinFunctionRecord) * TABLE_GROWTH);
        g_BuiltinFunctionCapacity = capacity;
    }
    BuiltinFunctionRecord& row = g_BuiltinFunctions[g_BuiltinFunctionCount++];
    std::strcpy(row.name, name);
    row.handler = handler;
    row.argumentCount = argumentCount;
    row.spare = -1;
}

bool FindFunctionIdByName(const char* name, int32_t* outId) {
    *outId = FUNCTION_ID_NONE;
    if (name == nullptr || name[0] == '\0') return false;
    if (const ScriptTableView* scripts = GetScriptTableView(); scripts != nullptr) {
        if (const int32_t n = scripts->findByName(name); n >= 0) {
            *outId = FIRST_SCRIPT_FUNCTION_ID + n;
            return true;
        }
    }
    if (const ExtensionTableView* extensions = GetExtensionTableView(); extensions != nullptr) {
        if (const int32_t n = extensions->findByName(name); n >= 0) {
            *outId = FIRST_EXTENSION_FUNCTION_ID + n;
            return true;
        }
    }
    if (const int32_t row = find_row(name); row >= 0) {
        *outId = row;
        return true;
    }
    return false;
}

void GetBuiltinFunctionInfo(int32_t index, BuiltinFunctionRecord** outRow, TRoutine* outHandler,
                            int32_t* outArgumentCount) {
    if (index < 0 || index >= g_BuiltinFunctionCount) return;
    BuiltinFunctionRecord& row = g_BuiltinFunctions[index];
    *outRow = &row;
    *outHandler = row.handler;
    *outArgumentCount = row.argumentCount;
}

void ReplaceBuiltinHandler(const char* name, TRoutine handler) {
    if (const int32_t row = find_row(name); row >= 0) g_BuiltinFunctions[row].handler = handler;
}

void FreeBuiltinFunctionTable() {
    MemFree(g_BuiltinFunctions);
    g_BuiltinFunctions = nullptr;
    g_BuiltinFunctionCount = 0;
    g_BuiltinFunctionCapacity = 0;
}

// [SECTION] Registration of the groups

void F_BuiltinNotAvailable(RValue&, CInstance*, CInstance*, int, RValue*) {
    const char* name = g_CurrentBuiltinName[0] != '\0' ? g_CurrentBuiltinName : "this built-in function";
    ReportRuntimeError("%s is not available yet", name);
}

namespace {

enum class RowCondition { ALWAYS, NEWER_DATA, NO_STEAM };

struct TableEntry {
    const char* groupLabel;  // set on the entry that starts a group
    const char* name;
    int32_t argumentCount;
    RowCondition condition;
};

constexpr RowCondition ALWAYS = RowCondition::ALWAYS;
constexpr RowCondition NEWER_DATA = RowCondition::NEWER_DATA;
constexpr RowCondition NO_STEAM = RowCondition::NO_STEAM;

#define BUILTIN_GROUP(label) {label, nullptr, 0, ALWAYS},
#define BUILTIN_ROW(name, count, when) {nullptr, name, count, when},
constexpr TableEntry BUILTIN_TABLE[] = {
#include "engine/Files/Code/Code_FunctionTable.inc"
};
#undef BUILTIN_GROUP
#undef BUILTIN_ROW

constexpr size_t TABLE_SIZE = sizeof(BUILTIN_TABLE) / sizeof(BUILTIN_TABLE[0]);

// Handlers that exist already; every other row is a placeholder.
struct KnownHandler {
    const char* name;
    TRoutine handler;
};
constexpr KnownHandler KNOWN_HANDLERS[] = {
    {"debug_get_callstack", F_DebugGetCallstack},
};

// Handlers the engine's modules provide, by name. Rows are still registered
// in the table's order, so indexes never depend on a module's own order.
struct ProvidedHandler {
    TRoutine handler;
    int32_t argumentCount;
};
std::unordered_map<std::string_view, ProvidedHandler>& provided_handlers() {
    static std::unordered_map<std::string_view, ProvidedHandler> handlers;
    return handlers;
}

// Every name in the order the areas gave it, a name given twice included.
std::vector<std::string_view>& provided_names() {
    static std::vector<std::string_view> names;
    return names;
}

void provide_handler(const char* name, TRoutine handler, int argumentCount, bool) {
    provided_handlers()[name] = {handler, argumentCount};
    provided_names().emplace_back(name);
}

void collect_module_handlers() {
    if (!provided_handlers().empty()) return;
    for (const BuiltinAreaRecord& area : BuiltinAreas())
        if (area.groupLabel == nullptr) area.provide(provide_handler);
}

TRoutine handler_for(const char* name, int32_t* argumentCount) {
    for (const KnownHandler& known : KNOWN_HANDLERS)
        if (std::strcmp(known.name, name) == 0) return known.handler;
    auto it = provided_handlers().find(name);
    if (it == provided_handlers().end()) return F_BuiltinNotAvailable;
    *argumentCount = it->second.argumentCount;
    return it->second.handler;
}

const BuiltinAreaRecord* group_owner(const char* label) {
    for (const BuiltinAreaRecord& area : BuiltinAreas())
        if (area.groupLabel != nullptr && std::strcmp(area.groupLabel, label) == 0) return &area;
    return nullptr;
}

bool row_wanted(RowCondition condition, const BuiltinRegistrationOptions& options) {
    switch (condition) {
    case RowCondition::NEWER_DATA: return options.dataVersion2;
    case RowCondition::NO_STEAM: return !options.steam;
    case RowCondition::ALWAYS: break;
    }
    return true;
}

size_t next_group(size_t start) {
    size_t i = start + 1;
    while (i < TABLE_SIZE && BUILTIN_TABLE[i].groupLabel == nullptr) ++i;
    return i;
}

void register_rows(size_t start, const BuiltinRegistrationOptions& options) {
    const size_t end = next_group(start);
    for (size_t i = start + 1; i < end; ++i) {
        const TableEntry& e = BUILTIN_TABLE[i];
        if (!row_wanted(e.condition, options)) continue;
        int32_t argumentCount = e.argumentCount;
        const TRoutine handler = handler_for(e.name, &argumentCount);
        RegisterBuiltinFunction(e.name, handler, argumentCount, false);
    }
}

}  // namespace

void RegisterCameraBuiltinRows() { register_rows(0, BuiltinRegistrationOptions{}); }

void RegisterBuiltinFunctionGroups(const BuiltinRegistrationOptions& options) {
    collect_module_handlers();
    // The first group, the camera rows, was registered at engine initialisation.
    for (size_t group = next_group(0); group < TABLE_SIZE; group = next_group(group)) {
        const char* label = BUILTIN_TABLE[group].groupLabel;
        g_LoaderConsole->Output("%s", label);
        // An area that owns a whole group registers its own list, in its order.
        if (const BuiltinAreaRecord* owner = group_owner(label); owner != nullptr)
            owner->provide(RegisterBuiltinFunction);
        else
            register_rows(group, options);
    }
    g_LoaderConsole->Output("Fini\n");
}

std::vector<std::string_view> ProvidedBuiltinHandlerNames() {
    collect_module_handlers();
    std::vector<std::string_view> names;
    for (const KnownHandler& known : KNOWN_HANDLERS) names.emplace_back(known.name);
    names.insert(names.end(), provided_names().begin(), provided_names().end());
    return names;
}

bool IsBuiltinTableRow(std::string_view name) {
    for (const TableEntry& e : BUILTIN_TABLE)
        if (e.name != nullptr && name == e.name) return true;
    return false;
}

void* SequenceDrawStackPush(void* sequence) {
    if (g_SequenceDrawStackCount == g_SequenceDrawStackCapacity) {
        const int32_t capacity = g_SequenceDrawStackCapacity == 0 ? 1 : g_SequenceDrawStackCapacity * 2;
        g_SequenceDrawStack = static_cast<void**>(
            g_SequenceDrawStack == nullptr
                ? MEM_ALLOC(sizeof(void*) * static_cast<size_t>(capacity))
                : MEM_REALLOC(g_SequenceDrawStack, sizeof(void*) * static_cast<size_t>(capacity)));
        g_SequenceDrawStackCapacity = capacity;
    }
    g_SequenceDrawStack[g_SequenceDrawStackCount++] = sequence;
    return sequence;
}
