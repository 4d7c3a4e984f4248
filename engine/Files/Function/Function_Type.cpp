// Kind tests, kind names, conversions, method values and weak references.
//
// [SECTION] Kind tests
// [SECTION] Names and conversions
// [SECTION] Methods
// [SECTION] Weak references
// [SECTION] Registration

#include "engine/Files/Function/Function_Type.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Object/Object_Iterator.h"
#include "engine/Services/Services_Script.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void set_flag(RValue& result, bool on) { result = MakeReal(on ? 1.0 : 0.0); }

// The kind tests compare the whole kind word.
bool kind_is(const RValue& v, uint32_t kind) { return v.kind == kind; }

bool is_number_word(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }

ZBObjectBase* object_of(const RValue& v) { return KindOf(v) == VALUE_OBJECT ? v.obj : nullptr; }

// The argument as a real without raising; false for what is not a number.
bool quiet_real(const RValue& v, double* out) {
    switch (v.kind) {
    case VALUE_REAL:
    case VALUE_BOOL: *out = v.real; return true;
    case VALUE_INT32: *out = v.i32; return true;
    case VALUE_INT64: *out = static_cast<double>(v.i64); return true;
    default: return false;
    }
}

}  // namespace

// [SECTION] Kind tests
void F_is_real(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_REAL)); }
void F_is_string(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_STRING)); }
void F_is_array(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_ARRAY)); }
void F_is_ptr(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_PTR)); }
void F_is_vec3(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_VEC3)); }
void F_is_undefined(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_UNDEFINED)); }
void F_is_int32(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_INT32)); }
void F_is_vec4(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_VEC4)); }
void F_is_int64(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_INT64)); }
void F_is_bool(RValue& r, CInstance*, CInstance*, int, RValue* a) { set_flag(r, kind_is(a[0], VALUE_BOOL)); }

void F_is_numeric(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    set_flag(r, is_number_word(a[0].kind) || a[0].kind == VALUE_BOOL);
}

void F_is_matrix(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    const RValue& v = a[0];
    bool matrix = v.kind == VALUE_VEC44;
    if (v.kind == VALUE_ARRAY && v.arr != nullptr && v.arr->length == 16) {
        matrix = true;
        for (int32_t i = 0; i < 16 && matrix; ++i) matrix = is_number_word(v.arr->elements[i].kind);
    }
    set_flag(r, matrix);
}

void F_is_struct(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    const ZBObjectBase* obj = a[0].kind == VALUE_OBJECT ? a[0].obj : nullptr;
    set_flag(r, obj != nullptr && obj->objectKind != OBJECT_KIND_INSTANCE);
}

void F_is_method(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    set_flag(r, a[0].kind == VALUE_OBJECT && JS_IsCallable(a[0]));
}

void F_is_nan(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    double d = 0.0;
    set_flag(r, quiet_real(a[0], &d) && std::isnan(d));
}

void F_is_infinity(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    double d = 0.0;
    set_flag(r, quiet_real(a[0], &d) && std::isinf(d));
}

// [SECTION] Names and conversions
void F_typeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (KindOf(args[0]) == VALUE_UNSET) return ReportRuntimeErrorText("typeof : argument is unset");
    SetStringValue(&result, ValueKindName(args[0]));
}

void F_instanceof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 1) return ReportRuntimeErrorText("too many arguments to instanceof");
    ZBObjectBase* obj = argc == 1 ? object_of(args[0]) : nullptr;
    if (obj == nullptr) return;
    switch (obj->objectKind) {
    case OBJECT_KIND_INSTANCE: SetStringValue(&result, "instance"); return;
    case OBJECT_KIND_ACCESSOR: SetStringValue(&result, "accessor"); return;
    case OBJECT_KIND_METHOD: SetStringValue(&result, "function"); return;
    case OBJECT_KIND_WEAKREF: SetStringValue(&result, "weakref"); return;
    case OBJECT_KIND_STRUCT: break;
    default: return;
    }
    const char* name = obj->className;
    if (name == nullptr) {
        SetStringValue(&result, obj == GCGlobalStruct() ? "global" : "<unknown>");
        return;
    }
    static constexpr char SCRIPT_PREFIX[] = "vsl_Script_";
    if (std::strncmp(name, SCRIPT_PREFIX, sizeof(SCRIPT_PREFIX) - 1) == 0) name += sizeof(SCRIPT_PREFIX) - 1;
    static constexpr char LITERAL_PREFIX[] = "___struct___";
    const bool literal = std::strncmp(name, LITERAL_PREFIX, sizeof(LITERAL_PREFIX) - 1) == 0;
    SetStringValue(&result, literal ? "struct" : name);
}

void F_real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(KindOf(args[0]) == VALUE_REAL ? args[0].real : ValueToReal(args[0]));
}
void F_int64(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeInt64(ValueToInt64(args[0])); }
void F_bool(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakeBool(ValueToBool(args[0])); }
void F_ptr(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = MakePtr(ValueToPtr(args[0])); }

// [SECTION] Methods
namespace {

CScriptRef* method_of(const RValue& v) {
    ZBObjectBase* obj = object_of(v);
    return obj != nullptr && obj->objectKind == OBJECT_KIND_METHOD ? static_cast<CScriptRef*>(obj) : nullptr;
}

bool script_exists(int32_t n) {
    const ScriptTableView* view = GetScriptTableView();
    return view != nullptr && n >= 0 && n < view->count() && view->exists(n);
}

void bind(CScriptRef* method, ZBObjectBase* target) {
    if (target == nullptr) return;
    method->boundSelf = MakeUndefined();
    method->boundSelf.kind = VALUE_OBJECT;
    method->boundSelf.obj = target;
    GCWriteBarrier(method, target);
}

CScriptRef* new_method(RValue& result) {
    NewScriptRefValue(&result);
    return static_cast<CScriptRef*>(result.obj);
}

// A method over script n, bound to target.
void make_script_method(RValue& result, int32_t n, ZBObjectBase* target) {
    const ScriptTableView* view = GetScriptTableView();
    CScriptRef* method = new_method(result);
    method->scriptIndex = view->compiledFunction(n) == nullptr ? n : -1;
    method->function = view->compiledFunction(n);
    if (view->flags(n) & 0x80000000u) method->objectFlags |= OBJECT_FLAG_CONSTRUCTOR;
    method->staticStruct = GetStaticStruct(FIRST_SCRIPT_FUNCTION_ID + n);
    if (method->staticStruct != nullptr) GCWriteBarrier(method, method->staticStruct);
    bind(method, target);
}

}  // namespace

void F_method(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    ZBObjectBase* target = nullptr;
    const RValue& t = args[0];
    if (KindOf(t) == VALUE_OBJECT) {
        target = t.obj;
    } else if (KindOf(t) != VALUE_UNDEFINED) {
        const int32_t id = ValueToInt32(t);
        // The first instance the id names; -16 asks for an unbound method.
        InstanceIterator it;
        InstanceIteratorInit(&it, id, self, other, false);
        target = InstanceIteratorCurrent(&it);
        if (target == nullptr && id != -16) return ReportRuntimeError("Unable to find instance for id %d", id);
    }
    const RValue& f = args[1];
    if (KindOf(f) == VALUE_OBJECT) {
        const CScriptRef* source = method_of(f);
        if (source == nullptr) return;
        CScriptRef* method = new_method(result);
        method->scriptIndex = source->scriptIndex;
        method->function = source->function;
        method->builtin = source->builtin;
        method->staticStruct = source->staticStruct;
        method->objectFlags |= source->objectFlags & OBJECT_FLAG_CONSTRUCTOR;
        if (method->staticStruct != nullptr) GCWriteBarrier(method, method->staticStruct);
        if (source->builtin == nullptr) bind(method, target);
        return;
    }
    const int32_t index = ValueToInt32(f);
    if (index < 0 || (index & (1 << 24)) != 0) return;
    if (index < g_BuiltinFunctionCount) {
        new_method(result)->builtin = g_BuiltinFunctions[index].handler;  // never bound
        return;
    }
    if (index >= FIRST_SCRIPT_FUNCTION_ID && script_exists(index - FIRST_SCRIPT_FUNCTION_ID))
        make_script_method(result, index - FIRST_SCRIPT_FUNCTION_ID, target);
}

int32_t GetMethodScriptIndex(const RValue& v) {
    const CScriptRef* method = method_of(v);
    if (method == nullptr) return -1;
    if (method->builtin != nullptr) {
        for (int32_t i = g_BuiltinFunctionCount - 1; i >= 0; --i)
            if (g_BuiltinFunctions[i].handler == method->builtin) return i;
        return -1;
    }
    const ScriptTableView* view = GetScriptTableView();
    if (view == nullptr) return -1;
    for (int32_t n = view->count() - 1; n >= 0; --n) {
        if (!view->exists(n)) continue;
        if ((method->scriptIndex >= 0 && n == method->scriptIndex) ||
            (method->function != nullptr && view->compiledFunction(n) == method->function))
            return FIRST_SCRIPT_FUNCTION_ID + n;
    }
    return -1;
}

void F_method_get_index(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (!JS_IsCallable(args[0])) return;
    result = MakeReal(GetMethodScriptIndex(args[0]));
}

void F_method_get_self(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CScriptRef* method = JS_IsCallable(args[0]) ? method_of(args[0]) : nullptr;
    if (method == nullptr || KindOf(method->boundSelf) != VALUE_OBJECT || method->boundSelf.obj == nullptr) return;
    if (method->boundSelf.obj->objectKind == OBJECT_KIND_INSTANCE) {
        result = MakeReal(static_cast<CInstance*>(method->boundSelf.obj)->id);
        return;
    }
    result = method->boundSelf;
}

// [SECTION] Weak references
void F_weak_ref_create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 1) return ReportRuntimeErrorText("incorrect number of arguments to weak_ref_create");
    ZBObjectBase* target = object_of(args[0]);
    if (target == nullptr) return ReportRuntimeErrorText("invalid argument passed to weak_ref_create");
    result = MakeUndefined();
    result.kind = VALUE_OBJECT;
    result.obj = NewWeakRef(target);
}

namespace {

const CWeakRef* weak_ref_of(const RValue& v) {
    ZBObjectBase* obj = object_of(v);
    return obj != nullptr && obj->objectKind == OBJECT_KIND_WEAKREF ? static_cast<const CWeakRef*>(obj) : nullptr;
}

}  // namespace

void F_weak_ref_alive(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 1) return ReportRuntimeErrorText("incorrect number of arguments to weak_ref_alive");
    const CWeakRef* ref = weak_ref_of(args[0]);
    if (ref != nullptr) result = MakeBool(ref->Target() != nullptr);
}

void F_weak_ref_any_alive(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || argc > 3) return ReportRuntimeErrorText("incorrect number of arguments to weak_ref_any_alive");
    if (KindOf(args[0]) != VALUE_ARRAY)
        return ReportRuntimeErrorText("first argument to weak_ref_any_alive is not an array");
    const RefDynamicArrayOfRValue* a = args[0].arr;
    if (a == nullptr || a->elements == nullptr)
        return ReportRuntimeErrorText("array passed to weak_ref_any_alive is invalid");
    int64_t index = argc > 1 ? ArgInt32(args, 1) : 0;
    int64_t length = argc > 2 ? ArgInt32(args, 2) : a->length;
    if (index < 0) {
        length += index;
        index = 0;
    }
    const int64_t end = std::min<int64_t>(index + length, a->length);
    if (end <= index) return;
    bool alive = false;
    for (int64_t i = index; i < end; ++i) {
        const CWeakRef* ref = weak_ref_of(a->elements[i]);
        if (ref == nullptr) return;  // undefined, whatever else the range holds
        alive = alive || ref->Target() != nullptr;
    }
    result = MakeBool(alive);
}

void F_zbAsm(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)ArgString(args, 0); }

// [SECTION] Registration
void RegisterTypeBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"is_real", F_is_real, 1}, {"is_string", F_is_string, 1}, {"is_array", F_is_array, 1},
        {"is_ptr", F_is_ptr, 1}, {"is_vec3", F_is_vec3, 1}, {"is_undefined", F_is_undefined, 1},
        {"is_int32", F_is_int32, 1}, {"is_vec4", F_is_vec4, 1}, {"is_int64", F_is_int64, 1},
        {"is_bool", F_is_bool, 1}, {"is_numeric", F_is_numeric, 1}, {"is_matrix", F_is_matrix, 1},
        {"is_struct", F_is_struct, 1}, {"is_method", F_is_method, 1}, {"is_nan", F_is_nan, 1},
        {"is_infinity", F_is_infinity, 1}, {"typeof", F_typeof, 1}, {"instanceof", F_instanceof, 1},
        {"real", F_real, 1}, {"int64", F_int64, 1}, {"bool", F_bool, 1}, {"ptr", F_ptr, 1},
        {"method", F_method, 2}, {"method_get_index", F_method_get_index, 1},
        {"method_get_self", F_method_get_self, 1}, {"weak_ref_create", F_weak_ref_create, 1},
        {"weak_ref_alive", F_weak_ref_alive, 1}, {"weak_ref_any_alive", F_weak_ref_any_alive, -1},
        {"zbAsm", F_zbAsm, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea TYPE_AREA(RegisterTypeBuiltins);
