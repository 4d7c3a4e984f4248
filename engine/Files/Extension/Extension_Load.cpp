// Extension packages: the chunk reader, the call tables, the start and end
// passes, calls by identifier and the callback table.
//
// [SECTION] Package table
// [SECTION] Chunk reader
// [SECTION] Preparation
// [SECTION] Start and end passes
// [SECTION] Calls
// [SECTION] Callback table

#include "engine/Files/Extension/Extension_Load.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Support/Support_DLLM.h"
#include "engine/Files/Support/Support_DsBuiltins.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_RunSteps.h"
#include "base/base64.h"
#include "host/clock.h"
#include "host/file.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

// [SECTION] Package table

namespace {

struct ExtensionTables {
    std::vector<std::unique_ptr<CExtensionPackage>> packages;
    int32_t maxId = 0;
    std::vector<int32_t> externalIndexById;
    std::vector<int32_t> callKindById;
    std::vector<CExtensionFunction*> functionById;
    std::vector<int32_t> frameHooks;  // record indexes
};

ExtensionTables& tables() {
    static ExtensionTables t;
    return t;
}

}  // namespace

int32_t ExtensionPackageCount() { return static_cast<int32_t>(tables().packages.size()); }

CExtensionPackage* GetExtensionPackage(int32_t i) {
    auto& packages = tables().packages;
    return i >= 0 && static_cast<size_t>(i) < packages.size() ? packages[static_cast<size_t>(i)].get() : nullptr;
}

void FreeExtensions() {
    if (GetExtensionTableView() != nullptr) SetExtensionTableView(nullptr);
    tables() = ExtensionTables{};
    ClearExternalFunctions();
}

// [SECTION] Chunk reader
// Package: folder, name, aux text, then the list of file offsets. File: file
// name, finalisation and initialisation names, kind, then the list of
// function offsets. Function: name, id, call-convention code, result type,
// external name, argument count and that many argument types.

namespace {

constexpr uint32_t PACKAGE_HEAD = 12;
constexpr uint32_t FILE_HEAD = 16;
constexpr uint32_t FUNCTION_HEAD = 24;

host::Result<std::vector<uint32_t>> offset_list(const GameDataReader& image, uint64_t at, uint32_t entrySize) {
    const uint32_t count = TRY(image.u32(at));
    TRY(image.table(at + 4, count, 4));
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = TRY(image.u32(at + 4 + 4ull * i));
        if (offset == 0 || !image.contains(offset, entrySize))
            return host::Error("entry " + std::to_string(i) + " lies outside the file");
        offsets.push_back(offset);
    }
    return offsets;
}

host::Result<void> read_function(const GameDataReader& image, uint32_t at, CExtensionFunction& f) {
    f.SetName(TRY(image.text(TRY(image.u32(at)))));
    f.SetId(TRY(image.i32(at + 4)));
    f.SetKind(TRY(image.i32(at + 8)));
    f.SetReturnType(TRY(image.i32(at + 12)));
    f.SetExternalName(TRY(image.text(TRY(image.u32(at + 16)))));
    const uint32_t count = TRY(image.u32(at + 20));
    TRY(image.table(at + FUNCTION_HEAD, count, 4));
    f.SetArgumentCount(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count && i < EXTENSION_ARGUMENT_SLOTS; ++i)
        f.SetArgumentType(static_cast<int32_t>(i), TRY(image.i32(at + FUNCTION_HEAD + 4ull * i)));
    return {};
}

host::Result<void> read_file(const GameDataReader& image, uint32_t at, CExtensionFile& file) {
    file.SetFileName(TRY(image.text(TRY(image.u32(at)))));
    file.SetFinalFunction(TRY(image.text(TRY(image.u32(at + 4)))));
    file.SetInitFunction(TRY(image.text(TRY(image.u32(at + 8)))));
    file.SetKind(TRY(image.i32(at + 12)));
    const std::vector<uint32_t> functions = TRY(offset_list(image, at + FILE_HEAD, FUNCTION_HEAD));
    file.SetFunctionCount(static_cast<int32_t>(functions.size()));
    for (size_t i = 0; i < functions.size(); ++i) {
        auto r = read_function(image, functions[i], *file.GetFunction(static_cast<int32_t>(i)));
        if (r.is_error()) return ErrorIn("function " + std::to_string(i) + ": ", r.error());
    }
    return {};
}

host::Result<void> read_package(const GameDataReader& image, uint32_t at, CExtensionPackage& package) {
    package.SetFolder(TRY(image.text(TRY(image.u32(at)))));
    package.SetName(TRY(image.text(TRY(image.u32(at + 4)))));
    package.SetAuxText(TRY(image.text(TRY(image.u32(at + 8)))));
    const std::vector<uint32_t> files = TRY(offset_list(image, at + PACKAGE_HEAD, FILE_HEAD + 4));
    package.SetFileCount(static_cast<int32_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        auto r = read_file(image, files[i], *package.GetFile(static_cast<int32_t>(i)));
        if (r.is_error()) return ErrorIn("file " + std::to_string(i) + ": ", r.error());
    }
    return {};
}

}  // namespace

host::Result<void> LoadExtensions(const GameDataReader& image, const ChunkSpan& chunk) {
    tables().packages.clear();
    if (chunk.size < 4) return host::Error("the extension chunk is cut off");
    std::vector<std::unique_ptr<CExtensionPackage>> packages;
    const std::vector<uint32_t> offsets = TRY(offset_list(image, chunk.offset, PACKAGE_HEAD + 4));
    for (size_t i = 0; i < offsets.size(); ++i) {
        auto package = std::make_unique<CExtensionPackage>();
        auto r = read_package(image, offsets[i], *package);
        if (r.is_error()) return ErrorIn("extension package " + std::to_string(i) + ": ", r.error());
        packages.push_back(std::move(package));
    }
    tables().packages = std::move(packages);
    return {};
}

// [SECTION] Preparation

namespace {

int32_t highest_id() {
    int32_t highest = 0;
    for (const auto& package : tables().packages) {
        if (package->IsReserved()) continue;
        for (int32_t f = 0; f < package->GetFileCount(); ++f) {
            const CExtensionFile* file = package->GetFile(f);
            for (int32_t i = 0; i < file->GetFunctionCount(); ++i)
                highest = std::max(highest, file->GetFunction(i)->GetId());
        }
    }
    return highest;
}

using EntryReturningNothing = void (*)(const ZBRunnerInterface*, uint64_t);

// The first of the exported forms (returning nothing, a bool, a double) is
// called; its result is not used, so one call form serves. Shared objects
// cannot export names holding "@@" (the linker reads them as versions), so
// the plain name is looked up last.
void hand_over_interface(const char* fileName) {
    static const char* const ENTRY_NAMES[] = {
        "?ZBExtensionInitialise@@YAXPEBUZBRunnerInterface@@_K@Z",
        "?ZBExtensionInitialise@@YA_NPEBUZBRunnerInterface@@_K@Z",
        "?ZBExtensionInitialise@@YANPEBUZBRunnerInterface@@_K@Z",
        "ZBExtensionInitialise",
    };
    for (const char* name : ENTRY_NAMES) {
        const int32_t index = DLL_Define(fileName, name, 1, 0, nullptr, 0);
        const ExternalFunctionRecord* record = GetExternalFunctionRecord(index);
        if (record == nullptr || record->entryPoint == nullptr) continue;
        ZBRunnerInterface table{};
        FillRunnerInterface(&table);
        reinterpret_cast<EntryReturningNothing>(record->entryPoint)(&table, sizeof table);
        return;
    }
}

// Libraries that react to the desktop (tray menus, notifications) export
// "ZBExtensionFrame"; it is called once a frame on the main thread, where
// their event loop is pumped.
void add_frame_hook(const char* fileName) {
    const int32_t index = DLL_Define(fileName, "ZBExtensionFrame", 1, 0, nullptr, 0);
    const ExternalFunctionRecord* record = GetExternalFunctionRecord(index);
    if (record == nullptr) return;
    auto& hooks = tables().frameHooks;
    if (std::find(hooks.begin(), hooks.end(), index) == hooks.end()) hooks.push_back(index);
}

// Main-thread only: nothing reaches the gate before preparation.
int32_t view_find(const char* name) { return ExtensionFunctionIdByName(name); }
int32_t view_count() { return static_cast<int32_t>(tables().callKindById.size()); }
int32_t view_kind(int32_t slot) { return ExtensionCallKind(slot); }
int32_t view_external(int32_t slot) { return ExtensionExternalIndex(slot); }
void view_call_by_id(CInstance* self, CInstance* other, int32_t id, int32_t argc, RValue* args, RValue* result) {
    CallExtensionFunctionById(self, other, id, argc, args, result);
}

const ExtensionTableView VIEW = {view_find, view_count, view_kind, view_external, CallDllFunction, view_call_by_id};

}  // namespace

bool InitExtensions() {
    ExtensionTables& t = tables();
    t.maxId = highest_id();
    const size_t size = static_cast<size_t>(t.maxId) + 1;
    t.externalIndexById.assign(size, -1);
    t.callKindById.assign(size, -1);
    t.functionById.assign(size, nullptr);
    for (const auto& package : t.packages) {
        if (package->IsReserved()) continue;
        for (int32_t f = 0; f < package->GetFileCount(); ++f) {
            const CExtensionFile* file = package->GetFile(f);
            if (file->IsScriptFile() || file->GetFileName() == nullptr) continue;
            bool loaded = false;
            for (int32_t i = 0; i < file->GetFunctionCount(); ++i) {
                CExtensionFunction* fn = file->GetFunction(i);
                fn->SetOwner(package.get());
                const int32_t id = fn->GetId();
                if (id < 0 || id > t.maxId || fn->GetExternalName() == nullptr) continue;
                int32_t flags[EXTENSION_ARGUMENT_SLOTS + 1];
                for (int32_t a = 0; a <= EXTENSION_ARGUMENT_SLOTS; ++a)
                    flags[a] = fn->GetArgumentType(a) == EXTENSION_TYPE_TEXT ? 1 : 0;
                const size_t slot = static_cast<size_t>(id);
                t.externalIndexById[slot] = DLL_Define(file->GetFileName(), fn->GetExternalName(), fn->GetKind() != 12,
                                                       fn->GetArgumentCount(), flags,
                                                       fn->GetReturnType() == EXTENSION_TYPE_TEXT ? 1 : 0);
                t.callKindById[slot] = EXTENSION_KIND_EXTERNAL;
                t.functionById[slot] = fn;
                loaded = loaded || t.externalIndexById[slot] >= 0;
            }
            // A library that did not load has said so once per function.
            if (loaded || file->GetFunctionCount() == 0) hand_over_interface(file->GetFileName());
            if (loaded) add_frame_hook(file->GetFileName());
        }
    }
    SetExtensionTableView(&VIEW);
    return true;
}

int32_t ExtensionMaxId() { return tables().maxId; }

int32_t ExtensionCallKind(int32_t id) {
    const auto& kinds = tables().callKindById;
    return id >= 0 && static_cast<size_t>(id) < kinds.size() ? kinds[static_cast<size_t>(id)] : -1;
}

int32_t ExtensionExternalIndex(int32_t id) {
    const auto& indexes = tables().externalIndexById;
    return id >= 0 && static_cast<size_t>(id) < indexes.size() ? indexes[static_cast<size_t>(id)] : -1;
}

int32_t ExtensionFunctionIdByName(const char* name) {
    for (const auto& package : tables().packages)
        if (const CExtensionFunction* f = package->FindFunction(name)) return f->GetId();
    return -1;
}

// [SECTION] Start and end passes

namespace {

bool run_pass(bool initialise) {
    for (const auto& package : tables().packages) {
        for (int32_t f = 0; f < package->GetFileCount(); ++f) {
            const CExtensionFile* file = package->GetFile(f);
            const char* name = initialise ? file->GetInitFunction() : file->GetFinalFunction();
            if (name == nullptr || name[0] == '\0') continue;
            auto* stand = new CInstance(0, 0, 0, initialise ? InternalObjectIndex() : 0, false);
            InstanceIdMapRemove(stand);
            const GCRootScope root(stand);
            const std::string scriptName = std::string("vsl_Script_") + name;
            const ScriptTableView* scripts = GetScriptTableView();
            if (const int32_t n = scripts != nullptr ? scripts->findByName(scriptName.c_str()) : -1; n >= 0) {
                Value dropped;
                const RValue method = MakeReal(FIRST_SCRIPT_FUNCTION_ID + n);
                CallMethodValue(stand, stand, dropped.out(), 0, method, nullptr);
                continue;
            }
            const CExtensionFunction* fn = package->FindFunction(name);
            if (fn == nullptr) {
                ReportRuntimeError(initialise ? "Could not locate initialization function %s"
                                              : "Could not locate finalization function %s",
                                   name);
                return false;
            }
            const int32_t id = fn->GetId();
            if (id < 0 || id > tables().maxId) continue;
            Value dropped;
            if (ExtensionCallKind(id) == EXTENSION_KIND_EXTERNAL)
                CallDllFunction(stand, stand, ExtensionExternalIndex(id), 0, nullptr, dropped.out());
            else if (ExtensionCallKind(id) == EXTENSION_KIND_BY_ID)
                CallExtensionFunctionById(stand, stand, FIRST_EXTENSION_FUNCTION_ID + id, 0, nullptr, dropped.out());
        }
    }
    return true;
}

}  // namespace

bool RunExtensionInitFunctions() { return run_pass(true); }
bool RunExtensionFinalFunctions() { return run_pass(false); }

void RunExtensionFrameHooks() {
    for (const int32_t index : tables().frameHooks) {
        const ExternalFunctionRecord* record = GetExternalFunctionRecord(index);
        if (record != nullptr && record->libraryHandle != nullptr)
            reinterpret_cast<void (*)()>(record->entryPoint)();
    }
}

// [SECTION] Calls

bool CallExternalFunction(CInstance* self, CInstance* other, int32_t index, int32_t argumentCount, RValue* arguments,
                          RValue* result) {
    if (index < 0 || index > tables().maxId || ExtensionCallKind(index) != EXTENSION_KIND_EXTERNAL) return false;
    CallDllFunction(self, other, ExtensionExternalIndex(index), argumentCount, arguments, result);
    return true;
}

bool CallExtensionFunctionById(CInstance* self, CInstance* other, int32_t identifier, int32_t argumentCount,
                               RValue* arguments, RValue* result) {
    return CallExternalFunction(self, other, identifier - FIRST_EXTENSION_FUNCTION_ID, argumentCount, arguments,
                                result);
}

// [SECTION] Callback table

namespace {

void runner_debug_output(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("%s", text);
}

void runner_console_output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    if (g_MainConsole != nullptr) g_MainConsole->Output("%s", text.c_str());
}

void* runner_alloc(size_t size) { return MemAlloc(size, "Extension", 0, true); }
void* runner_realloc(void* p, size_t size) { return MemRealloc(p, size, "Extension", 0); }
void runner_free(void* p) { MemFree(p); }
char* runner_duplicate(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemAlloc(n, "Extension", 0, false));
    std::memcpy(copy, text, n);
    return copy;
}
int64_t runner_time() { return host::monotonic_us(); }
void runner_sleep(int64_t us) { host::sleep_us(us); }
void runner_post(int32_t map, int32_t subtype) { PostAsyncEvent(map, subtype); }
bool runner_add_real(int32_t map, const char* key, double v) { return DsMapAddRealLocked(map, key, v); }
bool runner_add_text(int32_t map, const char* key, const char* v) { return DsMapAddStringLocked(map, key, v); }
bool runner_add_int64(int32_t map, const char* key, int64_t v) { return DsMapAddInt64Locked(map, key, v); }
void runner_destroy_map(int32_t map) { DsMapDestroyByIndex(map); }
void runner_message_box(const char* text) { GetRunServices().MessageBoxUTF8(text != nullptr ? text : "", ""); }
void runner_copy_value(RValue* target, const RValue* source) { AssignValue(target, source); }
int32_t runner_value_kind(const RValue* v) { return static_cast<int32_t>(KindOf(*v)); }
void runner_release_value(RValue* v) {
    FreeValue(v);
    *v = MakeUndefined();
}
void runner_make_string(RValue* v, const char* text) {
    *v = MakeUndefined();
    SetStringValue(v, text != nullptr ? text : "");
}
Mutex* runner_mutex_create(const char*) { return MutexCreate(nullptr, "Extension"); }
void runner_post_with_buffer(int32_t map, int32_t buffer, int32_t subtype) {
    PostAsyncEventWithBuffer(map, buffer, subtype);
}
bool runner_add_bool(int32_t map, const char* key, bool v) { return DsMapAddBoolByIndex(map, key, v); }
const char* runner_kind_name(const RValue* v) { return ValueKindName(*v); }
bool runner_directory_exists(const char* path) { return path != nullptr && host::directory_exists(path); }
int32_t runner_script_index(const char* name) {
    const ScriptTableView* scripts = GetScriptTableView();
    const int32_t n = scripts != nullptr && name != nullptr ? scripts->findByName(name) : -1;
    return n >= 0 ? FIRST_SCRIPT_FUNCTION_ID + n : -1;
}
int32_t runner_function_id(const char* name) {
    int32_t id = FUNCTION_ID_NONE;
    return FindFunctionIdByName(name, &id) ? id : -1;
}
int64_t g_extensionWord = 0;  // the libraries' own; nothing else reads it
int64_t* runner_extension_word() { return &g_extensionWord; }
// Room for the text and its NUL, with the margin the size rule has always kept.
bool runner_base64(const void* bytes, size_t count, char* out, size_t outSize) {
    if (outSize < 4 || outSize / 4 - 1 < (count + 2) / 3) return false;
    base::base64_encode(static_cast<const uint8_t*>(bytes), count, out);
    return true;
}
template <FilePathRuleList List, bool Prefix>
void runner_allow(const char* path) {
    if (path == nullptr) return;
    const bool allowed = Prefix ? PathRulePrefixMatches(List, path) : FilePathRuleMatches(List, path);
    if (!allowed) AddFilePathRule(List, path, Prefix);
}
bool runner_folder_readable(const char* path) {
    return path != nullptr && PathRulePrefixMatches(FilePathRuleList::Read, path);
}
bool runner_file_writable(const char* path) {
    return path != nullptr && FilePathRuleMatches(FilePathRuleList::Write, path);
}
void runner_add_read_rule(const char* path, bool prefix) {
    if (path != nullptr) AddFilePathRule(FilePathRuleList::Read, path, prefix);
}

template <typename F>
void* slot(F f) {
    return reinterpret_cast<void*>(f);
}

}  // namespace

void FillRunnerInterface(ZBRunnerInterface* table) {
    *table = ZBRunnerInterface{};
    table->slots[RUNNER_DEBUG_OUTPUT] = slot(&runner_debug_output);
    table->slots[RUNNER_CONSOLE_OUTPUT] = slot(&runner_console_output);
    table->slots[RUNNER_ALLOC] = slot(&runner_alloc);
    table->slots[RUNNER_REALLOC] = slot(&runner_realloc);
    table->slots[RUNNER_FREE] = slot(&runner_free);
    table->slots[RUNNER_DUPLICATE_TEXT] = slot(&runner_duplicate);
    table->slots[RUNNER_TIME_MICROSECONDS] = slot(&runner_time);
    table->slots[RUNNER_SLEEP_MICROSECONDS] = slot(&runner_sleep);
    table->slots[RUNNER_POST_EVENT] = slot(&runner_post);
    table->slots[RUNNER_CREATE_MAP] = slot(&CreateDsMapFromVariadicPairs);
    table->slots[RUNNER_MAP_ADD_REAL] = slot(&runner_add_real);
    table->slots[RUNNER_MAP_ADD_TEXT] = slot(&runner_add_text);
    table->slots[RUNNER_MAP_ADD_INT64] = slot(&runner_add_int64);
    table->slots[RUNNER_DESTROY_MAP] = slot(&runner_destroy_map);
    table->slots[RUNNER_MESSAGE_BOX] = slot(&runner_message_box);
    table->slots[RUNNER_COPY_VALUE] = slot(&runner_copy_value);
    table->slots[RUNNER_VALUE_KIND] = slot(&runner_value_kind);
    table->slots[RUNNER_RELEASE_VALUE] = slot(&runner_release_value);
    table->slots[RUNNER_MAKE_STRING] = slot(&runner_make_string);
    table->slots[RUNNER_MUTEX_CREATE] = slot(&runner_mutex_create);
    table->slots[RUNNER_MUTEX_DESTROY] = slot(&MutexDestroy);
    table->slots[RUNNER_MUTEX_LOCK] = slot(&MutexLock);
    table->slots[RUNNER_MUTEX_UNLOCK] = slot(&MutexUnlock);
    table->slots[RUNNER_POST_EVENT_WITH_BUFFER] = slot(&runner_post_with_buffer);
    table->slots[RUNNER_CREATE_LIST] = slot(&DsListCreateDirect);
    table->slots[RUNNER_MAP_ADD_LIST] = slot(&DsMapAddListDirect);
    table->slots[RUNNER_LIST_ADD_MAP] = slot(&DsListAddMapDirect);
    table->slots[RUNNER_CLEAR_MAP] = slot(&DsMapClearDirect);
    table->slots[RUNNER_CLEAR_LIST] = slot(&DsListClearDirect);
    table->slots[RUNNER_LIST_ADD_INT64] = slot(&DsListAddInt64Direct);
    table->slots[RUNNER_KIND_NAME] = slot(&runner_kind_name);
    table->slots[RUNNER_MAP_ADD_BOOL] = slot(&runner_add_bool);
    table->slots[RUNNER_DIRECTORY_EXISTS] = slot(&runner_directory_exists);
    table->slots[RUNNER_SCRIPT_INDEX] = slot(&runner_script_index);
    table->slots[RUNNER_FUNCTION_ID] = slot(&runner_function_id);
    table->slots[RUNNER_EXTENSION_WORD] = slot(&runner_extension_word);
    table->slots[RUNNER_BASE64_ENCODE] = slot(&runner_base64);
    table->slots[RUNNER_ALLOW_READ_FOLDER] = slot(&runner_allow<FilePathRuleList::Read, true>);
    table->slots[RUNNER_ALLOW_READ_FILE] = slot(&runner_allow<FilePathRuleList::Read, false>);
    table->slots[RUNNER_ALLOW_WRITE_FOLDER] = slot(&runner_allow<FilePathRuleList::Write, true>);
    table->slots[RUNNER_ALLOW_WRITE_FILE] = slot(&runner_allow<FilePathRuleList::Write, false>);
    table->slots[RUNNER_FOLDER_READABLE] = slot(&runner_folder_readable);
    table->slots[RUNNER_FILE_WRITABLE] = slot(&runner_file_writable);
    table->slots[RUNNER_ADD_READ_RULE] = slot(&runner_add_read_rule);
}

namespace {
const RunStepAction EXTENSION_FRAME(RunStep::ExtensionFrame, RunExtensionFrameHooks);
}  // namespace
