#include "engine/Files/Run/Run_InstanceOrder.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Files/Room/Room_Room.h"

#include <algorithm>

namespace {

bool unlink_from(std::vector<CInstance*>& list, CInstance* inst) {
    auto it = std::find(list.begin(), list.end(), inst);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void apply_object_change(CInstance* inst) {
    InstanceWorld& world = GetInstanceWorld();
    if (inst->previousObjectIndex >= 0) {
        if (ObjectResource* previous = ObjectTableGet(inst->previousObjectIndex))
            ObjectRemoveInstance(previous, inst);
    }
    inst->previousObjectIndex = -1;
    if (ObjectResource* current = ObjectTableGet(inst->objectIndex)) ObjectAddInstance(current, inst);
    if ((inst->flags & INSTANCE_FLAG_DEACTIVATED) == 0 && world.roomExists && unlink_from(world.active, inst))
        InsertByDepth(world.active, inst);
    inst->flags &= ~INSTANCE_FLAG_OBJECT_CHANGE;
}

}  // namespace

void InsertByDepth(std::vector<CInstance*>& list, CInstance* inst) {
    const float d = inst->depth;
    size_t at = list.size();
    while (at > 0 && list[at - 1]->listDepth > d) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), inst);
    inst->listDepth = d;
}

void InstanceSetDepth(CInstance* inst, float depth) {
    inst->depth = depth;
    std::vector<CInstance*>& pending = GetInstanceWorld().depthChangeList;
    if (std::find(pending.begin(), pending.end(), inst) == pending.end()) pending.push_back(inst);
}

void ActivatePendingInstances() {
    InstanceWorld& world = GetInstanceWorld();
    if (CRoom* room = CurrentRoom()) room->UpdateActiveLists();
    world.activationChangeList.clear();
}

void ApplyDepthChanges() {
    InstanceWorld& world = GetInstanceWorld();
    if (world.depthChangeList.empty()) return;
    // TODO(objects): layer mode moves layers or instances between layers instead.
    // The list itself keeps the instances that move (it keeps its storage).
    std::erase_if(world.depthChangeList, [&world](CInstance* inst) {
        return (inst->flags & INSTANCE_FLAG_DEACTIVATED) != 0 || !unlink_from(world.active, inst);
    });
    for (CInstance* inst : world.depthChangeList) InsertByDepth(world.active, inst);
    world.depthChangeList.clear();
}

void ApplyPendingInstanceChanges() {
    InstanceWorld& world = GetInstanceWorld();
    if (!world.activationChangeList.empty()) ActivatePendingInstances();
    // A copy: applying may not add, but the list is emptied afterwards either way.
    const ScratchInstanceList changed(world.objectChangeList);
    for (CInstance* inst : changed) apply_object_change(inst);
    world.objectChangeList.clear();
    ApplyDepthChanges();
}

bool PendingListRemove(std::vector<CInstance*>& list, CInstance* inst) { return unlink_from(list, inst); }

void RemoveInstanceFromPendingLists(CInstance* inst) {
    InstanceWorld& world = GetInstanceWorld();
    if (PendingListRemove(world.activationChangeList, inst)) {
        if (CRoom* room = CurrentRoom()) room->DetachInstance(inst);
    }
    PendingListRemove(world.depthChangeList, inst);
    PendingListRemove(world.objectChangeList, inst);
}

void ClearPendingInstanceLists() {
    InstanceWorld& world = GetInstanceWorld();
    world.depthChangeList.clear();
    world.objectChangeList.clear();
}
