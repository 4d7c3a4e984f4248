#include "engine/Files/Diredi/Diredi_ScriptView.h"

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Gate.h"

#include <cstring>

namespace {

const std::vector<ScriptEntryRecord>* g_scripts = nullptr;
bool g_compiledCode = true;
std::vector<ZBObjectBase*> g_staticStructs;  // made on first use; the collector owns them

const ScriptEntryRecord* script_at(int32_t n) {
    if (g_scripts == nullptr || n < 0 || static_cast<size_t>(n) >= g_scripts->size()) return nullptr;
    const ScriptEntryRecord& s = (*g_scripts)[static_cast<size_t>(n)];
    return s.exists ? &s : nullptr;
}

int32_t count() { return g_scripts != nullptr ? static_cast<int32_t>(g_scripts->size()) : 0; }

int32_t find_by_name(const char* name) {
    for (int32_t n = count() - 1; n >= 0; --n) {
        const ScriptEntryRecord* s = script_at(n);
        if (s != nullptr && s->name != nullptr && std::strcmp(s->name, name) == 0) return n;
    }
    return -1;
}

bool exists(int32_t n) { return script_at(n) != nullptr; }

const char* name(int32_t n) {
    const ScriptEntryRecord* s = script_at(n);
    return s != nullptr ? s->name : nullptr;
}

uint32_t flags(int32_t n) {
    const ScriptEntryRecord* s = script_at(n);
    return s != nullptr ? (s->codeWord & 0x80000000u) : 0;
}

TCompiledFunction compiled_function(int32_t n) {
    const ScriptEntryRecord* s = script_at(n);
    if (s == nullptr || !g_compiledCode) return nullptr;
    const CompiledCodeRow* row = GetCompiledCodeRow(s->codeIndex());
    return row != nullptr ? row->function : nullptr;
}

ZBObjectBase** static_struct_slot(int32_t n) {
    if (script_at(n) == nullptr) return nullptr;
    // The records may have been read again since the view was installed.
    if (g_staticStructs.size() < g_scripts->size()) g_staticStructs.resize(g_scripts->size(), nullptr);
    return &g_staticStructs[static_cast<size_t>(n)];
}

const ScriptTableView VIEW = {count, find_by_name, exists, name, flags, compiled_function, static_struct_slot};

}  // namespace

void InstallLoadedScriptView(const std::vector<ScriptEntryRecord>* scripts, bool compiledCode) {
    g_scripts = scripts;
    g_compiledCode = compiledCode;
    g_staticStructs.assign(scripts != nullptr ? scripts->size() : 0, nullptr);
    SetScriptTableView(&VIEW);
}

void RemoveLoadedScriptView() {
    if (GetScriptTableView() == &VIEW) SetScriptTableView(nullptr);
    g_scripts = nullptr;
    g_staticStructs.clear();
}
