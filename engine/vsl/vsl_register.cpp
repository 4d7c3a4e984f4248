// Registrations of the compiled application, link resolution and the
// manifest.
//
// [SECTION] Frames
// [SECTION] Registries
// [SECTION] Link resolution
// [SECTION] Manifest

#include "engine/vsl/vsl_register.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/vsl/vsl.h"
#include "host/file.h"
#include "host/verify.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace vsl {

// [SECTION] Frames

ScriptFrame::ScriptFrame(const char* stackName, CInstance* self, CInstance* other)
    : m_scope(stackName, self), m_previousOther(g_CurrentOther) {
    g_CurrentOther = other;
}

ScriptFrame::~ScriptFrame() { g_CurrentOther = m_previousOther; }

void ApplyConstructorPattern(CInstance* self, const char* stackName, int32_t functionId) {
    if (self == nullptr) return;
    // Structs and instances share ZBObjectBase as their first base.
    auto* obj = reinterpret_cast<ZBObjectBase*>(self);
    SetObjectClassName(obj, stackName);
    SetObjectPrototype(obj, GetStaticStruct(functionId));
}

// [SECTION] Registries

namespace {

struct CodeRecord {
    const char* stackName;
    CodeKind kind;
    const char* objectName;  // object events only
    int32_t eventType;
    int32_t subtype;
};

struct ObjectRecord {
    const char* name;
    int32_t index;
};

// Filled during static initialisation, in whatever order the linker chose;
// the manifest sorts.
struct Registries {
    std::vector<CodeRecord> code;
    std::vector<ObjectRecord> objects;
    std::vector<VariableLink*> variables;
};

Registries& registries() {
    static Registries r;
    return r;
}

}  // namespace

CodeRegistration::CodeRegistration(const char* stackName, TCompiledFunction function, CodeKind kind)
    : link{stackName, FUNCTION_ID_NONE} {
    AddCompiledCodeRow(stackName, function, &link);
    registries().code.push_back(CodeRecord{stackName, kind, nullptr, -1, -1});
}

CodeRegistration::CodeRegistration(const char* stackName, TCompiledFunction function, const char* objectName,
                                   EventType type, int32_t subtype)
    : link{stackName, FUNCTION_ID_NONE} {
    AddCompiledCodeRow(stackName, function, &link);
    registries().code.push_back(
        CodeRecord{stackName, CodeKind::OBJECT_EVENT, objectName, static_cast<int32_t>(type), subtype});
}

ObjectRegistration::ObjectRegistration(const char* name, int32_t index) {
    for (const ObjectRecord& o : registries().objects) {
        if (std::strcmp(o.name, name) != 0) continue;
        VERIFY(o.index == index);  // one object, one fixed index
        return;
    }
    registries().objects.push_back(ObjectRecord{name, index});
}

VariableLink::VariableLink(const char* linkName) : name(linkName) { registries().variables.push_back(this); }

namespace {
ScriptLink* g_firstScriptLink = nullptr;
}  // namespace

ScriptLink::ScriptLink(const char* linkName) : name(linkName), nextLink(g_firstScriptLink) { g_firstScriptLink = this; }

ScriptLink* FirstScriptLink() { return g_firstScriptLink; }

void ScriptLink::resolve() {
    const int32_t row = FindCompiledCodeRow(("vsl_Script_" + std::string(name)).c_str());
    found = row >= 0 ? GetCompiledCodeRow(row)->function : nullptr;
    looked = true;
    if (found != nullptr || reported) return;
    reported = true;
    if (g_MainConsole != nullptr) g_MainConsole->Output("Script %s is missing: its callers skip it or use a reduced form\n", name);
}

TCompiledFunction ScriptLink::function() {
    if (!looked) resolve();
    return found;
}

// [SECTION] Link resolution

void ResolveVariableLinks() {
    // Built-in variable names answer their registry index, program names
    // 100000 + their position: the registry is filled at engine start.
    for (VariableLink* v : registries().variables) v->id = GetOrAddVariableId(v->name);
}

void ResolveCompiledCodeLinks() {
    const int32_t count = CompiledCodeCount();
    for (int32_t i = 0; i < count; ++i) {
        const CompiledCodeRow* row = GetCompiledCodeRow(i);
        if (row->link == nullptr) continue;
        int32_t id = FUNCTION_ID_NONE;
        FindFunctionIdByName(row->name, &id);
        if (id > 0) row->link->id = id;
    }
}

void ResolveScriptLinks() {
    for (ScriptLink* link = g_firstScriptLink; link != nullptr; link = link->nextLink) link->resolve();
}

host::Result<void> ResolveCompiledApplicationLinks() {
    ResolveVariableLinks();
    ResolveCompiledCodeLinks();
    ResolveScriptLinks();
    return ResolveBuiltinLinks();
}

// [SECTION] Manifest

namespace {

const char* kind_word(CodeKind kind) {
    switch (kind) {
    case CodeKind::SCRIPT: return "script";
    case CodeKind::CONSTRUCTOR: return "constructor";
    case CodeKind::GLOBAL_SCRIPT: return "globalscript";
    case CodeKind::OBJECT_EVENT: return "event";
    }
    return "";
}

}  // namespace

std::string CodeManifestText() {
    const Registries& r = registries();
    std::string out = "kovla-code-manifest 1\n";

    const int32_t rows = CompiledCodeCount();
    for (int32_t i = 0; i < rows; ++i) out += "code " + std::to_string(i) + " " + GetCompiledCodeRow(i)->name + "\n";

    std::vector<ObjectRecord> objects = r.objects;
    std::sort(objects.begin(), objects.end(), [](const ObjectRecord& a, const ObjectRecord& b) { return a.index < b.index; });
    for (const ObjectRecord& o : objects) out += "object " + std::to_string(o.index) + " " + o.name + "\n";

    // Scripts, constructors and global scripts in row order, then events by
    // object, type and subtype.
    std::vector<CodeRecord> code = r.code;
    std::sort(code.begin(), code.end(), [](const CodeRecord& a, const CodeRecord& b) {
        const bool aEvent = a.kind == CodeKind::OBJECT_EVENT;
        const bool bEvent = b.kind == CodeKind::OBJECT_EVENT;
        if (aEvent != bEvent) return bEvent;
        if (!aEvent) return std::strcmp(a.stackName, b.stackName) < 0;
        const int order = std::strcmp(a.objectName, b.objectName);
        if (order != 0) return order < 0;
        return std::tie(a.eventType, a.subtype) < std::tie(b.eventType, b.subtype);
    });
    for (const CodeRecord& c : code) {
        const std::string row = std::to_string(FindCompiledCodeRow(c.stackName));
        if (c.kind == CodeKind::OBJECT_EVENT) {
            out += std::string("event ") + c.objectName + " " + std::to_string(c.eventType) + " " +
                   std::to_string(c.subtype) + " " + row + "\n";
        } else {
            out += std::string(kind_word(c.kind)) + " " + row + " " + c.stackName + "\n";
        }
    }

    std::vector<const char*> variables;
    for (const VariableLink* v : r.variables) variables.push_back(v->name);
    std::sort(variables.begin(), variables.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    variables.erase(std::unique(variables.begin(), variables.end(),
                                [](const char* a, const char* b) { return std::strcmp(a, b) == 0; }),
                    variables.end());
    for (const char* v : variables) out += std::string("variable ") + v + "\n";
    return out;
}

host::Result<void> WriteCodeManifest(std::string_view path) { return host::write_file_atomic(path, CodeManifestText()); }

}  // namespace vsl
