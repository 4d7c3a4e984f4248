#include "engine/Files/Code/Code_Internal.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Exception.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_Targets.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/Function_Type.h"
#include "engine/Files/Object/Object_Iterator.h"
#include "engine/Services/Services_Script.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

RValue g_unhandledHandler = MakeUndefined();

// Only kind and payload: the flags word of the result is left as it was.
void set_object(RValue& result, void* obj) {
    result.ptr = obj;
    result.kind = VALUE_OBJECT;
}

ZBObjectBase* held_object(const RValue& v) { return KindOf(v) == VALUE_OBJECT ? v.obj : nullptr; }

}  // namespace

RValue* UnhandledExceptionHandler() { return &g_unhandledHandler; }

// [SECTION] Literals, self and other

void F_NewVSLArray(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RefDynamicArrayOfRValue* array = NewArrayObject();
    ArrayAddRef(array);
    result.arr = array;
    result.kind = VALUE_ARRAY;
    void* const savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = nullptr;
    {
        const GCRootScope root(reinterpret_cast<ZBObjectBase*>(self));
        // From the last: the first store grows the array to its full length.
        for (int32_t i = argc - 1; i >= 0; --i)
            ArraySetElement(&result, &args[i], reinterpret_cast<ZBObjectBase*>(self), i);
    }
    g_CurrentArrayOwner = savedOwner;
}

void F_This(RValue& result, CInstance* self, CInstance*, int, RValue*) { set_object(result, self); }
void F_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) { set_object(result, other); }
void F_Global(RValue& result, CInstance*, CInstance*, int, RValue*) { set_object(result, GCGlobalStruct()); }
void F_Null(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeNull(); }
void F_NullObject(RValue& result, CInstance*, CInstance*, int, RValue*) { set_object(result, nullptr); }

void F_InternalTypeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = "[[unknown]]";
    switch (KindOf(args[0])) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: name = "number"; break;
    case VALUE_STRING: name = "string"; break;
    case VALUE_UNDEFINED:
    case VALUE_UNSET: name = "undefined"; break;
    case VALUE_OBJECT: name = JS_IsCallable(args[0]) ? "function" : "object"; break;
    case VALUE_NULL: name = "object"; break;
    case VALUE_BOOL: name = "boolean"; break;
    default: break;
    }
    SetStringValue(&result, name);
}

// Pairs of (name, value); each value copied into its member.
void F_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ZBObjectBase* obj = SetStructValue(&result);
    constexpr uint32_t ALL_ATTRIBUTES = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
    for (int32_t i = 0; i + 1 < argc; i += 2)
        ObjectSetMemberValue(obj, StringValueText(args[i]), &args[i + 1], ALL_ATTRIBUTES);
}

// [SECTION] Instances and construction

// The first instance of a target; -5 names the global struct.
void F_GetInstance(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const int32_t target = ValueToInt32(args[0]);
    if (target == TARGET_GLOBAL) return set_object(result, GCGlobalStruct());
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, other, false);
    set_object(result, InstanceIteratorCurrent(&it));
}

void F_New(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0 && KindOf(args[0]) == VALUE_OBJECT) {
        ZBObjectBase* obj = args[0].obj;
        if (obj == nullptr || obj->objectKind != OBJECT_KIND_METHOD)
            return ReportRuntimeErrorText("Trying to construct something that isn't a function");
        auto* function = static_cast<CScriptRef*>(obj);
        if (function->construct == nullptr)
            return ReportRuntimeErrorText("Trying to construct something that does not have a constructor");
        const GCRootScope root(function);
        function->construct(&result);
        return;
    }
    if (argc > 0 && KindOf(args[0]) == VALUE_UNSET)
        return ThrowReferenceError("Trying to find a constructor which does not exist");
    ReportRuntimeErrorText("Trying to construct something which isn't an object");
}

// [SECTION] Construction with new

namespace {

constexpr size_t SCRIPT_PREFIX_LENGTH = 11;  // "vsl_Script_"

// The script a method object runs, -1 when none.
int32_t script_of(const CScriptRef* function) {
    if (function->scriptIndex >= 0) return function->scriptIndex;
    const ScriptTableView* scripts = GetScriptTableView();
    if (scripts == nullptr || function->function == nullptr) return -1;
    for (int32_t n = 0; n < scripts->count(); ++n)
        if (scripts->exists(n) && scripts->compiledFunction(n) == function->function) return n;
    return -1;
}

// The constructor a script number names: the global of the script's name,
// made as an unbound method value of the script when there is none yet.
void constructor_of_script(int32_t n, RValue* out) {
    const ScriptTableView* scripts = GetScriptTableView();
    if (scripts == nullptr || !scripts->exists(n)) return;
    const char* name = scripts->name(n);
    const char* global_name = std::strlen(name) > SCRIPT_PREFIX_LENGTH ? name + SCRIPT_PREFIX_LENGTH : name;
    ZBObjectBase* global = GCGlobalStruct();
    if (global != nullptr) {
        if (const RValue* existing = ObjectFindMember(global, global_name); existing != nullptr &&
                                                                            KindOf(*existing) != VALUE_UNSET) {
            CopyValue(out, existing);
            return;
        }
    }
    RValue methodArgs[2] = {MakeUndefined(), MakeReal(FIRST_SCRIPT_FUNCTION_ID + n)};
    F_method(*out, nullptr, nullptr, 2, methodArgs);
    if (global != nullptr) ObjectSetMemberValue(global, global_name, out, 0);
}

}  // namespace

void F_NewVSLObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    ZBObjectBase* obj = SetStructValue(&result);
    Value constructor;
    if (argc > 0 && KindOf(args[0]) == VALUE_OBJECT) {
        CopyValue(constructor.out(), &args[0]);
    } else if (argc > 0 && KindOf(args[0]) == VALUE_UNSET) {
        return ThrowReferenceError("Trying to find a constructor which does not exist");
    } else if (argc > 0) {
        const int32_t index = ValueToInt32(args[0]);
        if (index >= FIRST_SCRIPT_FUNCTION_ID)
            constructor_of_script(index - FIRST_SCRIPT_FUNCTION_ID, constructor.out());
        else
            *constructor.out() = MakeReal(index);
    }
    const RValue& c = constructor.raw();
    if (KindOf(c) != VALUE_OBJECT || c.obj == nullptr || c.obj->objectKind != OBJECT_KIND_METHOD)
        return ReportRuntimeErrorText("Trying to construct something that isn't a function");
    auto* function = static_cast<CScriptRef*>(c.obj);
    if (function->staticStruct != nullptr) SetObjectPrototype(obj, function->staticStruct);
    const GCRootScope root(obj);
    function->boundSelf.obj = obj;
    if (const int32_t script = script_of(function); script >= 0) obj->className = GetScriptTableView()->name(script);
    if (!function->IsConstructor()) return ReportRuntimeErrorText("target function for 'new' must be a constructor");
    std::vector<RValue*> pointers;
    for (int32_t i = 1; i < argc; ++i) pointers.push_back(&args[i]);
    Value ignored;
    CallMethodValue(reinterpret_cast<CInstance*>(obj), self, ignored.out(), static_cast<int32_t>(pointers.size()), c,
                    pointers.data());
}

// [SECTION] Properties and statics

// An accessor object: getter from argument 1, setter from argument 0.
void F_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    ZBObjectBase* accessor = AllocObject(2, VALUE_UNSET, OBJECT_KIND_ACCESSOR, true);
    set_object(result, accessor);
    for (int32_t slot = 0; slot < 2; ++slot) {
        const int32_t from = slot == 0 ? 1 : 0;
        RValue& cell = accessor->slots[slot];
        cell = MakeUnset();
        if (from >= argc || KindOf(args[from]) != VALUE_OBJECT) continue;
        cell.obj = args[from].obj;
        cell.kind = VALUE_ACCESSOR;
        if (cell.obj != nullptr) GCWriteBarrier(accessor, cell.obj);
    }
}

// The identifier a static struct holds once its statics were set up.
constexpr int32_t STATIC_INIT_MARKER = 99999;

// A function's static variables into self's prototype, once.
void F_CopyStatic(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    int32_t function = ValueToInt32(args[0]);
    if (function < FIRST_SCRIPT_FUNCTION_ID) function += FIRST_SCRIPT_FUNCTION_ID;
    ZBObjectBase* statics = GetStaticStruct(function);
    auto* obj = reinterpret_cast<ZBObjectBase*>(self);
    ZBObjectBase* prototype = obj != nullptr ? obj->prototype : nullptr;
    if (statics == nullptr || prototype == nullptr || statics->members == nullptr) return;
    if (prototype->FindMapMember(STATIC_INIT_MARKER) != nullptr) return;
    std::vector<int32_t> ids;
    statics->members->ForEach([&](const MemberMap::Entry& e) {
        if (e.key != STATIC_INIT_MARKER) ids.push_back(e.key);
    });
    const GCRootScope root(prototype);
    for (const int32_t id : ids)
        if (const RValue* value = statics->FindMapMember(id)) AssignValue(prototype->GetOrAddMapMember(id), value);
}

// [SECTION] instanceof

void F_InternalInstanceof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const RValue& rhs = args[0];
    const RValue& lhs = args[1];
    if (KindOf(lhs) == VALUE_UNSET) return ThrowReferenceError("lhs of instanceof does not exist");
    if (KindOf(rhs) == VALUE_UNSET) return ThrowReferenceError("rhs of instanceof does not exist");
    result = MakeBool(false);
    if (KindOf(rhs) != VALUE_OBJECT)
        return ReportRuntimeErrorText("Trying to look for instances of something which isn't an object");
    if (rhs.obj == nullptr) return;
    if (rhs.obj->objectKind != OBJECT_KIND_METHOD)
        return ReportRuntimeErrorText("Trying to find instances of something which isn't a function (2)");
    auto* function = static_cast<CScriptRef*>(rhs.obj);
    if (function->hasInstance == nullptr)
        return ReportRuntimeErrorText("Trying to find instances of something which isn't a function (1)");
    const int32_t answer = function->hasInstance(function, &lhs);
    if (answer == 2) return ReportRuntimeErrorText("Left-hand side of instanceof is not an object");
    if (answer == 1) result = MakeBool(true);
}

// The variable itself is gone; the expression's value is undefined.
void F_InternalDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) FreeValue(&args[0]);
    result = MakeUndefined();
}

// [SECTION] Test output

void F_Print(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_DebugConsole->Output("%s", ArgString(args, 0));
}

void F_Fail(RValue&, CInstance*, CInstance*, int, RValue* args) { ReportRuntimeErrorText(ArgString(args, 0)); }

// [SECTION] Unhandled-exception handler

void F_exception_unhandled_handler(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue handler = MakeUndefined();
    if (argc > 0) CopyValue(&handler, &args[0]);
    switch (KindOf(handler)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        const int32_t index = ValueToInt32(handler);
        const ScriptTableView* scripts = GetScriptTableView();
        const bool is_builtin = index >= 0 && index < g_BuiltinFunctionCount;
        const bool is_script = index >= FIRST_SCRIPT_FUNCTION_ID && scripts != nullptr &&
                               scripts->exists(index - FIRST_SCRIPT_FUNCTION_ID);
        if (!is_builtin && !is_script)
            return ReportRuntimeError("attempting to call invalid function with script index %d", index);
        RValue methodArgs[2] = {MakeUndefined(), MakeReal(index)};
        handler = MakeUndefined();
        F_method(handler, nullptr, nullptr, 2, methodArgs);
        break;
    }
    default:
        if (KindOf(handler) != VALUE_UNDEFINED && !JS_IsCallable(handler)) {
            FreeValue(&handler);
            return ReportRuntimeErrorText("argument needs to be callable");
        }
        break;
    }
    if (ZBObjectBase* old = held_object(g_unhandledHandler)) GCContainerRemove(old);
    if (ZBObjectBase* kept = held_object(handler)) GCContainerAdd(kept);
    // The old handler's reference moves to the result; the copy's to the registry.
    result = g_unhandledHandler;
    g_unhandledHandler = handler;
}

// [SECTION] Native function objects and the default struct text

namespace {

// 1 when the object in slot 0 of the function is on value's prototype
// chain, 0 when not (or value is no object), 2 when slot 0 holds no object.
int32_t native_has_instance(ZBObjectBase* function, const RValue* value) {
    if (KindOf(*value) != VALUE_OBJECT || value->obj == nullptr) return 0;
    const RValue* slot = function->slots != nullptr && function->slotCount > 0 ? &function->slots[0] : nullptr;
    if (slot == nullptr || KindOf(*slot) != VALUE_OBJECT || slot->obj == nullptr) return 2;
    for (const ZBObjectBase* p = value->obj->prototype; p != nullptr; p = p->prototype)
        if (p == slot->obj) return 1;
    return 0;
}

void native_construct(RValue* result) { SetStructValue(result); }

}  // namespace

ZBObjectBase* MakeNativeFunctionObject(TRoutine routine, int32_t argumentCount, bool isConstructor) {
    RValue holder = MakeUndefined();
    NewScriptRefValue(&holder);
    auto* function = static_cast<CScriptRef*>(holder.obj);
    SetObjectClassName(function, "Function");
    function->builtin = routine;
    function->hasInstance = native_has_instance;
    if (isConstructor) function->construct = native_construct;
    ObjectSetMemberReal(function, "length", argumentCount, 0);
    return function;
}

void F_DefaultStructText(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    auto* obj = reinterpret_cast<ZBObjectBase*>(self);
    std::string text = "{ ";
    if (obj != nullptr && obj->members != nullptr) {
        // Keys first: rendering may run script code that changes the map.
        std::vector<int32_t> ids;
        obj->members->ForEach([&](const MemberMap::Entry& e) {
            if (KindOf(*e.value) != VALUE_UNSET) ids.push_back(e.key);
        });
        bool first = true;
        for (const int32_t id : ids) {
            RValue* cell = obj->FindMapMember(id);
            if (cell == nullptr || KindOf(*cell) == VALUE_UNSET) continue;
            if (!first) text += ", ";
            first = false;
            const char* name = GetVariableName(id);
            text += name != nullptr ? name : "";
            text += " : ";
            const RValue* value = obj->GetMemberSlot(id);
            if (KindOf(*value) == VALUE_UNDEFINED)
                text += "undefined";
            else if (KindOf(*value) == VALUE_OBJECT && value->obj != nullptr && VisitedSetContains(value->obj))
                text += "\"Warning: recursive struct found\"";
            else
                text += ValueToStdString(*value);
        }
    }
    text += " }";
    SetStringValueN(&result, text.data(), text.size());
}

void AddDefaultStructText(ZBObjectBase* obj) {
    const GCRootScope root(obj);
    ZBObjectBase* function = MakeNativeFunctionObject(F_DefaultStructText, 0, false);
    ObjectSetMemberObject(obj, "toString", function, VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
}

void RegisterInternalFunctions(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"@@NewVSLObject@@", F_NewVSLObject, 0},
        {"@@NewVSLArray@@", F_NewVSLArray, 0},
        {"@@This@@", F_This, 0},
        {"@@Global@@", F_Global, 0},
        {"$PRINT", F_Print, 1},
        {"$FAIL", F_Fail, 1},
        {"$ERROR", F_Fail, 1},
        {"ERROR", F_Fail, 1},
        {"testFailed", F_Fail, 1},
        {"@@typeof@@", F_InternalTypeof, 1},
        {"exception_unhandled_handler", F_exception_unhandled_handler, 1},
        {"@@instanceof@@", F_InternalInstanceof, 2},
        {"@@Null@@", F_Null, 0},
        {"@@NullObject@@", F_NullObject, 0},
        {"@@Other@@", F_Other, 0},
        {"@@GlobalScope@@", F_Global, 0},
        {"@@NewObject@@", F_NewObject, 0},
        {"@@new@@", F_New, 1},
        {"@@delete@@", F_InternalDelete, 1},
        {"@@GetInstance@@", F_GetInstance, 1},
        {"@@NewProperty@@", F_NewProperty, 0},
        {"@@CopyStatic@@", F_CopyStatic, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea INTERNAL_AREA(RegisterInternalFunctions);
