#include "engine/vsl/vsl_vars.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Object/Object_Iterator.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"

namespace vsl {

Value global(const VariableLink& var) { return member(GCGlobalStruct(), var); }

void set_global(const VariableLink& var, const Arg& value) {
    set_member(GCGlobalStruct(), var, value);
}

Value member(ZBObjectBase* target, const VariableLink& var) {
    Value result;
    if (target == nullptr || !GetMemberById(target, var.id, ARRAY_NO_INDEX, result.out(), false, false))
        return Value{};
    return result;
}

void set_member(ZBObjectBase* target, const VariableLink& var, const Arg& value) {
    if (target == nullptr) return;
    SetInstanceMember(target, var.id, ARRAY_NO_INDEX, &value.raw());
}

Value builtin(const VariableLink& var) {
    Value result;
    if (!GetBuiltinVariable(CurrentSelf(), var.id, ARRAY_NO_INDEX, result.out())) return Value{};
    return result;
}

ZBObjectBase* instance_of_id(double id) {
    return id >= 0 ? reinterpret_cast<ZBObjectBase*>(FindInstanceOfId(static_cast<int32_t>(id))) : nullptr;
}

void perform_user_event(double instance, int32_t number) {
    CInstance* target = instance >= 0 ? FindInstanceOfId(static_cast<int32_t>(instance)) : nullptr;
    if (target == nullptr) return;
    PerformEvent(target, target, target->objectIndex, EVENT_OTHER, 10 + number);
}

ZBObjectBase* first_instance_of(const char* objectName) {
    const int32_t index = ObjectFindByName(objectName);
    if (index < 0) return nullptr;
    InstanceIterator it;
    InstanceIteratorInit(&it, index, nullptr, nullptr, false);
    return InstanceIteratorCurrent(&it);
}

}  // namespace vsl
