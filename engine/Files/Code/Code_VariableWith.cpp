#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>

// [SECTION] Instances

CInstance* FindInstanceOfId(int32_t n) {
    if (n >= 0 && n < FIRST_INSTANCE_ID && GetObjectResource(n) != nullptr) {
        CInstance* candidate = nullptr;
        for (CInstance* inst : ObjectInstancesWithDescendants(n))
            if (!inst->IsExcluded()) {
                candidate = inst;
                break;
            }
        // Instances changed this frame are found under their new object
        // before the object lists are rebuilt, even when the new object has
        // no listed instance yet.
        const InstanceWorld& world = GetInstanceWorld();
        for (CInstance* inst : world.objectChangeList)
            if (!inst->IsExcluded() && InstanceIsOf(inst, n)) candidate = inst;
        for (CInstance* inst : world.activationChangeList)
            if (!inst->IsExcluded() && InstanceIsOf(inst, n)) return inst;
        if (candidate != nullptr) return candidate;
    }
    if (n >= 0) {
        if (CInstance* inst = GetInstanceById(n)) return inst;
    }
    const ObjectResource* object = GetObjectResource(n);
    ReportRuntimeError("Unable to find any instance for object index '%d' name '%s'", n,
                       object != nullptr ? object->name.c_str() : "(null)");
    return nullptr;
}

// [SECTION] With statements

namespace {

ZBObjectBase** new_list(int32_t entries) {
    return static_cast<ZBObjectBase**>(
        MemAlloc(sizeof(ZBObjectBase*) * static_cast<size_t>(entries), __FILE__, __LINE__, true));
}

// Entry 0 is none, then instances 0 .. n-2; the last one becomes self at
// once, so the body runs from the last instance to the first.
int32_t start_list(WithIterator* it, CInstance** self, CInstance** other, const std::vector<CInstance*>& found) {
    const auto n = static_cast<int32_t>(found.size());
    if (n == 0) return 0;
    it->list = new_list(n);
    for (int32_t i = 1; i < n; ++i) it->list[i] = found[static_cast<size_t>(i - 1)];
    it->cursor = n;
    *self = found.back();
    *other = it->savedSelf;
    return n;
}

int32_t start_single(WithIterator* it, CInstance** self, CInstance** other, CInstance* newSelf,
                     CInstance* newOther) {
    it->list = new_list(1);
    it->cursor = 1;
    *self = newSelf;
    *other = newOther;
    return 1;
}

std::vector<CInstance*> instances_of_object(int32_t objectIndex) {
    std::vector<CInstance*> found;
    auto append = [&found](CInstance* inst) {
        // Already listed: it moves to the end.
        found.erase(std::remove(found.begin(), found.end(), inst), found.end());
        found.push_back(inst);
    };
    for (CInstance* inst : ObjectInstancesWithDescendants(objectIndex))
        if (!inst->IsExcluded()) append(inst);
    const InstanceWorld& world = GetInstanceWorld();
    for (const auto* list : {&world.objectChangeList, &world.activationChangeList})
        for (CInstance* inst : *list)
            if (!inst->IsExcluded() && inst->objectIndex == objectIndex) append(inst);
    return found;
}

}  // namespace

int32_t WithBegin(WithIterator* it, CInstance** self, CInstance** other, const RValue& target) {
    it->savedSelf = *self;
    it->savedOther = *other;
    it->list = nullptr;
    it->cursor = 0;
    switch (KindOf(target)) {
    case VALUE_OBJECT:
        if (target.obj == nullptr) return 0;
        // A struct runs the body as self too; instances and structs share the base.
        return start_single(it, self, other, reinterpret_cast<CInstance*>(target.obj), it->savedSelf);
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        break;
    default:
        ReportRuntimeError("invalid with reference");
        return -1;  // reports suppressed: the body never runs without an object
    }
    const int32_t n = ValueToInt32(target);
    switch (n) {
    case TARGET_SELF:
    case TARGET_WITH_SELF: return start_single(it, self, other, it->savedSelf, it->savedSelf);
    case TARGET_OTHER: return start_single(it, self, other, it->savedOther, it->savedSelf);
    case TARGET_ALL: {
        std::vector<CInstance*> found;
        for (CInstance* inst : GetInstanceWorld().active)
            if (!inst->IsExcluded()) found.push_back(inst);
        return start_list(it, self, other, found);
    }
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_WITH_NOTHING: return -1;
    default: break;
    }
    if (n < 0) return n == -9 ? -1 : 0;
    if (n < FIRST_INSTANCE_ID) return start_list(it, self, other, instances_of_object(n));
    CInstance* inst = GetInstanceById(n);
    if (inst == nullptr || inst->IsExcluded()) return 0;
    return start_single(it, self, other, inst, it->savedSelf);
}

bool WithNext(WithIterator* it, CInstance** self, CInstance** /*other*/) {
    if (it->list == nullptr || it->cursor <= 0) return false;
    --it->cursor;
    ZBObjectBase* next = it->list[it->cursor];
    if (next == nullptr) return false;
    *self = static_cast<CInstance*>(next);
    return true;
}

void WithEnd(WithIterator* it, CInstance** self, CInstance** other) {
    if (it->list != nullptr) MemFree(it->list);
    it->list = nullptr;
    it->cursor = 0;
    *self = it->savedSelf;
    *other = it->savedOther;
}
