#pragma once
// Registration of the compiled application: scripts, constructors, global
// script files, objects with their events, and the variables the code uses
// by name. Each macro puts its function into the compiled code table under
// its stack name and adds it to the manifest the data-file tool reads.
//
//     VSL_SCRIPT(scr_trigger_button) {           // vsl_Script_scr_trigger_button
//         ...
//         return result;
//     }
//     VSL_OBJECT(obj_main, 4);
//     VSL_OBJECT_EVENT(obj_main, Step, 1) { ... return result; }   // vsl_Object_obj_main_Step_1
//     VSL_VAR(deck_list);                       // vsl::vars::deck_list.id
//
// Use the macros at global namespace scope. The function bodies see self,
// other, result, argc and args; their frame is linked on entry and unlinked
// on every exit, exceptions included. VSL_LINE(n) records the current line.
//
// [SECTION] Frames
// [SECTION] Registrations
// [SECTION] Macros
// [SECTION] Link resolution and the manifest

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Object/Object_EventType.h"
#include "host/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vsl {

// [SECTION] Frames
class ScriptFrame {
public:
    ScriptFrame(const char* stackName, CInstance* self, CInstance* other);
    ~ScriptFrame();
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;

private:
    CallStackScope m_scope;
    CInstance* m_previousOther;
};

// Class name, then the function's static struct as prototype.
void ApplyConstructorPattern(CInstance* self, const char* stackName, int32_t functionId);

// [SECTION] Registrations
enum class CodeKind { SCRIPT, CONSTRUCTOR, GLOBAL_SCRIPT, OBJECT_EVENT };

// Event type numbers of object events: the engine's own enum.
using EventType = ::EventType;

struct CodeRegistration {
    CodeRegistration(const char* stackName, TCompiledFunction function, CodeKind kind);
    CodeRegistration(const char* stackName, TCompiledFunction function, const char* objectName, EventType type,
                     int32_t subtype);
    // The function's own identifier once the game data is loaded (a script's
    // 100000 + n), -1 before.
    FunctionLinkRecord link;
};

struct ObjectRegistration {
    ObjectRegistration(const char* name, int32_t index);
};

struct VariableLink {
    explicit VariableLink(const char* name);
    const char* name;
    int32_t id = -1;
};

// A script of another area that a caller runs only when some area provides
// it. It is found by name among the compiled scripts when the links are
// resolved at start-up (or on first use, before that); one that no area
// provides is reported once in the log, by name, and a call to it does
// nothing and gives undefined.
struct ScriptLink {
    explicit ScriptLink(const char* name);
    // Null when no area provides the script.
    TCompiledFunction function();
    bool exists() { return function() != nullptr; }
    // Looks the script up again; reports it when missing and not reported yet.
    void resolve();

    const char* name;
    TCompiledFunction found = nullptr;
    bool looked = false;
    bool reported = false;
    ScriptLink* nextLink;
};

// [SECTION] Macros
#define VSL_DETAIL_CODE(stack, ...)                                                                              \
    RValue& stack(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);                   \
    static RValue& stack##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,              \
                                RValue& result, [[maybe_unused]] int argc, [[maybe_unused]] RValue** args);      \
    static ::vsl::CodeRegistration stack##_registration{#stack, &stack, __VA_ARGS__};                             \
    RValue& stack(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {                  \
        ::vsl::ScriptFrame frame(#stack, self, other);                                                           \
        return stack##_body(self, other, result, argc, args);                                                    \
    }                                                                                                            \
    static RValue& stack##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,              \
                                RValue& result, [[maybe_unused]] int argc, [[maybe_unused]] RValue** args)

#define VSL_SCRIPT(name) VSL_DETAIL_CODE(vsl_Script_##name, ::vsl::CodeKind::SCRIPT)
#define VSL_GLOBAL_SCRIPT(file) VSL_DETAIL_CODE(vsl_GlobalScript_##file, ::vsl::CodeKind::GLOBAL_SCRIPT)
#define VSL_OBJECT_EVENT(object, event, n) \
    VSL_DETAIL_CODE(vsl_Object_##object##_##event##_##n, #object, ::vsl::EventType::event, n)

// A constructor: the new struct (self) is named after the function and takes
// the function's static struct as its prototype before the body runs.
#define VSL_CONSTRUCTOR(name)                                                                                    \
    RValue& vsl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);       \
    static RValue& vsl_Script_##name##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,  \
                                            RValue& result, [[maybe_unused]] int argc,                           \
                                            [[maybe_unused]] RValue** args);                                     \
    static ::vsl::CodeRegistration vsl_Script_##name##_registration{"vsl_Script_" #name, &vsl_Script_##name,     \
                                                                    ::vsl::CodeKind::CONSTRUCTOR};               \
    RValue& vsl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args) {      \
        ::vsl::ScriptFrame frame("vsl_Script_" #name, self, other);                                             \
        ::vsl::ApplyConstructorPattern(self, "vsl_Script_" #name, vsl_Script_##name##_registration.link.id);     \
        return vsl_Script_##name##_body(self, other, result, argc, args);                                        \
    }                                                                                                            \
    static RValue& vsl_Script_##name##_body([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,  \
                                            RValue& result, [[maybe_unused]] int argc,                           \
                                            [[maybe_unused]] RValue** args)

// For calling a script of another file directly.
#define VSL_DECLARE_SCRIPT(name) \
    RValue& vsl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)

#define VSL_OBJECT(name, index) static const ::vsl::ObjectRegistration vsl_object_##name{#name, index}

#define VSL_VAR(name)                              \
    namespace vsl::vars {                          \
    inline ::vsl::VariableLink name{#name};        \
    }                                              \
    static_assert(true, "")

// A script another area may provide: vsl::scripts::name, run with
// vsl::run_script(vsl::scripts::name, ...).
#define VSL_SCRIPT_LINK(name)                      \
    namespace vsl::scripts {                       \
    inline ::vsl::ScriptLink name{#name};          \
    }                                              \
    static_assert(true, "")

#define VSL_LINE(n) (g_CallStackHead->line = (n))

// [SECTION] Link resolution and the manifest
// Program variable names get their identifiers (100000 + position).
void ResolveVariableLinks();
// Each compiled function's own record takes the identifier of its stack
// name (its script), when it has one.
void ResolveCompiledCodeLinks();
// Every script link looks up its script; each missing one is reported once.
void ResolveScriptLinks();
// The link records of this program, newest first.
ScriptLink* FirstScriptLink();
// What the game data loader calls once the scripts and extensions are
// known: variables, the code table's records, the script links and the
// built-in links. An unresolved built-in link is an error naming it.
host::Result<void> ResolveCompiledApplicationLinks();

// The manifest as text: code rows, scripts, global scripts, objects with
// their indexes and events, variables; one record per line.
std::string CodeManifestText();
host::Result<void> WriteCodeManifest(std::string_view path);

}  // namespace vsl
