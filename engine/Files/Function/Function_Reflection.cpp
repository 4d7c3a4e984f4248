// Variables by a name held in a string: exists, get, set, names, count and
// remove, on the global struct, an instance or a struct.
//
// [SECTION] Targets and names
// [SECTION] Exists and get
// [SECTION] Set
// [SECTION] Names, count and remove
// [SECTION] Registration

#include "engine/Files/Function/Function_Reflection.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include <cstring>

namespace {

constexpr const char* INTERNAL_NAME_ERROR = "illegal to use internal names (names that start with @@)";
// A global slot written for the first time is enumerable, configurable and writable.
constexpr uint32_t NEW_GLOBAL_FLAGS = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;

// [SECTION] Targets and names

bool is_builtin_id(int32_t id) { return id >= 0 && id <= MAX_BUILTIN_VARIABLE_ID; }
bool is_instance_builtin_id(int32_t id) { return is_builtin_id(id) && id < FirstGlobalBuiltinIndex; }
// Ordinary names and global built-ins are read straight from the object's cells.
bool is_direct_id(int32_t id) { return id >= FirstGlobalBuiltinIndex; }

// Built-in index first, then the name table; -1 for a name never used.
int32_t find_id(const char* name) {
    const int32_t builtin = FindBuiltinVariableIndex(name);
    return builtin >= 0 ? builtin : FindVariableId(name);
}

int32_t find_or_add_id(const char* name) {
    const int32_t builtin = FindBuiltinVariableIndex(name);
    return builtin >= 0 ? builtin : GetOrAddVariableId(name);
}

bool usable(const CInstance* inst) { return inst != nullptr && !inst->IsExcluded(); }

// Calls fn on each instance a number names until it answers true.
template <class Fn>
bool any_instance_of(int32_t target, CInstance* self, CInstance* other, Fn&& fn) {
    if (target == TARGET_SELF) return usable(self) && fn(self);
    if (target == TARGET_OTHER) return usable(other) && fn(other);
    if (target >= FIRST_INSTANCE_ID) {
        CInstance* inst = GetInstanceById(target);
        return usable(inst) && fn(inst);
    }
    if (target != TARGET_ALL && target < 0) return false;
    const InstanceWorld& world = GetInstanceWorld();
    if (!world.roomExists) return false;
    for (CInstance* inst : world.active) {
        if (!usable(inst)) continue;
        if (target != TARGET_ALL && !InstanceIsOf(inst, target)) continue;
        if (fn(inst)) return true;
    }
    return false;
}

// The one object a target argument names; null when it names nothing.
ZBObjectBase* target_object(const RValue& arg, CInstance* self, CInstance* other) {
    if (KindOf(arg) == VALUE_OBJECT) return arg.obj;
    const int32_t target = ArgInt32(&arg, 0);
    if (target == TARGET_GLOBAL) return GCGlobalStruct();
    ZBObjectBase* found = nullptr;
    any_instance_of(target, self, other, [&](CInstance* inst) {
        found = inst;
        return true;
    });
    return found;
}


void unset_to_undefined(RValue& v) {
    if (KindOf(v) == VALUE_UNSET) v = MakeUndefined();
}

// [SECTION] Exists and get

bool object_has(ZBObjectBase* obj, int32_t id, const char* name) {
    if (obj->objectKind == OBJECT_KIND_INSTANCE) {
        RValue probe = MakeUnset();
        const bool read = GetMemberById(obj, id, ARRAY_NO_INDEX, &probe, false, false);
        const bool has = read && KindOf(probe) != VALUE_UNSET;
        FreeValue(&probe);
        return has;
    }
    if (ObjectOwnOrPrototypeSlot(obj, id) != nullptr) return true;
    // A name that is also a built-in may still be an ordinary member of a struct.
    const int32_t plain = FindVariableId(name);
    return plain >= 0 && plain != id && ObjectOwnOrPrototypeSlot(obj, plain) != nullptr;
}

// The value of id in obj into result (released first); undefined when unset.
void read_variable(ZBObjectBase* obj, int32_t id, RValue& result) {
    FreeValue(&result);
    result = MakeUnset();
    if (obj == GCGlobalStruct() || !is_direct_id(id)) {
        GetMemberById(obj, id, ARRAY_NO_INDEX, &result, false, false);
    } else if (RValue* cell = ObjectOwnOrPrototypeSlot(obj, id)) {
        ReadSlotValue(&result, cell, obj, ARRAY_NO_INDEX, false, false);
    }
    unset_to_undefined(result);
}

// [SECTION] Set

enum class SetResult { None, NewValue, OldValue };

void set_variable(RValue& result, CInstance* self, CInstance* other, const RValue* args, SetResult want) {
    const char* name = ArgString(args, 1);
    if (std::strncmp(name, "@@", 2) == 0) return ReportRuntimeErrorText(INTERNAL_NAME_ERROR);
    ZBObjectBase* obj = target_object(args[0], self, other);
    if (obj == nullptr) return;
    const int32_t id = find_or_add_id(name);
    const RValue* value = &args[2];
    RValue* cell = obj != GCGlobalStruct() && is_direct_id(id) ? ObjectOwnSlotForWrite(obj, id) : nullptr;
    if (cell != nullptr) {
        // A collection during the store must not lose the object.
        const GCRootScope root(obj);
        if (want == SetResult::OldValue && KindOf(*cell) != VALUE_UNSET)
            ReadSlotValue(&result, cell, obj, ARRAY_NO_INDEX, false, false);
        WriteSlotValue(cell, value, obj, ARRAY_NO_INDEX);
    } else {
        if (want == SetResult::OldValue) read_variable(obj, id, result);
        SetInstanceMember(obj, id, ARRAY_NO_INDEX, value);
    }
    unset_to_undefined(result);
    if (want == SetResult::NewValue) AssignValue(&result, value);
}

// [SECTION] Names, count and remove

bool listed(const MemberMap::Entry& e) { return e.value != nullptr && KindOf(*e.value) != VALUE_UNSET; }

int32_t listed_count(ZBObjectBase* obj) {
    int32_t count = 0;
    if (obj->members != nullptr) obj->members->ForEach([&](const MemberMap::Entry& e) { count += listed(e); });
    return count;
}

void remove_variable(CInstance* self, CInstance* other, const RValue* target, const RValue* nameArg) {
    ZBObjectBase* obj = target_object(*target, self, other);
    if (obj == nullptr) return;
    const char* name = ArgString(nameArg, 0);
    int32_t id = find_id(name);
    if (id < 0 || obj->members == nullptr) return;
    RValue* cell = MemberMapFind(obj->members, id);
    if (cell == nullptr) {
        id = FindVariableId(name);
        cell = id >= 0 ? MemberMapFind(obj->members, id) : nullptr;
    }
    if (cell == nullptr) return;
    FreeValue(cell);
    *cell = MakeUndefined();
    obj->members->Remove(id);
    FreeValueCell(cell);
}

}  // namespace

// [SECTION] Exists and get

void F_variable_global_exists(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    ZBObjectBase* global = GCGlobalStruct();
    const int32_t id = find_id(ArgString(a, 0));
    bool has = false;
    if (global != nullptr && id >= 0 && !is_instance_builtin_id(id)) {
        RValue probe = MakeUnset();
        has = GetMemberById(global, id, ARRAY_NO_INDEX, &probe, false, false) && KindOf(probe) != VALUE_UNSET;
        FreeValue(&probe);
    }
    r = MakeBool(has);
}

void F_variable_global_get(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    ZBObjectBase* global = GCGlobalStruct();
    const int32_t id = find_id(ArgString(a, 0));
    if (global == nullptr || id < 0 || is_instance_builtin_id(id)) return;
    read_variable(global, id, r);
}

void F_variable_global_set(RValue&, CInstance*, CInstance*, int, RValue* a) {
    const char* name = ArgString(a, 0);
    if (std::strncmp(name, "@@", 2) == 0) return ReportRuntimeErrorText(INTERNAL_NAME_ERROR);
    ZBObjectBase* global = GCGlobalStruct();
    const int32_t id = find_or_add_id(name);
    if (global == nullptr || is_instance_builtin_id(id)) return;
    RValue* cell = is_builtin_id(id) ? nullptr : ObjectOwnSlotForWrite(global, id);
    if (cell == nullptr) {
        SetInstanceMember(global, id, ARRAY_NO_INDEX, &a[1]);
        return;
    }
    const uint32_t flags = KindOf(*cell) == VALUE_UNSET ? NEW_GLOBAL_FLAGS : cell->flags;
    {
        const GCRootScope root(global);
        WriteSlotValue(cell, &a[1], global, ARRAY_NO_INDEX);
    }
    cell->flags = flags;
}

void F_variable_instance_exists(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    const char* name = ArgString(a, 1);
    const int32_t id = find_id(name);
    bool has = false;
    if (id >= 0) {
        if (KindOf(a[0]) == VALUE_OBJECT) {
            has = a[0].obj != nullptr && object_has(a[0].obj, id, name);
        } else {
            const int32_t target = ArgInt32(a, 0);
            if (target == TARGET_GLOBAL) {
                ZBObjectBase* global = GCGlobalStruct();
                has = global != nullptr && object_has(global, id, name);
            } else {
                has = any_instance_of(target, self, other, [&](CInstance* inst) { return object_has(inst, id, name); });
            }
        }
    }
    r = MakeBool(has);
}

void F_variable_instance_get(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    ZBObjectBase* obj = target_object(a[0], self, other);
    const int32_t id = find_id(ArgString(a, 1));
    if (obj == nullptr || id < 0) return;
    read_variable(obj, id, r);
}

// [SECTION] Set

void F_variable_instance_set(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    set_variable(r, self, other, a, SetResult::None);
}

void F_variable_struct_set_pre(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    set_variable(r, self, other, a, SetResult::NewValue);
}

void F_variable_struct_set_post(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    set_variable(r, self, other, a, SetResult::OldValue);
}

void VariableStructSetDirect(CInstance* self, CInstance* other, const RValue* target, const RValue* name,
                             const RValue* value) {
    RValue args[3] = {*target, *name, *value};  // borrowed, not released
    RValue result = MakeUndefined();
    set_variable(result, self, other, args, SetResult::None);
    FreeValue(&result);
}

// [SECTION] Names, count and remove

void F_variable_instance_get_names(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    ZBObjectBase* obj = target_object(a[0], self, other);
    RefDynamicArrayOfRValue* names = SetArrayValue(&r, obj != nullptr ? listed_count(obj) : 0);
    if (obj == nullptr || obj->members == nullptr) return;
    int32_t next = 0;
    obj->members->ForEach([&](const MemberMap::Entry& e) {
        if (listed(e)) MakeStringValue(&names->elements[next++], GetVariableName(e.key));
    });
}

void F_variable_instance_names_count(RValue& r, CInstance* self, CInstance* other, int, RValue* a) {
    ZBObjectBase* obj = target_object(a[0], self, other);
    r = MakeReal(obj != nullptr ? listed_count(obj) : -1);
}

void VariableStructRemoveDirect(CInstance* self, CInstance* other, const RValue* target, const RValue* name) {
    remove_variable(self, other, target, name);
}

void F_variable_struct_remove(RValue&, CInstance* self, CInstance* other, int, RValue* a) {
    VariableStructRemoveDirect(self, other, &a[0], &a[1]);
}

// [SECTION] Registration

void RegisterReflectionBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"variable_global_exists", F_variable_global_exists, 1},
        {"variable_global_get", F_variable_global_get, 1},
        {"variable_global_set", F_variable_global_set, 2},
        {"variable_instance_exists", F_variable_instance_exists, 2},
        {"variable_instance_get", F_variable_instance_get, 2},
        {"variable_instance_set", F_variable_instance_set, 3},
        {"variable_instance_get_names", F_variable_instance_get_names, 1},
        {"variable_instance_names_count", F_variable_instance_names_count, 1},
        {"variable_struct_exists", F_variable_instance_exists, 2},
        {"variable_struct_get", F_variable_instance_get, 2},
        {"variable_struct_set", F_variable_instance_set, 3},
        {"variable_struct_set_pre", F_variable_struct_set_pre, 3},
        {"variable_struct_set_post", F_variable_struct_set_post, 3},
        {"variable_struct_get_names", F_variable_instance_get_names, 1},
        {"variable_struct_names_count", F_variable_instance_names_count, 1},
        {"variable_struct_remove", F_variable_struct_remove, 2},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea REFLECTION_AREA(RegisterReflectionBuiltins);
