#include "engine/Files/Code/Code_ScriptRef.h"

#include "engine/Files/Code/Code_GC.h"

CScriptRef::CScriptRef() : CScriptRef(0, VALUE_UNSET) {}

CScriptRef::CScriptRef(uint32_t slotCount_, uint32_t newMemberKind_)
    : ZBObjectBase(slotCount_, newMemberKind_), value(MakeUnset()), boundSelf(MakeUnset()) {
    objectKind = OBJECT_KIND_METHOD;
}

CScriptRef::~CScriptRef() {
    FreeValue(&value);
    FreeValue(&boundSelf);
}

bool CScriptRef::Mark(uint32_t* markBits, int32_t bitCount) {
    if (!ZBObjectBase::Mark(markBits, bitCount)) return false;
    GCMarkValue(&boundSelf);
    GCQueueForMark(staticStruct, false);
    const uint32_t kind = KindOf(value);
    if ((kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value.obj != nullptr)
        GCQueueForMark(value.obj, false);
    return true;
}
