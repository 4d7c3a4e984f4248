#include "engine/Files/Code/Code_Variable.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Object/Object_Resource.h"

bool g_VariableNotFoundObject = false;
ZBObjectBase* g_CurrentSlotReadObject = nullptr;

RValue* ObjectOwnSlot(ZBObjectBase* obj, int32_t id) {
    RValue* cell = nullptr;
    if (obj->slots != nullptr)
        cell = id >= 0 && static_cast<uint32_t>(id) < obj->slotCount ? &obj->slots[id] : nullptr;
    else
        cell = obj->FindMapMember(id);
    return cell != nullptr && KindOf(*cell) != VALUE_UNSET ? cell : nullptr;
}

RValue* ObjectOwnOrPrototypeSlot(ZBObjectBase* obj, int32_t id) {
    if (RValue* cell = ObjectOwnSlot(obj, id)) return cell;
    return obj->prototype != nullptr ? ObjectOwnSlot(obj->prototype, id) : nullptr;
}

RValue* ObjectOwnSlotForWrite(ZBObjectBase* obj, int32_t id) {
    if (obj->slots != nullptr)
        return id >= 0 && static_cast<uint32_t>(id) < obj->slotCount ? &obj->slots[id] : nullptr;
    return obj->GetOrAddMapMember(id);
}

namespace {

// [SECTION] Slots

bool is_instance(const ZBObjectBase* obj) { return obj != nullptr && obj->objectKind == OBJECT_KIND_INSTANCE; }

bool is_instance_builtin(const ZBObjectBase* obj, int32_t id) {
    return id >= 0 && id <= MAX_BUILTIN_VARIABLE_ID && is_instance(obj) && id < FirstGlobalBuiltinIndex;
}


bool holds_reference_object(const RValue& v) {
    const uint32_t kind = KindOf(v);
    return (kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && v.obj != nullptr;
}

class SlotReadScope {
public:
    explicit SlotReadScope(ZBObjectBase* obj)
        : m_previousRead(g_CurrentSlotReadObject), m_previousContainer(g_ArrayMemberContainer) {
        g_CurrentSlotReadObject = obj;
        g_ArrayMemberContainer = obj;
    }
    ~SlotReadScope() {
        g_CurrentSlotReadObject = m_previousRead;
        g_ArrayMemberContainer = m_previousContainer;
    }
    SlotReadScope(const SlotReadScope&) = delete;
    SlotReadScope& operator=(const SlotReadScope&) = delete;

private:
    ZBObjectBase* m_previousRead;
    ZBObjectBase* m_previousContainer;
};

bool read_cell(ZBObjectBase* obj, RValue* cell, int32_t index, RValue* result, bool create, bool flag2) {
    SlotReadScope scope(obj);
    return ReadSlotValue(result, cell, obj, index, create, flag2);
}

// With create set, a missing member becomes an own empty array first.
bool read_member(ZBObjectBase* obj, int32_t id, int32_t index, RValue* result, bool create, bool flag2) {
    if (is_instance_builtin(obj, id))
        return GetBuiltinVariable(static_cast<CInstance*>(obj), id, index, result);
    if (RValue* cell = ObjectOwnOrPrototypeSlot(obj, id)) return read_cell(obj, cell, index, result, create, flag2);
    if (!create) return false;
    RValue* cell = ObjectOwnSlotForWrite(obj, id);
    if (cell == nullptr) return false;
    RefDynamicArrayOfRValue* array = SetArrayValue(cell, 0);
    GCWriteBarrier(obj, array);
    return read_cell(obj, cell, index, result, create, flag2);
}

void set_unset(RValue* result) {
    FreeValue(result);
    *result = MakeUnset();
}

void set_undefined(RValue* result) {
    FreeValue(result);
    *result = MakeUndefined();
}

const char* object_name_or(int32_t index, const char* none) {
    const ObjectResource* object = GetObjectResource(index);
    return object != nullptr ? object->name.c_str() : none;
}

// The first non-excluded instance of an object: its with-descendants list,
// then the pending object and activation changes (exact object, or also
// its descendants).
CInstance* first_instance_of_object(int32_t objectIndex, bool withDescendants) {
    for (CInstance* inst : ObjectInstancesWithDescendants(objectIndex))
        if (!inst->IsExcluded()) return inst;
    const InstanceWorld& world = GetInstanceWorld();
    for (const auto* list : {&world.objectChangeList, &world.activationChangeList})
        for (CInstance* inst : *list) {
            if (inst->IsExcluded()) continue;
            if (withDescendants ? InstanceIsOf(inst, objectIndex) : inst->objectIndex == objectIndex) return inst;
        }
    return nullptr;
}

// The three failure texts of a read; the last one is the caller's.
bool report_index_or_object(int32_t target, int32_t id, int32_t index) {
    if (g_ArrayIndexError.error) {
        ReportRuntimeError("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_ArrayIndexError.index,
                           g_ArrayIndexError.length, target, id, id, index);
        return true;
    }
    if (g_VariableNotFoundObject) {
        ReportRuntimeError("Unable to find any instance for object index '%d' name '%s'", target,
                           object_name_or(target, "<undefined>"));
        return true;
    }
    return false;
}

void report_get_failure(int32_t target, int32_t id, int32_t index) {
    if (!report_index_or_object(target, id, index)) ReportRuntimeError("Variable Get %d (%d, %d)", target, id, index);
}

void report_target_failure(int32_t target, int32_t id, int32_t index, const void* object) {
    if (report_index_or_object(target, id, index)) return;
    // Pointers print as 16 upper-case hex digits on every platform.
    ReportRuntimeError("Unable to get variable %s from object %016llX\n", GetVariableName(id),
                       static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
}

bool is_numeric_kind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// Reads of targets by number without reporting. found_untouched: an object
// target without instances, which still answers found.
bool read_of_id(int32_t target, int32_t id, int32_t index, RValue* result, bool create, bool flag2) {
    ClearArrayIndexError();
    if (target == TARGET_ALL) {
        const InstanceWorld& world = GetInstanceWorld();
        if (!world.roomExists) return false;
        bool found = false;
        for (CInstance* inst : world.active) {
            if (inst->IsExcluded()) continue;
            if (is_instance_builtin(inst, id) || ObjectOwnOrPrototypeSlot(inst, id) != nullptr)
                found = read_member(inst, id, index, result, false, flag2) || found;
        }
        return found;
    }
    if (target == TARGET_GLOBAL) {
        ZBObjectBase* global = GCGlobalStruct();
        return global != nullptr && GetMemberById(global, id, index, result, create, flag2);
    }
    if (target == TARGET_NOONE) {
        set_undefined(result);
        return true;
    }
    if (target < 0) return false;
    if (target >= FIRST_INSTANCE_ID) {
        // A destroyed or missing instance is a failed read, never the
        // caller's old result passed off as a value.
        CInstance* inst = GetInstanceById(target);
        if (inst == nullptr || inst->IsGone()) {
            set_undefined(result);
            return false;
        }
        return read_member(inst, id, index, result, create, flag2);
    }
    CInstance* inst = first_instance_of_object(target, false);
    if (inst == nullptr) {
        set_undefined(result);
        return true;
    }
    return read_member(inst, id, index, result, create, flag2);
}

}  // namespace

// [SECTION] Reads

bool GetMemberById(ZBObjectBase* obj, int32_t id, int32_t index, RValue* result, bool create, bool flag2) {
    set_unset(result);
    if (obj == nullptr) return false;
    return read_member(obj, id, index, result, create, flag2);
}

bool GetVariableOfId(int32_t target, int32_t id, int32_t index, RValue* result, bool create, bool flag2) {
    if (read_of_id(target, id, index, result, create, flag2)) return true;
    report_get_failure(target, id, index);
    return false;
}

bool GetVariableOfTarget(const RValue& target, int32_t id, int32_t index, RValue* result, bool create,
                         bool flag2) {
    if (KindOf(target) == VALUE_OBJECT) {
        ClearArrayIndexError();
        if (GetMemberById(target.obj, id, index, result, create, flag2)) return true;
        const int32_t number = is_instance(target.obj) ? static_cast<CInstance*>(target.obj)->objectIndex : -1;
        report_target_failure(number, id, index, target.obj);
        return false;
    }
    const int32_t number = ValueToInt32(target);
    if (read_of_id(number, id, index, result, create, flag2)) return true;
    report_target_failure(number, id, index, nullptr);
    return false;
}

bool TryGetVariableOfIdPlain(int32_t target, int32_t id, int32_t index, RValue* result, bool create, bool flag2) {
    g_VariableNotFoundObject = false;
    CInstance* inst = nullptr;
    if (target == TARGET_ALL) {
        for (CInstance* candidate : GetInstanceWorld().active)
            if (!candidate->IsExcluded()) {
                inst = candidate;
                break;
            }
    } else if (target >= FIRST_INSTANCE_ID) {
        inst = GetInstanceById(target);
        if (inst != nullptr && inst->IsGone()) inst = nullptr;
    } else if (target >= 0) {
        inst = first_instance_of_object(target, true);
    }
    if (inst != nullptr && GetMemberById(inst, id, index, result, create, flag2)) return true;
    g_VariableNotFoundObject = true;
    return false;
}

bool GetVariableOfIdPlain(int32_t target, int32_t id, int32_t index, RValue* result) {
    ClearArrayIndexError();
    if (TryGetVariableOfIdPlain(target, id, index, result, false, false)) return true;
    report_get_failure(target, id, index);
    return false;
}

bool GetVariableOfTargetPlain(const RValue& target, int32_t id, int32_t index, RValue* result) {
    const uint32_t kind = KindOf(target);
    if (kind == VALUE_OBJECT) return GetMemberById(target.obj, id, index, result, false, false);
    if (is_numeric_kind(kind)) return GetVariableOfIdPlain(ValueToInt32(target), id, index, result);
    return false;
}

// [SECTION] Writes

namespace {

bool write_own_member(ZBObjectBase* obj, int32_t id, int32_t index, const RValue* value) {
    const GCRootScope root(obj);
    RValue* cell = ObjectOwnSlotForWrite(obj, id);
    if (cell != nullptr) {
        WriteSlotValue(cell, value, obj, index);
        if (holds_reference_object(*value)) GCWriteBarrier(obj, value->obj);
    }
    return cell != nullptr;
}

}  // namespace

bool SetInstanceMember(ZBObjectBase* obj, int32_t id, int32_t index, const RValue* value) {
    if (obj == nullptr) return false;
    if (is_instance_builtin(obj, id)) {
        const BuiltinVariableRecord* row = GetBuiltinVariableRecord(id);
        if (row == nullptr || !row->settable) {
            ReportRuntimeError("unable to set built in variable %s\n", GetBuiltinVariableName(id));
            return false;
        }
        RValue copy = *value;  // setters take a mutable value; they copy what they keep
        return SetBuiltinVariable(static_cast<CInstance*>(obj), id, index, &copy);
    }
    if (ObjectOwnSlot(obj, id) == nullptr && obj->prototype != nullptr) {
        RValue* inherited = ObjectOwnSlot(obj->prototype, id);
        if (inherited != nullptr && KindOf(*inherited) == VALUE_OBJECT && inherited->obj != nullptr &&
            inherited->obj->objectKind == OBJECT_KIND_PROPERTY) {
            const GCRootScope root(obj);
            WriteSlotValue(inherited, value, obj, index);
            return true;
        }
    }
    return write_own_member(obj, id, index, value);
}

bool SetVariableOfId(int32_t target, int32_t id, int32_t index, const RValue* value) {
    const InstanceWorld& world = GetInstanceWorld();
    if (target == TARGET_ALL) {
        for (CInstance* inst : std::vector<CInstance*>(world.active))
            if (!inst->IsExcluded()) write_own_member(inst, id, index, value);
        return true;
    }
    if (target >= FIRST_INSTANCE_ID) {
        CInstance* inst = GetInstanceById(target);
        if (inst != nullptr && !inst->IsGone()) write_own_member(inst, id, index, value);
        return true;
    }
    if (target < 0) return false;
    for (CInstance* inst : ObjectInstancesWithDescendants(target))
        if (!inst->IsExcluded()) write_own_member(inst, id, index, value);
    for (CInstance* inst : std::vector<CInstance*>(world.objectChangeList))
        if (!inst->IsExcluded() && inst->objectIndex == target) write_own_member(inst, id, index, value);
    return true;
}

bool SetVariableOfTarget(const RValue& target, int32_t id, int32_t index, const RValue* value) {
    if (KindOf(target) == VALUE_OBJECT) return SetInstanceMember(target.obj, id, index, value);
    return SetVariableOfId(ValueToInt32(target), id, index, value);
}

bool SetVariableOfIdChecked(int32_t target, int32_t id, int32_t index, const RValue* value) {
    const InstanceWorld& world = GetInstanceWorld();
    if (target == TARGET_ALL) {
        bool answer = false;
        bool any = false;
        for (CInstance* inst : std::vector<CInstance*>(world.active)) {
            if (inst->IsExcluded()) continue;
            any = true;
            answer = SetInstanceMember(inst, id, index, value);
        }
        if (!any && world.roomExists) ReportRuntimeError("Unable to find any instance for object index '%d'", target);
        return answer;
    }
    if (target >= FIRST_INSTANCE_ID) {
        CInstance* inst = GetInstanceById(target);
        if (inst == nullptr) {
            ReportRuntimeError("Unable to find any instance for object index '%d'", target);
            return false;
        }
        if (inst->IsGone()) return false;
        return SetInstanceMember(inst, id, index, value);
    }
    if (target < 0) return false;
    bool any = false;
    bool answer = false;
    auto write = [&](CInstance* inst) {
        any = true;
        answer = SetInstanceMember(inst, id, index, value);
    };
    for (CInstance* inst : ObjectInstancesWithDescendants(target))
        if (!inst->IsExcluded()) write(inst);
    for (const auto* list : {&world.objectChangeList, &world.activationChangeList})
        for (CInstance* inst : std::vector<CInstance*>(*list))
            if (!inst->IsExcluded() && InstanceIsOf(inst, target)) write(inst);
    if (!any)
        ReportRuntimeError("Unable to find any instance for object index '%d' name '%s'", target,
                           object_name_or(target, "(null)"));
    return answer;
}

bool SetVariableOfTargetChecked(const RValue& target, int32_t id, int32_t index, const RValue* value) {
    const uint32_t kind = KindOf(target);
    if (kind == VALUE_OBJECT) return SetInstanceMember(target.obj, id, index, value);
    if (is_numeric_kind(kind)) return SetVariableOfIdChecked(ValueToInt32(target), id, index, value);
    return false;
}
