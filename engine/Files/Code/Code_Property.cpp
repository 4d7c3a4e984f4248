#include "engine/Files/Code/Code_Property.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Internal.h"
#include "engine/Files/Code/Code_ScriptObject.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Platform/MemoryManager.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t ATTRIBUTE_BITS = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
constexpr uint32_t ELEMENT_ATTRIBUTES = VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
constexpr int32_t ELEMENT_OBJECT_SLOT = 1;
constexpr int64_t MAX_ELEMENT_INDEX = 0x7FFFFFFE;

bool has_class(const ZBObjectBase* obj, const char* name) {
    return obj->className != nullptr && std::strcmp(obj->className, name) == 0;
}

// A name made only of digits, within the range an element count can hold.
bool element_index(const char* name, int64_t* out) {
    if (name == nullptr || *name == '\0') return false;
    int64_t index = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        index = index * 10 + (*p - '0');
        if (index > MAX_ELEMENT_INDEX) return false;
    }
    *out = index;
    return true;
}

// Slot 1 of an "Array" or "Arguments" object; its slot count is the element count.
ZBObjectBase* element_object(const ZBObjectBase* obj) {
    if (obj->slots == nullptr || obj->slotCount <= static_cast<uint32_t>(ELEMENT_OBJECT_SLOT)) return nullptr;
    const RValue& slot = obj->slots[ELEMENT_OBJECT_SLOT];
    return KindOf(slot) == VALUE_OBJECT ? slot.obj : nullptr;
}

bool has_elements(const ZBObjectBase* obj) { return has_class(obj, "Array") || has_class(obj, "Arguments"); }

bool same_value(const RValue& a, const RValue& b) {
    if (KindOf(a) != KindOf(b)) return false;
    switch (KindOf(a)) {
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_STRING: return std::strcmp(StringValueText(a), StringValueText(b)) == 0;
    case VALUE_REAL:
    case VALUE_BOOL: return a.real == b.real;
    default: return a.bits == b.bits;
    }
}

// The function object an accessor slot holds (kept as an accessor-kind or
// object value), else null.
ZBObjectBase* accessor_function(const ZBObjectBase* accessor, int32_t slot) {
    if (accessor->slots == nullptr || accessor->slotCount <= static_cast<uint32_t>(slot)) return nullptr;
    const RValue& v = accessor->slots[slot];
    if (KindOf(v) != VALUE_ACCESSOR && KindOf(v) != VALUE_OBJECT) return nullptr;
    return v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD ? v.obj : nullptr;
}

int32_t refuse(bool throwFlag) { return throwFlag ? 2 : 0; }

// Grows the element object so that index fits; new slots are unset.
void reserve_elements(ZBObjectBase* elements, uint32_t index) {
    if (index < elements->slotCapacity && elements->slots != nullptr) return;
    uint32_t capacity = elements->slotCapacity + elements->slotCapacity / 2;
    if (capacity < index + 1) capacity = index + 1;
    auto* grown = static_cast<RValue*>(MEM_REALLOC(elements->slots, sizeof(RValue) * capacity));
    for (uint32_t i = elements->slotCapacity; i < capacity; ++i) grown[i] = MakeUnset();
    if (elements->slots == nullptr)
        for (uint32_t i = 0; i < elements->slotCapacity && i < capacity; ++i) grown[i] = MakeUnset();
    elements->slots = grown;
    elements->slotCapacity = capacity;
}

void put_element(ZBObjectBase* obj, ZBObjectBase* elements, uint32_t index, const RValue* value) {
    reserve_elements(elements, index);
    // The slot just below the index stays unset: readers see it as absent.
    for (uint32_t i = elements->slotCount; i + 1 < index; ++i)
        if (KindOf(elements->slots[i]) == VALUE_UNSET) elements->slots[i] = MakeUndefined();
    if (index >= elements->slotCount) elements->slotCount = index + 1;
    const GCRootScope root(obj);
    AssignValue(&elements->slots[index], value);
    elements->slots[index].flags = ELEMENT_ATTRIBUTES;
}

// The array put and the arguments put: digit-only names are elements.
void put_indexed(ZBObjectBase* obj, const RValue* value, const char* name, bool throwFlag) {
    int64_t index = 0;
    ZBObjectBase* elements = element_object(obj);
    if (elements != nullptr && element_index(name, &index)) {
        put_element(obj, elements, static_cast<uint32_t>(index), value);
        return;
    }
    FindDefinePropertyHook(obj)(obj, name, value, throwFlag);
}

void arguments_get_property(ZBObjectBase* obj, RValue* result, const char* name) {
    int64_t index = 0;
    const ZBObjectBase* elements = element_object(obj);
    if (elements != nullptr && element_index(name, &index) && index < elements->slotCount &&
        elements->slots != nullptr) {
        CopyValue(result, &elements->slots[index]);
        return;
    }
    StandardGetProperty(obj, result, name);
}

ZBObjectBase* g_methodPrototype = nullptr;

// Forgets itself when the collector frees it at the end of a run.
class MethodPrototypeObject final : public ZBObjectBase {
public:
    MethodPrototypeObject() : ZBObjectBase(0, VALUE_UNSET) {}
    ~MethodPrototypeObject() override {
        if (g_methodPrototype == this) g_methodPrototype = nullptr;
    }
};

void call_accessor(ZBObjectBase* obj, ZBObjectBase* function, RValue* result, int32_t argc, RValue* args) {
    auto* self = reinterpret_cast<CInstance*>(obj);
    CallFunctionObject(self, self, result, function, argc, args);
}

}  // namespace

// [SECTION] Standard hooks

void StandardGetProperty(ZBObjectBase* obj, RValue* result, const char* name) {
    FreeValue(result);
    *result = MakeUnset();
    // A name without an identifier names no member; looking it up adds none.
    const int32_t id = FindVariableId(name);
    const RValue* cell = id >= 0 ? obj->FindMapMember(id) : nullptr;
    if (cell != nullptr) CopyValue(result, cell);
}

int32_t StandardDefineProperty(ZBObjectBase* obj, const char* name, const RValue* value, bool throwFlag) {
    Value current;
    FindGetPropertyHook(obj)(obj, current.out(), name);
    const uint32_t kind = KindOf(current.raw());
    if (kind == VALUE_UNSET || kind == VALUE_UNDEFINED) {
        if ((obj->objectFlags & OBJECT_FLAG_EXTENSIBLE) == 0) return refuse(throwFlag);
        const GCRootScope root(obj);
        AssignValue(obj->GetOrAddMapMember(GetOrAddVariableId(name)), value);
        return 1;
    }
    const uint32_t have = current.raw().flags & ATTRIBUTE_BITS;
    uint32_t want = value->flags & ATTRIBUTE_BITS;
    if (KindOf(*value) == VALUE_UNSET || (same_value(*value, current.raw()) && want == have)) return 1;
    const bool configurable = (have & VALUE_FLAG_CONFIGURABLE) != 0;
    if (!configurable) {
        if ((want & VALUE_FLAG_CONFIGURABLE) != 0) return refuse(throwFlag);
        if ((want & VALUE_FLAG_ENUMERABLE) != 0 && (have & VALUE_FLAG_ENUMERABLE) == 0) return refuse(throwFlag);
    }
    const bool was_accessor = IsAccessorProperty(current.raw());
    const bool is_accessor = IsAccessorProperty(*value);
    if (was_accessor != is_accessor) {
        if (!configurable) return refuse(throwFlag);
        want = (want & ~(VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_ENUMERABLE)) |
               (want & have & (VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_ENUMERABLE));
    } else if (was_accessor) {
        ReportRuntimeErrorText("these are both accessors i guess??");
        return 0;
    } else if (!configurable && (have & VALUE_FLAG_WRITABLE) == 0 &&
               ((want & VALUE_FLAG_WRITABLE) != 0 || !same_value(*value, current.raw()))) {
        return refuse(throwFlag);
    }
    const int32_t id = GetOrAddVariableId(name);
    if (RValue* cell = obj->FindMapMember(id)) {
        const GCRootScope root(obj);
        AssignValue(cell, value);
        cell->flags = (value->flags & ~ATTRIBUTE_BITS) | want;
    } else {
        ObjectSetMemberValue(obj, name, value, (value->flags & ~ATTRIBUTE_BITS) | want);
    }
    return 1;
}

void StandardDeleteProperty(ZBObjectBase* obj, RValue* result, const char* name, bool strict) {
    FreeValue(result);
    *result = MakeBool(true);
    int64_t index = 0;
    if (has_elements(obj) && element_index(name, &index)) {
        ZBObjectBase* elements = element_object(obj);
        const bool inside = elements != nullptr && elements->slots != nullptr && index < elements->slotCount;
        if (inside) FreeValue(&elements->slots[index]);
        *result = MakeBool(inside);
        return;
    }
    const int32_t id = FindVariableId(name);
    RValue* cell = id >= 0 ? obj->FindMapMember(id) : nullptr;
    if (cell == nullptr || KindOf(*cell) == VALUE_UNSET) return;
    if ((cell->flags & VALUE_FLAG_CONFIGURABLE) == 0) {
        *result = MakeBool(false);
        if (strict) ReportRuntimeErrorText("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    FreeValue(cell);
    cell->kind = VALUE_UNSET;
}

void InstallStandardHooks(ZBObjectBase* obj) {
    obj->getPropertyHook = has_class(obj, "Arguments") ? arguments_get_property : StandardGetProperty;
    obj->definePropertyHook = StandardDefineProperty;
    obj->queryPropertyHook = StandardDeleteProperty;
}

GetPropertyHook FindGetPropertyHook(const ZBObjectBase* obj) {
    for (const ZBObjectBase* o = obj; o != nullptr; o = o->prototype)
        if (o->getPropertyHook != nullptr) return o->getPropertyHook;
    return StandardGetProperty;
}

DefinePropertyHook FindDefinePropertyHook(const ZBObjectBase* obj) {
    for (const ZBObjectBase* o = obj; o != nullptr; o = o->prototype)
        if (o->definePropertyHook != nullptr) return o->definePropertyHook;
    return StandardDefineProperty;
}

QueryPropertyHook FindQueryPropertyHook(const ZBObjectBase* obj) {
    for (const ZBObjectBase* o = obj; o != nullptr; o = o->prototype)
        if (o->queryPropertyHook != nullptr) return o->queryPropertyHook;
    return StandardDeleteProperty;
}

bool IsAccessorProperty(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_ACCESSOR;
}

// [SECTION] Reading and writing properties

void ChainLookup(ZBObjectBase* obj, RValue* result, const char* name) {
    FreeValue(result);
    *result = MakeUnset();
    for (ZBObjectBase* o = obj; o != nullptr; o = o->prototype) {
        // The hook may come from further up, but it answers for o.
        FindGetPropertyHook(o)(o, result, name);
        if (KindOf(*result) != VALUE_UNSET) return;
    }
}

int32_t GetProperty(ZBObjectBase* obj, RValue* result, const char* name) {
    ChainLookup(obj, result, name);
    if (!IsAccessorProperty(*result)) return SCRIPT_STATUS_DONE;
    const Value accessor = Value::adopt(result);
    *result = MakeUndefined();
    ZBObjectBase* getter = accessor_function(accessor.raw().obj, 0);
    if (getter == nullptr) return SCRIPT_STATUS_DONE;
    auto* self = reinterpret_cast<CInstance*>(obj);
    return CallFunctionObject(self, self, result, getter, 0, nullptr);
}

bool CanPut(ZBObjectBase* obj, const char* name) {
    Value found;
    FindGetPropertyHook(obj)(obj, found.out(), name);
    if (IsAccessorProperty(found.raw())) return accessor_function(found.raw().obj, 1) != nullptr;
    if (!found.is_unset()) return (found.raw().flags & VALUE_FLAG_WRITABLE) != 0;
    const bool extensible = (obj->objectFlags & OBJECT_FLAG_EXTENSIBLE) != 0;
    if (obj->prototype == nullptr) return extensible;
    ChainLookup(obj, found.out(), name);
    if (found.is_unset() || IsAccessorProperty(found.raw())) return extensible;
    return (found.raw().flags & VALUE_FLAG_WRITABLE) != 0;
}

int32_t PutProperty(ZBObjectBase* obj, const RValue* value, const char* name, bool throwFlag) {
    if (!CanPut(obj, name)) {
        if (!throwFlag) return SCRIPT_STATUS_DONE;
        ReportRuntimeErrorText("NoMessage");
        return SCRIPT_STATUS_FAILED;
    }
    const GCRootScope root(obj);
    Value own;
    FindGetPropertyHook(obj)(obj, own.out(), name);
    if (own.is_unset() || IsAccessorProperty(own.raw())) {
        Value inherited;
        ChainLookup(obj, inherited.out(), name);
        if (IsAccessorProperty(inherited.raw())) {
            ZBObjectBase* setter = accessor_function(inherited.raw().obj, 1);
            if (setter == nullptr) return SCRIPT_STATUS_DONE;
            Value argument = Value::copy_of(*value);
            Value ignored;
            call_accessor(obj, setter, ignored.out(), 1, argument.in_out());
            return SCRIPT_STATUS_DONE;
        }
        RValue defined = *value;
        defined.flags = (value->flags & ~ATTRIBUTE_BITS) | ATTRIBUTE_BITS;
        FindDefinePropertyHook(obj)(obj, name, &defined, throwFlag);
        return SCRIPT_STATUS_DONE;
    }
    RValue defined = *value;
    defined.flags = (value->flags & ~ATTRIBUTE_BITS) | (own.raw().flags & ATTRIBUTE_BITS);
    if (has_elements(obj))
        put_indexed(obj, &defined, name, throwFlag);
    else
        FindDefinePropertyHook(obj)(obj, name, &defined, throwFlag);
    return SCRIPT_STATUS_DONE;
}

bool DeleteProperty(ZBObjectBase* obj, const char* name, bool strict) {
    Value answer;
    FindQueryPropertyHook(obj)(obj, answer.out(), name, strict);
    return answer.is_bool() && answer.as_bool();
}

// [SECTION] Property objects and method texts

ZBObjectBase* MakePropertyObject(ZBObjectBase* owner, const RValue& getter, const RValue& setter) {
    ZBObjectBase* prop = AllocObject(3, VALUE_UNSET, OBJECT_KIND_PROPERTY, true);
    const GCRootScope root(prop);
    SetObjectClassName(prop, "Property");
    InstallStandardHooks(prop);
    const RValue* from[3] = {nullptr, &getter, &setter};
    for (int32_t slot = 0; slot < 3; ++slot) {
        RValue& cell = prop->slots[slot];
        cell = MakeUnset();
        if (slot == PROPERTY_SLOT_OWNER) {
            cell.obj = owner;
            cell.kind = VALUE_OBJECT;
        } else {
            CopyValue(&cell, from[slot]);
        }
        cell.flags = 0;
        const uint32_t kind = KindOf(cell);
        if ((kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && cell.obj != nullptr) GCWriteBarrier(prop, cell.obj);
    }
    return prop;
}

void MethodValueText(RValue* result, ZBObjectBase* method) {
    std::string text = "function";
    const auto* ref = method != nullptr && method->objectKind == OBJECT_KIND_METHOD ? static_cast<CScriptRef*>(method)
                                                                                    : nullptr;
    if (ref != nullptr && ref->name != nullptr && ref->name[0] != '\0') {
        text += ' ';
        text += ref->name;
    }
    SetStringValueN(result, text.data(), text.size());
}

void F_MethodValueText(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    MethodValueText(&result, reinterpret_cast<ZBObjectBase*>(self));
}

ZBObjectBase* MethodPrototype() {
    if (g_methodPrototype != nullptr) return g_methodPrototype;
    auto* proto = new MethodPrototypeObject();
    GCRegisterObject(proto);
    {
        // Making the container may collect before it holds the prototype.
        const GCRootScope root(proto);
        SetObjectClassName(proto, "[[Method]]");
        InstallStandardHooks(proto);
        g_methodPrototype = proto;
        GCContainerAdd(proto);
        ObjectSetMemberObject(proto, "toString", MakeNativeFunctionObject(F_MethodValueText, 0, false),
                              VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
    }
    return proto;
}
