// Code entries and the compiled application's code table.
//
// [SECTION] Compiled code table
// [SECTION] CCode
// [SECTION] Code-entry table
// [SECTION] Running code

#include "engine/Files/Code/Code_CodeEntry.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Platform/MemoryManager.h"
#include "host/verify.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool g_UseCompiledCode = true;
bool g_CodeRunningEnabled = true;
CCode* g_CodeListHead = nullptr;
int32_t g_CodeListCount = 0;

// [SECTION] Compiled code table

namespace {

struct CompiledCodeTable {
    std::vector<CompiledCodeRow> rows;
    bool sealed = false;
};

// Registrations run during static initialisation, in any order.
CompiledCodeTable& compiled_table() {
    static CompiledCodeTable table;
    return table;
}

CompiledCodeTable& sealed_table() {
    CompiledCodeTable& t = compiled_table();
    if (!t.sealed) {
        std::sort(t.rows.begin(), t.rows.end(),
                  [](const CompiledCodeRow& a, const CompiledCodeRow& b) { return std::strcmp(a.name, b.name) < 0; });
        for (size_t i = 1; i < t.rows.size(); ++i) VERIFY(std::strcmp(t.rows[i - 1].name, t.rows[i].name) != 0);
        t.sealed = true;
    }
    return t;
}

}  // namespace

void AddCompiledCodeRow(const char* name, TCompiledFunction function, FunctionLinkRecord* link) {
    CompiledCodeTable& t = compiled_table();
    VERIFY(!t.sealed && name != nullptr && function != nullptr);
    t.rows.push_back(CompiledCodeRow{name, function, link});
}

int32_t CompiledCodeCount() { return static_cast<int32_t>(sealed_table().rows.size()); }

const CompiledCodeRow* GetCompiledCodeRow(int32_t index) {
    const CompiledCodeTable& t = sealed_table();
    if (index < 0 || static_cast<size_t>(index) >= t.rows.size()) return nullptr;
    return &t.rows[static_cast<size_t>(index)];
}

int32_t FindCompiledCodeRow(const char* name) {
    const CompiledCodeTable& t = sealed_table();
    auto it = std::lower_bound(t.rows.begin(), t.rows.end(), name,
                               [](const CompiledCodeRow& row, const char* key) { return std::strcmp(row.name, key) < 0; });
    if (it == t.rows.end() || std::strcmp(it->name, name) != 0) return -1;
    return static_cast<int32_t>(it - t.rows.begin());
}

// [SECTION] CCode

namespace {

bool starts_with(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

CCode::CCode(int32_t indexWithFlag, int32_t kindByte)
    : kind(kindByte + 1), constant(MakeUnset()), index(indexWithFlag & 0x7FFFFFFF),
      flags(static_cast<uint32_t>(indexWithFlag) & 0x80000000u) {
    if (g_UseCompiledCode) {
        compiledRow = GetCompiledCodeRow(index);
        if (compiledRow != nullptr) {
            name = compiledRow->name;
            isScript = starts_with(name, "vsl_Script") || starts_with(name, "vsl_GlobalScript");
        }
    }
    // TODO(lead): without compiled code the entry takes its bytecode routine
    // from the game data; that comes with the interpreter.
    next = g_CodeListHead;
    g_CodeListHead = this;
    ++g_CodeListCount;
}

CCode::~CCode() {
    if (!unlisted) {
        for (CCode** link = &g_CodeListHead; *link != nullptr; link = &(*link)->next) {
            if (*link != this) continue;
            *link = next;
            --g_CodeListCount;
            break;
        }
    }
    FreeValue(&constant);
}

ZBObjectBase* CCode::GetStaticStruct() {
    if (staticStruct == nullptr) staticStruct = NewStaticStruct();
    return staticStruct;
}

// [SECTION] Code-entry table

namespace {

struct CodeEntryTable {
    CCode** entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

CodeEntryTable g_codeEntries;

}  // namespace

int32_t AddCodeEntry(int32_t index, int32_t kindByte) {
    CodeEntryTable& t = g_codeEntries;
    if (t.count == t.capacity) {
        // Grown by half; with compiled code there are no bytecode routines to
        // size the first block by, so it takes at least one more slot.
        const int32_t capacity = std::max((t.capacity * 3 + 1) / 2, t.count + 1);
        t.entries = static_cast<CCode**>(t.entries == nullptr
                                             ? MEM_ALLOC(sizeof(CCode*) * static_cast<size_t>(capacity))
                                             : MEM_REALLOC(t.entries, sizeof(CCode*) * static_cast<size_t>(capacity)));
        t.capacity = capacity;
    }
    t.entries[t.count] = (index != -1 && g_UseCompiledCode) ? new CCode(index, kindByte) : nullptr;
    return t.count++;
}

CCode* GetCodeEntry(int32_t position) {
    if (position < 0 || position >= g_codeEntries.count) return nullptr;
    return g_codeEntries.entries[position];
}

int32_t CodeEntryCount() { return g_codeEntries.count; }

void FreeCodeEntries() {
    CodeEntryTable& t = g_codeEntries;
    for (int32_t i = 0; i < t.count; ++i) delete t.entries[i];
    MemFree(t.entries);
    t = CodeEntryTable{};
}

// [SECTION] Running code

bool RunCode(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t) {
    if (!g_CodeRunningEnabled || entry == nullptr) return true;
    SetErrorHappenedFlag(false);
    // Callers that want no result pass none; what the code leaves is dropped.
    Value dropped;
    RValue* out = result != nullptr ? result : dropped.out();
    if (entry->kind == CODE_KIND_CONSTANT) {
        AssignValue(out, &entry->constant);
        return true;
    }
    if (entry->compiledRow == nullptr) return true;
    const ArgumentFrameScope noArguments(nullptr, 0);
    if (entry->isScript) {
        entry->compiledRow->function(self, other, *out, 0, nullptr);
        return true;
    }
    // Events run for their effect; what they leave in a result is dropped.
    entry->compiledRow->function(self, other, *dropped.out(), 0, nullptr);
    return true;
}

bool RunCodeChecked(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t argc) {
    return RunCode(self, other, entry, result, argc);
}

bool RunCodeOrError(CInstance* self, CInstance* other, CCode* entry, RValue* result, int32_t argc) {
    const bool ran = RunCode(self, other, entry, result, argc);
    if (ErrorHappenedFlag()) SetStringValue(result, "ERROR");
    return ran;
}
