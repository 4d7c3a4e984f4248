#pragma once
// Call gates: compiled code reaches built-ins, extension functions and
// method values only through these, and makes method values, structs and
// the per-function static structs here.
//
// [SECTION] Views of the script and extension tables
// [SECTION] Method values
// [SECTION] Gates
// [SECTION] The running script's arguments
// [SECTION] Structs, static structs and prototypes

#include "engine/Files/Code/Code_Builtin.h"
#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_Value.h"

#include <cstdint>

// [SECTION] Views of the script and extension tables
// The script table and the extension packages are kept by their own modules,
// which install these views when the game data is loaded. Without a view
// there are no scripts or extension functions.
struct ScriptTableView {
    int32_t (*count)();
    // Exact and case-sensitive, from the last script to the first; -1 none.
    int32_t (*findByName)(const char* name);
    bool (*exists)(int32_t n);
    const char* (*name)(int32_t n);
    // Bit 31 set: the script is a constructor.
    uint32_t (*flags)(int32_t n);
    // Null when the script has no compiled function (it runs as bytecode).
    TCompiledFunction (*compiledFunction)(int32_t n);
    // The script's static-struct slot, empty until first asked for.
    ZBObjectBase** (*staticStructSlot)(int32_t n);
};

constexpr int32_t EXTENSION_KIND_EXTERNAL = 0;
constexpr int32_t EXTENSION_KIND_BY_ID = 2;

struct ExtensionTableView {
    // The extension function identifier (without 500000) of the first
    // package that knows the name; -1 none.
    int32_t (*findByName)(const char* name);
    int32_t (*slotCount)();
    int32_t (*slotKind)(int32_t slot);
    int32_t (*externalId)(int32_t slot);
    void (*callDll)(CInstance* self, CInstance* other, int32_t externalId, int32_t argc, RValue* args,
                    RValue* result);
    // Takes the full identifier (500000 + slot).
    void (*callById)(CInstance* self, CInstance* other, int32_t id, int32_t argc, RValue* args, RValue* result);
};

// Null puts back "no scripts" / "no extension functions".
void SetScriptTableView(const ScriptTableView* view);
void SetExtensionTableView(const ExtensionTableView* view);
const ScriptTableView* GetScriptTableView();
const ExtensionTableView* GetExtensionTableView();

// [SECTION] Method values
// CScriptRef (Code_ScriptRef.h).

// [SECTION] Gates
// Arguments are copied bit for bit (no references taken); the result is
// released and set undefined; the row's name is the current built-in while
// its handler runs.
RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t index,
                           RValue** args);
// id is 500000 + slot; the arguments are passed as full copies.
RValue* CallExtensionByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t id,
                             RValue** args);
// Runs a method value, or a number naming a built-in row or a script.
RValue* CallMethodValue(CInstance* self, CInstance* other, RValue* result, int32_t argc, const RValue& method,
                        RValue** args);
// destination must hold no reference: it is overwritten.
void MakeMethodValue(RValue* destination, TCompiledFunction function, ZBObjectBase* boundSelf);

// [SECTION] The running script's arguments
// What the argument variables read: the arguments of the compiled script the
// gates ran last and that has not returned yet; none around event code.
struct ArgumentFrame {
    RValue** args = nullptr;
    int32_t count = 0;
};
const ArgumentFrame& CurrentArgumentFrame();
// Makes a frame current for one run; the previous comes back on every exit.
class ArgumentFrameScope {
public:
    ArgumentFrameScope(RValue** args, int32_t count);
    ~ArgumentFrameScope();
    ArgumentFrameScope(const ArgumentFrameScope&) = delete;
    ArgumentFrameScope& operator=(const ArgumentFrameScope&) = delete;

private:
    ArgumentFrame m_saved;
};

// [SECTION] Structs, static structs and prototypes
// Neither releases what destination held.
void NewScriptRefValue(RValue* destination);
void NewStructValue(RValue* destination);
// A function's static struct: class name "[[Method]]", extensible, no prototype.
ZBObjectBase* NewStaticStruct();
// For a script identifier (100000 + n) or the index of a code entry; null
// below 100000 and for identifiers that name nothing.
ZBObjectBase* GetStaticStruct(int32_t functionId);
inline ZBObjectBase* GetObjectPrototype(ZBObjectBase* obj) { return obj->prototype; }
void SetObjectPrototype(ZBObjectBase* obj, ZBObjectBase* prototype);
// A plain object named "Locals" with no scope parent.
ZBObjectBase* NewLocalsObject(int32_t slotCount);
inline void* IdentityPointer(void* p) { return p; }
