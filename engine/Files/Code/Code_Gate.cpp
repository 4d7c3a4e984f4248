// Call gates, method values and static structs.
//
// [SECTION] Table views
// [SECTION] Argument arrays
// [SECTION] Built-in and extension gates
// [SECTION] Method values
// [SECTION] The running script's arguments
// [SECTION] Structs and static structs

#include "engine/Files/Code/Code_Gate.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>

// [SECTION] Table views

namespace {
const ScriptTableView* g_scriptView = nullptr;
const ExtensionTableView* g_extensionView = nullptr;
}  // namespace

void SetScriptTableView(const ScriptTableView* view) { g_scriptView = view; }
void SetExtensionTableView(const ExtensionTableView* view) { g_extensionView = view; }
const ScriptTableView* GetScriptTableView() { return g_scriptView; }
const ExtensionTableView* GetExtensionTableView() { return g_extensionView; }

// [SECTION] Argument arrays

namespace {

// Contiguous argument storage: on the stack for the usual counts, from the
// memory manager beyond that.
class ArgumentArray {
public:
    explicit ArgumentArray(int32_t count)
        : m_values(count <= INLINE_COUNT ? m_inline
                                         : static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * static_cast<size_t>(count)))) {}
    ~ArgumentArray() {
        if (m_values != m_inline) MemFree(m_values);
    }
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;
    RValue* data() { return m_values; }

private:
    static constexpr int32_t INLINE_COUNT = 16;
    RValue m_inline[INLINE_COUNT];
    RValue* m_values;
};

// Full copies (references taken) of the caller's arguments, released and
// set undefined on every exit.
class CopiedArguments {
public:
    CopiedArguments(int32_t count, RValue** args) : m_array(count), m_count(count) {
        RValue* values = m_array.data();
        for (int32_t i = 0; i < count; ++i) {
            ResetValue(&values[i]);
            CopyValue(&values[i], args[i]);
        }
    }
    ~CopiedArguments() {
        RValue* values = m_array.data();
        for (int32_t i = 0; i < m_count; ++i) FreeValue(&values[i]);
    }
    CopiedArguments(const CopiedArguments&) = delete;
    CopiedArguments& operator=(const CopiedArguments&) = delete;
    RValue* data() { return m_array.data(); }

private:
    ArgumentArray m_array;
    int32_t m_count;
};

// The name argument checks print is the running built-in's; nested calls
// put the outer name back, a thrown script error included.
class CurrentBuiltinScope {
public:
    explicit CurrentBuiltinScope(const char* name) : m_previous(g_CurrentBuiltinName) { g_CurrentBuiltinName = name; }
    ~CurrentBuiltinScope() { g_CurrentBuiltinName = m_previous; }
    CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
    CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;

private:
    const char* m_previous;
};

}  // namespace

// [SECTION] Built-in and extension gates

RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t index,
                           RValue** args) {
    // A link that never resolved holds -1: refuse it instead of reading
    // outside the table.
    if (index < 0 || index >= g_BuiltinFunctionCount) {
        ReportRuntimeError("call to a built-in function that does not exist (index %d)", index);
        return result;
    }
    const BuiltinFunctionRecord& row = g_BuiltinFunctions[index];
    ArgumentArray values(argc);
    for (int32_t i = 0; i < argc; ++i) values.data()[i] = *args[i];
    FreeValue(result);
    CurrentBuiltinScope current(row.name);
    row.handler(*result, self, other, argc, values.data());
    return result;
}

RValue* CallExtensionByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t id,
                             RValue** args) {
    CopiedArguments copies(argc, args);
    const ExtensionTableView* view = g_extensionView;
    const int32_t slot = id - FIRST_EXTENSION_FUNCTION_ID;
    if (view == nullptr || slot < 0 || slot >= view->slotCount()) return result;
    switch (view->slotKind(slot)) {
    case EXTENSION_KIND_EXTERNAL:
        view->callDll(self, other, view->externalId(slot), argc, copies.data(), result);
        break;
    case EXTENSION_KIND_BY_ID:
        // The service takes the full identifier; handing it the bare slot
        // would subtract 500000 twice and run nothing.
        view->callById(self, other, id, argc, copies.data(), result);
        break;
    default:
        break;
    }
    return result;
}

// [SECTION] Method values

namespace {

CScriptRef* new_method_object() {
    auto* method = new CScriptRef();
    GCRegisterObject(method);
    return method;
}

void set_object_value(RValue* destination, ZBObjectBase* obj) {
    destination->obj = obj;
    destination->flags = 0;
    destination->kind = VALUE_OBJECT;
}

bool names_script(int32_t value) {
    const ScriptTableView* scripts = g_scriptView;
    const int32_t n = value - FIRST_SCRIPT_FUNCTION_ID;
    return n >= 0 && scripts != nullptr && scripts->exists(n);
}

const char* builtin_name_of(TRoutine handler) {
    for (int32_t i = g_BuiltinFunctionCount - 1; i >= 0; --i)
        if (g_BuiltinFunctions[i].handler == handler) return g_BuiltinFunctions[i].name;
    return nullptr;
}

// Bound methods run with their struct as self. Instances and structs share
// ZBObjectBase as their first base, so the pointer is the same.
CInstance* self_for(const CScriptRef* method, CInstance* callerSelf) {
    return KindOf(method->boundSelf) == VALUE_OBJECT ? reinterpret_cast<CInstance*>(method->boundSelf.obj)
                                                     : callerSelf;
}

void call_builtin_handler(TRoutine handler, const char* name, CInstance* self, CInstance* other, RValue* result,
                          int32_t argc, RValue** args) {
    CopiedArguments copies(argc, args);
    CurrentBuiltinScope current(name != nullptr ? name : g_CurrentBuiltinName);
    handler(*result, self, other, argc, copies.data());
}

void report_needs_interpreter(int32_t script) {
    // TODO(lead): scripts that run as bytecode need the interpreter.
    ReportRuntimeError("calling script %d needs the bytecode interpreter, which is not available yet", script);
}

// A number names a built-in row or a script: run it as the unbound method
// value `method`(undefined, number) would make.
RValue* call_function_number(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t value,
                             RValue** args) {
    FreeValue(result);
    if (value < FIRST_SCRIPT_FUNCTION_ID) {
        const BuiltinFunctionRecord& row = g_BuiltinFunctions[value];
        call_builtin_handler(row.handler, row.name, self, other, result, argc, args);
        return result;
    }
    const int32_t n = value - FIRST_SCRIPT_FUNCTION_ID;
    if (TCompiledFunction function = g_scriptView->compiledFunction(n); function != nullptr) {
        const ArgumentFrameScope frame(args, argc);
        return &function(self, other, *result, argc, args);
    }
    report_needs_interpreter(n);
    return result;
}

}  // namespace

RValue* CallMethodValue(CInstance* self, CInstance* other, RValue* result, int32_t argc, const RValue& method,
                        RValue** args) {
    switch (KindOf(method)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        const int32_t value = ValueToInt32(method);
        if (value >= 0 && (value < g_BuiltinFunctionCount || names_script(value)))
            return call_function_number(self, other, result, argc, value, args);
        ReportRuntimeError("attempting to call invalid function with script index %d", value);
        break;
    }
    default:
        break;
    }
    if (KindOf(method) != VALUE_OBJECT || method.obj == nullptr || method.obj->objectKind != OBJECT_KIND_METHOD) {
        ReportRuntimeError("argument is not a method, unable to call");
        return result;
    }
    auto* ref = static_cast<CScriptRef*>(method.obj);
    FreeValue(result);
    if (ref->function != nullptr) {
        const ArgumentFrameScope frame(args, argc);
        return &ref->function(self_for(ref, self), other, *result, argc, args);
    }
    if (ref->builtin != nullptr) {
        call_builtin_handler(ref->builtin, builtin_name_of(ref->builtin), self_for(ref, self), other, result, argc,
                             args);
        return result;
    }
    report_needs_interpreter(ref->scriptIndex);
    return result;
}

namespace {

// The script whose compiled function this is, -1 when none.
int32_t script_of_function(TCompiledFunction function) {
    const ScriptTableView* scripts = g_scriptView;
    if (scripts == nullptr) return -1;
    const int32_t count = scripts->count();
    for (int32_t n = 0; n < count; ++n)
        if (scripts->exists(n) && scripts->compiledFunction(n) == function) return n;
    return -1;
}

}  // namespace

void MakeMethodValue(RValue* destination, TCompiledFunction function, ZBObjectBase* boundSelf) {
    CScriptRef* method = new_method_object();
    set_object_value(destination, method);
    if (boundSelf != nullptr) {
        set_object_value(&method->boundSelf, boundSelf);
        GCWriteBarrier(method, boundSelf);
    }
    method->function = function;

    const int32_t n = script_of_function(function);
    if (n < 0) return;
    if (g_scriptView->flags(n) & 0x80000000u) method->objectFlags |= OBJECT_FLAG_CONSTRUCTOR;
    ZBObjectBase** slot = g_scriptView->staticStructSlot(n);
    if (*slot == nullptr) {
        *slot = NewStaticStruct();
        (*slot)->className = g_scriptView->name(n);  // not marked as set: a constructor may still name it
    }
    method->staticStruct = *slot;
    GCWriteBarrier(method, *slot);
}

// [SECTION] The running script's arguments

namespace {
ArgumentFrame g_argumentFrame;
}  // namespace

const ArgumentFrame& CurrentArgumentFrame() { return g_argumentFrame; }

ArgumentFrameScope::ArgumentFrameScope(RValue** args, int32_t count) : m_saved(g_argumentFrame) {
    g_argumentFrame = {args, count < 0 ? 0 : count};
}

ArgumentFrameScope::~ArgumentFrameScope() { g_argumentFrame = m_saved; }

// [SECTION] Structs and static structs

void NewScriptRefValue(RValue* destination) { set_object_value(destination, new_method_object()); }

void NewStructValue(RValue* destination) { set_object_value(destination, NewStructObject()); }

ZBObjectBase* NewStaticStruct() {
    ZBObjectBase* obj = NewStructObject();
    obj->className = "[[Method]]";
    GCContainerAdd(obj);  // the script table holds it where the collector cannot see
    AddDefaultStructText(obj);
    return obj;
}

ZBObjectBase* GetStaticStruct(int32_t functionId) {
    if (functionId < FIRST_SCRIPT_FUNCTION_ID) return nullptr;
    const int32_t n = functionId - FIRST_SCRIPT_FUNCTION_ID;
    if (names_script(functionId)) {
        ZBObjectBase** slot = g_scriptView->staticStructSlot(n);
        if (*slot == nullptr) *slot = NewStaticStruct();
        return *slot;
    }
    for (CCode* entry = g_CodeListHead; entry != nullptr; entry = entry->next)
        if (entry->index == n) return entry->GetStaticStruct();
    return nullptr;
}

void SetObjectPrototype(ZBObjectBase* obj, ZBObjectBase* prototype) {
    obj->prototype = prototype;
    if (prototype != nullptr) GCWriteBarrier(obj, prototype);
}

ZBObjectBase* NewLocalsObject(int32_t) {
    ZBObjectBase* obj = NewStructObject();
    obj->className = "Locals";
    // Slot arrays and the scope-parent link come with the collected-object
    // work; a fresh object has neither.
    return obj;
}
