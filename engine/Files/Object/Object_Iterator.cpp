#include "engine/Files/Object/Object_Iterator.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Resource.h"

#include <vector>

namespace {

constexpr int32_t PHASE_SINGLE = -1;
constexpr int32_t PHASE_ALL = -2;
constexpr int32_t PHASE_DONE = 4;

bool matches(const CInstance* inst, int32_t phase, int32_t target) {
    switch (phase) {
    case 1: return inst->objectIndex == target;
    case 2: return inst->objectIndex == target && (inst->flags & INSTANCE_FLAG_IN_INACTIVE_LIST) != 0;
    case 3: {
        if (inst->objectIndex == target) return true;
        const ObjectResource* object = ObjectTableGet(inst->objectIndex);
        return object != nullptr && ObjectHasAncestor(object, target);
    }
    default: return true;
    }
}

const std::vector<CInstance*>* phase_list(int32_t phase, int32_t target, bool includeDeactivated) {
    InstanceWorld& world = GetInstanceWorld();
    switch (phase) {
    case PHASE_ALL: return world.roomExists ? &world.active : nullptr;
    case 0: {
        const ObjectResource* object = ObjectTableGet(target);
        return object != nullptr ? &object->familyInstances : nullptr;
    }
    case 1: return &world.objectChangeList;
    case 2: return &world.activationChangeList;
    case 3: return includeDeactivated && world.roomExists ? &world.inactive : nullptr;
    default: return nullptr;
    }
}

}  // namespace

void InstanceIteratorInit(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other,
                          bool includeDeactivated) {
    *it = InstanceIterator{};
    it->target = target;
    it->includeDeactivated = includeDeactivated;
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        it->phase = PHASE_SINGLE;
        it->single = target == TARGET_SELF ? self : other;
    } else if (target == TARGET_ALL) {
        it->phase = PHASE_ALL;
    } else if (target >= OBJECT_PARENT_LIMIT) {
        it->phase = PHASE_SINGLE;
        it->single = GetInstanceById(target);
    } else if (target >= 0) {
        it->phase = 0;
    } else {
        // TODO(objects): the global struct (-5) is no instance of the room; nothing is walked for it yet.
        it->phase = PHASE_DONE;
    }
}

CInstance* InstanceIteratorCurrent(InstanceIterator* it) {
    if (it->phase == PHASE_SINGLE) return it->single;
    while (it->phase != PHASE_DONE) {
        const std::vector<CInstance*>* list = phase_list(it->phase, it->target, it->includeDeactivated);
        if (list != nullptr) {
            while (it->index < static_cast<int32_t>(list->size())) {
                CInstance* inst = (*list)[static_cast<size_t>(it->index)];
                if (matches(inst, it->phase, it->target)) return inst;
                ++it->index;
            }
        }
        // The room-wide walk has one phase only.
        it->phase = it->phase == PHASE_ALL ? PHASE_DONE : it->phase + 1;
        it->index = 0;
    }
    return nullptr;
}

void InstanceIteratorNext(InstanceIterator* it) {
    if (it->phase == PHASE_SINGLE)
        it->single = nullptr;
    else
        ++it->index;
}
