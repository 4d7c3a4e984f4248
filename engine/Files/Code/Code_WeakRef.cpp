#include "engine/Files/Code/Code_WeakRef.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Property.h"
#include "engine/Files/Code/Code_ValueConvert.h"

namespace {

void set_object(RValue* v, ZBObjectBase* obj) {
    v->obj = obj;
    v->flags = 0;
    v->kind = VALUE_OBJECT;
}

// Getter of "ref": self is the weak reference (the property's owner).
void ref_getter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    if (argc > 0 && ValueToInt32(args[0]) != ARRAY_NO_INDEX) {
        ReportRuntimeError("trying to index a property which is not an array");
        return;
    }
    auto* ref = dynamic_cast<CWeakRef*>(reinterpret_cast<ZBObjectBase*>(self));
    ZBObjectBase* target = ref != nullptr ? ref->Target() : nullptr;
    if (target == nullptr) return;  // undefined
    set_object(&result, target);
}

}  // namespace

void InitWeakRefMembers(CWeakRef* ref) {
    ZBObjectBase* prop = MakePropertyObject(ref, MakeUnset(), MakeUnset());
    const GCRootScope root(prop);
    NewScriptRefValue(&prop->slots[PROPERTY_SLOT_GETTER]);
    auto* getter = static_cast<CScriptRef*>(prop->slots[PROPERTY_SLOT_GETTER].obj);
    getter->builtin = ref_getter;
    getter->name = "ref";
    GCWriteBarrier(prop, getter);
    ObjectSetMemberObject(ref, "ref", prop, 0);
}

CWeakRef* NewWeakRefObject(ZBObjectBase* target) {
    CWeakRef* ref = NewWeakRef(target);
    {
        const GCRootScope root(ref);
        InitWeakRefMembers(ref);
    }
    return ref;
}
