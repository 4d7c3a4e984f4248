#include "engine/Files/Code/Code_VariableNames.h"

#include "engine/Files/Code/Code_RobinHood.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Services/Services_Run.h"

#include <array>
#include <cstring>
#include <deque>
#include <vector>

// [SECTION] Hash and name maps

uint32_t HashCString(const char* text) {
    const auto* data = reinterpret_cast<const uint8_t*>(text);
    const size_t length = std::strlen(text);
    const size_t blocks = length / 4;
    constexpr uint32_t c1 = 0xCC9E2D51u;
    constexpr uint32_t c2 = 0x1B873593u;
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    uint32_t h = 0;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k;
        std::memcpy(&k, data + i * 4, 4);
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xE6546B64u;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
    case 3: k ^= static_cast<uint32_t>(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= static_cast<uint32_t>(tail[1]) << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        break;
    default: break;
    }
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

namespace {

// Keys are compared as texts after their hashes: two names with one hash
// must never answer for each other.
struct CStringKeyTraits {
    static int32_t Hash(const char* key) { return static_cast<int32_t>(HashCString(key)); }
    static bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};
using NameMap = RobinHoodMap<const char*, int32_t, CStringKeyTraits>;
constexpr int32_t NAME_MAP_CELLS = 128;

// [SECTION] Registry state

struct Registry {
    std::array<BuiltinVariableRecord, BUILTIN_VARIABLE_CAPACITY> rows;
    int32_t count = 0;
    NameMap names{NAME_MAP_CELLS};
    RegistryMessageHook messageHook = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Name copies live in a deque so their addresses stay put while the map
// keys point at them.
struct NameTables {
    std::deque<std::string> storage;
    std::vector<const char*> globals;
    std::vector<const char*> instances;  // index n: identifier 100000 + n
    std::vector<const char*> legacy;
    NameMap map{NAME_MAP_CELLS};
    bool useLegacy = false;
    std::vector<uint8_t> globalMarks;
};

NameTables& tables() {
    static NameTables t;
    return t;
}

const char* copy_name(const char* name) { return tables().storage.emplace_back(name).c_str(); }

void default_message(const char* text, const char* caption) { GetRunServices().MessageBoxUTF8(text, caption); }

}  // namespace

int32_t FirstGlobalBuiltinIndex = 0;

// [SECTION] Built-in variable registry

void RegisterBuiltinVariable(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, int32_t) {
    Registry& r = registry();
    if (r.count >= BUILTIN_VARIABLE_CAPACITY) {
        (r.messageHook != nullptr ? r.messageHook : default_message)("INTERNAL ERROR: Adding too many variables",
                                                                      "Error");
        return;
    }
    BuiltinVariableRecord& row = r.rows[static_cast<size_t>(r.count)];
    row.name = name;
    row.getter = getter;
    row.setter = setter;
    row.settable = setter != nullptr;
    // The key is the row's own copy, so the caller's text may go.
    r.names.Insert(row.name.c_str(), r.count);
    ++r.count;
}

int32_t FindBuiltinVariableIndex(const char* name) {
    const int32_t* index = registry().names.Find(name);
    return index != nullptr ? *index : -1;
}

const char* GetBuiltinVariableName(int32_t index) {
    const BuiltinVariableRecord* row = GetBuiltinVariableRecord(index);
    return row != nullptr ? row->name.c_str() : "<unknown built-in variable>";
}

int32_t BuiltinVariableCount() { return registry().count; }

const BuiltinVariableRecord* GetBuiltinVariableRecord(int32_t index) {
    const Registry& r = registry();
    if (index < 0 || index >= r.count) return nullptr;
    return &r.rows[static_cast<size_t>(index)];
}

bool GetBuiltinVariable(CInstance* self, int32_t index, int32_t arrayIndex, RValue* result) {
    *result = MakeUnset();
    const BuiltinVariableRecord* row = GetBuiltinVariableRecord(index);
    if (row == nullptr || row->getter == nullptr) return false;
    return row->getter(self, arrayIndex, result);
}

bool SetBuiltinVariable(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value) {
    const BuiltinVariableRecord* row = GetBuiltinVariableRecord(index);
    if (row == nullptr || row->setter == nullptr) return false;
    return row->setter(self, arrayIndex, value);
}

void ClearBuiltinVariables() {
    Registry& r = registry();
    r.names.Clear();
    for (BuiltinVariableRecord& row : r.rows) row = BuiltinVariableRecord{};
    r.count = 0;
    FirstGlobalBuiltinIndex = 0;
    tables().globalMarks.clear();
}

void SetRegistryMessageHook(RegistryMessageHook hook) { registry().messageHook = hook; }

// [SECTION] Variable names

void ResetVariableNameTables(int32_t globalCount, int32_t instanceCount) {
    NameTables& t = tables();
    t.globals.clear();
    t.instances.clear();
    t.legacy.clear();
    t.map.Clear();
    t.storage.clear();
    t.globals.reserve(static_cast<size_t>(globalCount > 0 ? globalCount : 0));
    t.instances.reserve(static_cast<size_t>(instanceCount > 0 ? instanceCount : 0));
}

int32_t AddVariableName(const char* name) {
    NameTables& t = tables();
    for (size_t i = 0; i < t.globals.size(); ++i)
        if (t.globals[i] != nullptr && std::strcmp(t.globals[i], name) == 0) return static_cast<int32_t>(i);
    if (const int32_t* id = t.map.Find(name); id != nullptr && *id >= 0) return *id;
    if (const int32_t builtin = FindBuiltinVariableIndex(name); builtin >= 0) return builtin;
    // The table grows when full rather than being written past its room.
    const auto n = static_cast<int32_t>(t.instances.size());
    t.instances.push_back(copy_name(name));
    t.map.Insert(copy_name(name), FIRST_PROGRAM_VARIABLE_ID + n);
    return FIRST_PROGRAM_VARIABLE_ID + n;
}

int32_t AddVariableNameLegacy(const char* name) {
    if (const int32_t builtin = FindBuiltinVariableIndex(name); builtin >= 0) return builtin;
    NameTables& t = tables();
    for (size_t i = 0; i < t.legacy.size(); ++i)
        if (t.legacy[i] != nullptr && std::strcmp(t.legacy[i], name) == 0)
            return FIRST_PROGRAM_VARIABLE_ID + static_cast<int32_t>(i);
    t.legacy.push_back(copy_name(name));
    return FIRST_PROGRAM_VARIABLE_ID + static_cast<int32_t>(t.legacy.size()) - 1;
}

void SetGlobalVariableName(int32_t slot, const char* name) {
    NameTables& t = tables();
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= t.globals.size()) t.globals.resize(static_cast<size_t>(slot) + 1, nullptr);
    t.globals[static_cast<size_t>(slot)] = copy_name(name);
}

int32_t GetOrAddVariableId(const char* name) {
    NameTables& t = tables();
    if (const int32_t* id = t.map.Find(name); id != nullptr) return *id;
    if (const int32_t builtin = FindBuiltinVariableIndex(name); builtin >= 0) return builtin;
    size_t slot = 0;
    while (slot < t.instances.size() && t.instances[slot] != nullptr) ++slot;
    const char* copy = copy_name(name);
    if (slot == t.instances.size()) t.instances.push_back(copy);
    else t.instances[slot] = copy;
    const int32_t id = FIRST_PROGRAM_VARIABLE_ID + static_cast<int32_t>(slot);
    t.map.Insert(copy, id);
    return id;
}

int32_t FindVariableId(const char* name) {
    const int32_t* id = tables().map.Find(name);
    return id != nullptr ? *id : -1;
}

int32_t FindVariableIdByName(const char* name) { return FindVariableId(name); }

int32_t FindVariableIdOfKind(const char* name, int32_t kind) {
    if (const int32_t builtin = FindBuiltinVariableIndex(name); builtin >= 0) return builtin;
    if (kind == 0 || kind == 1 || kind == 2 || kind == 4) return FindVariableId(name);
    return -1;
}

void MapVariableName(const char* name, int32_t id) {
    NameTables& t = tables();
    const int32_t n = id - FIRST_PROGRAM_VARIABLE_ID;
    if (n >= 0) {
        const char* copy = copy_name(name);
        if (static_cast<size_t>(n) >= t.instances.size()) t.instances.resize(static_cast<size_t>(n) + 1, nullptr);
        if (t.instances[static_cast<size_t>(n)] == nullptr) t.instances[static_cast<size_t>(n)] = copy;
        if (static_cast<size_t>(n) >= t.legacy.size()) t.legacy.resize(static_cast<size_t>(n) + 1, nullptr);
        if (t.legacy[static_cast<size_t>(n)] == nullptr) t.legacy[static_cast<size_t>(n)] = copy;
    }
    t.map.Insert(copy_name(name), id);
}

const char* GetVariableName(int32_t id) {
    if (id < FIRST_PROGRAM_VARIABLE_ID) return GetBuiltinVariableName(id);
    const NameTables& t = tables();
    const auto n = static_cast<size_t>(id - FIRST_PROGRAM_VARIABLE_ID);
    const std::vector<const char*>& names = t.useLegacy ? t.legacy : t.instances;
    if (n < names.size() && names[n] != nullptr) return names[n];
    return "<unknown variable>";
}

void SetVariableNamesFromLegacy(bool legacy) { tables().useLegacy = legacy; }

// [SECTION] Global-variable marks

void ResetGlobalVariableMarks() { tables().globalMarks.assign(10000, 0); }

bool IsGlobalVariableId(int32_t id) {
    const std::vector<uint8_t>& marks = tables().globalMarks;
    const int64_t n = static_cast<int64_t>(id) - FIRST_PROGRAM_VARIABLE_ID;
    return n >= 0 && n < static_cast<int64_t>(marks.size()) && marks[static_cast<size_t>(n)] != 0;
}

void SetGlobalVariableMark(int32_t id, bool isGlobal) {
    std::vector<uint8_t>& marks = tables().globalMarks;
    const int64_t n = static_cast<int64_t>(id) - FIRST_PROGRAM_VARIABLE_ID;
    if (n < 0 || n >= static_cast<int64_t>(marks.size())) return;
    marks[static_cast<size_t>(n)] = isGlobal ? 1 : 0;
}

int32_t GlobalVariableMarkCount() { return static_cast<int32_t>(tables().globalMarks.size()); }

void SetGlobalVariableMarks(const std::vector<uint8_t>& marks) { tables().globalMarks = marks; }

int32_t GlobalVariableCount() { return static_cast<int32_t>(tables().globals.size()); }

// The shell's steps this area acts on.
namespace {

const RunStepAction RESET_GLOBAL_MARKS(RunStep::ResetGlobalVariableMarks, ResetGlobalVariableMarks);

}  // namespace
