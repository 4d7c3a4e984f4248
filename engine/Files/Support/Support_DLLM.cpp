// Native library functions: loading from the program folder, the record
// table, the precompiled call forms and the callback hand-over.
//
// [SECTION] Record table
// [SECTION] Library names and loading
// [SECTION] Call forms
// [SECTION] Defining
// [SECTION] Calling
// [SECTION] Freeing and one-off calls

#include "engine/Files/Support/Support_DLLM.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/file.h"
#include "host/path.h"

#include <array>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// [SECTION] Record table

namespace {

std::vector<std::unique_ptr<ExternalFunctionRecord>>& records() {
    static std::vector<std::unique_ptr<ExternalFunctionRecord>> table;
    return table;
}

void console(const char* format, const char* a, int32_t b = 0) {
    if (g_MainConsole != nullptr) g_MainConsole->Output(format, a, b);
}

}  // namespace

const ExternalFunctionRecord* GetExternalFunctionRecord(int32_t index) {
    auto& table = records();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<size_t>(index)].get();
}

int32_t ExternalFunctionCount() { return static_cast<int32_t>(records().size()); }

void ClearExternalFunctions() {
    auto& table = records();
    for (size_t i = 0; i < table.size(); ++i) {
        host::NativeLibraryHandle* handle = table[i]->libraryHandle;
        if (handle == nullptr) continue;
        for (size_t j = i; j < table.size(); ++j)
            if (table[j]->libraryHandle == handle) table[j]->libraryHandle = nullptr;
        host::close_native_library(handle);
    }
    table.clear();
}

// [SECTION] Library names and loading

namespace {

std::string program_folder() {
    std::string folder = CurrentSandboxPlaces().programFolder;
    if (folder.empty()) {
        auto dir = host::executable_dir();
        if (dir.is_error()) return {};
        folder = dir.release_value();
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool climbs_out(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return false;
}

// The names tried when the declared one does not load: the base name cut at
// its first '.', in the seven platform spellings, as shared objects.
constexpr std::array<const char*, 7> VARIANT_PATTERNS = {
    "lib%s.so",
    "%s_x64.so",
    "lib%s_x64.so",
    "%s_arm.so",
    "lib%s_arm.so",
    "%s_arm64.so",
    "lib%s_arm64.so",
};

// Windows' codes for the two failures, so the line reads as it always has.
constexpr int32_t ERROR_MODULE_NOT_FOUND = 126;
constexpr int32_t ERROR_BAD_FORMAT = 193;

}  // namespace

std::string ResolveLibraryName(std::string_view name) {
    if (name.empty() || name.size() > 1023 || name.front() == '/' || name.front() == '\\' || climbs_out(name) ||
        name.find(':') != std::string_view::npos)
        return {};
    const std::string folder = program_folder();
    if (folder.empty() || folder.front() != '/') return {};
    return host::resolve_path(folder + "/" + std::string(name));
}

host::NativeLibraryHandle* LoadExternalLibrary(const std::string& resolvedName) {
    if (resolvedName.empty()) {
        console("LoadLibraryW %s failed with error code %d\n", "(refused: outside the program folder)",
                ERROR_MODULE_NOT_FOUND);
        return nullptr;
    }
    std::vector<std::string> candidates{resolvedName};
    const size_t slash = resolvedName.rfind('/');
    const std::string folder = resolvedName.substr(0, slash + 1);
    const std::string base = resolvedName.substr(slash + 1);
    if (const size_t dot = base.find('.'); dot != std::string::npos) {
        const std::string cut = base.substr(0, dot);
        char name[1024];
        for (const char* pattern : VARIANT_PATTERNS) {
            std::snprintf(name, sizeof name, pattern, cut.c_str());
            candidates.push_back(host::resolve_path(folder + name));
        }
    }
    int32_t code = ERROR_MODULE_NOT_FOUND;
    std::string why;
    for (const std::string& path : candidates) {
        if (!host::file_exists(path)) continue;
        auto opened = host::open_native_library(path);
        if (!opened.is_error()) return opened.value();
        code = ERROR_BAD_FORMAT;
        why = std::string(opened.error().message());
    }
    console("LoadLibraryW %s failed with error code %d\n", resolvedName.c_str(), code);
    if (!why.empty() && g_DebugConsole != nullptr) g_DebugConsole->Output("%s\n", why.c_str());
    return nullptr;
}

// [SECTION] Call forms
// One precompiled form per shape: up to four arguments any mix of reals and
// texts, from five to sixteen reals only; the result a real or a text.

namespace {

using Entry = void*;
using RealForm = double (*)(Entry, const double*, const char* const*);
using TextForm = const char* (*)(Entry, const double*, const char* const*);

template <bool IsText>
auto pick(const double* reals, const char* const* texts, size_t i) {
    if constexpr (IsText) return texts[i];
    else return reals[i];
}

template <typename R, size_t N, unsigned Mask>
R call_mixed(Entry entry, const double* reals, const char* const* texts) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        using Fn = R (*)(std::conditional_t<((Mask >> I) & 1) != 0, const char*, double>...);
        return reinterpret_cast<Fn>(entry)(pick<((Mask >> I) & 1) != 0>(reals, texts, I)...);
    }
    (std::make_index_sequence<N>{});
}

template <typename R, size_t N, size_t... M>
constexpr std::array<R (*)(Entry, const double*, const char* const*), sizeof...(M)> mixed_row(std::index_sequence<M...>) {
    return {&call_mixed<R, N, static_cast<unsigned>(M)>...};
}

// [count][text mask]; masks past 2^count are never chosen.
template <typename R>
struct MixedForms {
    static constexpr auto row0 = mixed_row<R, 0>(std::make_index_sequence<1>{});
    static constexpr auto row1 = mixed_row<R, 1>(std::make_index_sequence<2>{});
    static constexpr auto row2 = mixed_row<R, 2>(std::make_index_sequence<4>{});
    static constexpr auto row3 = mixed_row<R, 3>(std::make_index_sequence<8>{});
    static constexpr auto row4 = mixed_row<R, 4>(std::make_index_sequence<16>{});
    static R call(int32_t count, unsigned mask, Entry entry, const double* reals, const char* const* texts) {
        switch (count) {
        case 0: return row0[0](entry, reals, texts);
        case 1: return row1[mask](entry, reals, texts);
        case 2: return row2[mask](entry, reals, texts);
        case 3: return row3[mask](entry, reals, texts);
        default: return row4[mask](entry, reals, texts);
        }
    }
};

template <typename R, size_t N>
R call_reals(Entry entry, const double* reals, const char* const*) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        using Fn = R (*)(std::conditional_t<(I < N), double, double>...);
        return reinterpret_cast<Fn>(entry)(reals[I]...);
    }
    (std::make_index_sequence<N>{});
}

template <typename R, size_t... N>
constexpr std::array<R (*)(Entry, const double*, const char* const*), sizeof...(N)> real_forms(std::index_sequence<N...>) {
    return {&call_reals<R, N>...};
}

template <typename R>
R call_form(int32_t count, unsigned mask, Entry entry, const double* reals, const char* const* texts) {
    if (count <= EXTERNAL_MAX_TEXT_ARGUMENTS) return MixedForms<R>::call(count, mask, entry, reals, texts);
    static constexpr auto forms = real_forms<R>(std::make_index_sequence<EXTERNAL_MAX_ARGUMENTS + 1>{});
    return forms[static_cast<size_t>(count)](entry, reals, texts);
}

}  // namespace

// [SECTION] Defining

namespace {

int32_t decorated_bytes(int32_t count, const int32_t* types) {
    int32_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += types[i] != 0 ? 4 : 8;
    return bytes;
}

void* resolve_symbol(host::NativeLibraryHandle* library, const char* name, int32_t count, const int32_t* types,
                     int32_t* outCallType) {
    if (void* plain = host::native_library_symbol(library, name)) {
        *outCallType = EXTERNAL_CALL_PLAIN;
        return plain;
    }
    const std::string decorated = "_" + std::string(name) + "@" + std::to_string(decorated_bytes(count, types));
    if (void* entry = host::native_library_symbol(library, decorated.c_str())) {
        *outCallType = EXTERNAL_CALL_DECORATED;
        return entry;
    }
    const std::string builtin = "?" + std::string(name) + "@@YAXAEAURValue@@PEAVCInstance@@1HPEAU1@@Z";
    if (void* entry = host::native_library_symbol(library, builtin.c_str())) {
        *outCallType = EXTERNAL_CALL_BUILTIN;
        return entry;
    }
    return nullptr;
}

void post_event(int32_t mapIndex, int32_t subtype) { PostAsyncEvent(mapIndex, subtype); }
bool add_real(int32_t mapIndex, const char* key, double real) { return DsMapAddRealLocked(mapIndex, key, real); }
bool add_string(int32_t mapIndex, const char* key, const char* text) {
    return DsMapAddStringLocked(mapIndex, key, text);
}

void hand_over_callbacks(const ExternalFunctionRecord& record) {
    if (record.functionName.find("RegisterCallbacks") == std::string::npos) return;
    using Hook = void (*)(void*, void*, void*, void*);
    reinterpret_cast<Hook>(record.entryPoint)(reinterpret_cast<void*>(&post_event),
                                              reinterpret_cast<void*>(&CreateDsMapFromVariadicPairs),
                                              reinterpret_cast<void*>(&add_real), reinterpret_cast<void*>(&add_string));
}

void store_declaration(ExternalFunctionRecord& record, int32_t count, const int32_t* types, int32_t resultIsText) {
    record.argumentCount = count;
    for (int32_t i = 0; i < EXTERNAL_MAX_ARGUMENTS; ++i) record.argumentTypes[i] = i < count ? types[i] : 0;
    record.resultType = resultIsText != 0 ? 1 : 0;
}

}  // namespace

int32_t CreateDsMapFromVariadicPairs(int32_t count, ...) {
    if (count < 0) count = 0;
    std::vector<DsMapPair> pairs(static_cast<size_t>(count));
    va_list list;
    va_start(list, count);
    for (DsMapPair& pair : pairs) {
        pair.key = va_arg(list, const char*);
        pair.real = va_arg(list, double);
        pair.text = va_arg(list, const char*);
    }
    va_end(list);
    return CreateDsMapFromPairs(count, pairs.data());
}

int32_t DLL_Define(const char* libraryName, const char* functionName, int32_t, int32_t argumentCount,
                   const int32_t* argumentTypes, int32_t resultIsText) {
    if (libraryName == nullptr || functionName == nullptr) return -1;
    if (argumentCount > EXTERNAL_MAX_ARGUMENTS) {
        console("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", functionName,
                argumentCount);
        return -1;
    }
    if (argumentCount < 0) argumentCount = 0;
    if (argumentCount > EXTERNAL_MAX_TEXT_ARGUMENTS) {
        for (int32_t i = 0; i < argumentCount; ++i) {
            if (argumentTypes[i] == 0) continue;
            console("ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n",
                    functionName);
            return -1;
        }
    }
    const std::string resolved = ResolveLibraryName(libraryName);
    auto& table = records();
    host::NativeLibraryHandle* handle = nullptr;
    for (const auto& r : table)
        if (r->libraryName == resolved) handle = r->libraryHandle;
    if (handle == nullptr) handle = LoadExternalLibrary(resolved);
    if (handle == nullptr) return -1;

    for (size_t i = table.size(); i-- > 0;) {
        ExternalFunctionRecord& r = *table[i];
        if (r.libraryName != resolved || r.functionName != functionName) continue;
        store_declaration(r, argumentCount, argumentTypes, resultIsText);
        hand_over_callbacks(r);
        return static_cast<int32_t>(i);
    }
    auto record = std::make_unique<ExternalFunctionRecord>();
    record->libraryName = resolved;
    record->libraryHandle = handle;
    record->functionName = functionName;
    record->entryPoint = resolve_symbol(handle, functionName, argumentCount, argumentTypes, &record->callType);
    if (record->entryPoint == nullptr) return -1;
    store_declaration(*record, argumentCount, argumentTypes, resultIsText);
    table.push_back(std::move(record));
    hand_over_callbacks(*table.back());
    return static_cast<int32_t>(table.size() - 1);
}

// [SECTION] Calling

namespace {

double real_of(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_REAL: return v.real;
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return static_cast<double>(v.i64);
    case VALUE_BOOL: return v.real;
    default: return 0.0;
    }
}

const char* text_of(const RValue& v) {
    switch (KindOf(v)) {
    case VALUE_PTR: return static_cast<const char*>(v.ptr);
    case VALUE_STRING: return v.str != nullptr ? StringValueText(v) : nullptr;
    default: return nullptr;
    }
}

}  // namespace

void CallDllFunction(CInstance* self, CInstance* other, int32_t index, int32_t argumentCount, RValue* arguments,
                     RValue* result) {
    FreeValue(result);
    *result = MakeReal(0);
    const ExternalFunctionRecord* record = GetExternalFunctionRecord(index);
    if (record == nullptr || record->libraryHandle == nullptr) return;
    if (record->callType == EXTERNAL_CALL_BUILTIN) {
        using Handler = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);
        reinterpret_cast<Handler>(record->entryPoint)(*result, self, other, argumentCount, arguments);
        return;
    }
    if (argumentCount != record->argumentCount) return;
    double reals[EXTERNAL_MAX_ARGUMENTS] = {};
    const char* texts[EXTERNAL_MAX_ARGUMENTS] = {};
    unsigned mask = 0;
    for (int32_t i = 0; i < argumentCount; ++i) {
        reals[i] = real_of(arguments[i]);
        texts[i] = text_of(arguments[i]);
        if (record->argumentTypes[i] != 0) mask |= 1u << i;
    }
    if (GetCommandLineSettings().extensionCallsDisabled) return;
    if (record->resultType == 0) {
        result->real = call_form<double>(argumentCount, mask, record->entryPoint, reals, texts);
        return;
    }
    const char* text = call_form<const char*>(argumentCount, mask, record->entryPoint, reals, texts);
    SetStringValue(result, text != nullptr ? text : "");
}

// [SECTION] Freeing and one-off calls

void FreeExternalLibrary(const char* libraryName) {
    if (libraryName == nullptr) return;
    host::NativeLibraryHandle* freed = nullptr;
    for (const auto& r : records()) {
        if (r->libraryName != libraryName || r->libraryHandle == nullptr) continue;
        if (freed == nullptr) freed = r->libraryHandle;
        r->libraryHandle = nullptr;
    }
    host::close_native_library(freed);
}

int32_t LoadLibraryAndCall(const char* fileName, const char* entryName, const char* argumentText) {
    if (fileName == nullptr || entryName == nullptr) return -1;
    host::NativeLibraryHandle* library = LoadExternalLibrary(ResolveLibraryName(fileName));
    if (library == nullptr) return -1;
    const int32_t types[1] = {1};
    int32_t callType = 0;
    void* entry = resolve_symbol(library, entryName, 1, types, &callType);
    if (entry == nullptr) return -1;
    reinterpret_cast<void (*)(const char*)>(entry)(argumentText != nullptr ? argumentText : "");
    return 0;
}
