#include "engine/Files/Object/Object_Phases.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Files/Room/Room_Room.h"

#include <vector>

namespace {

constexpr uint32_t INSTANCE_FLAG_OUTSIDE_ROOM = 1u << 13;

bool skipped(const CInstance* inst, uint64_t stamp) {
    return (inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0 || inst->creationStep > stamp;
}

// Every eligible instance of every object having the event. Snapshots of
// the lists: events may create or destroy instances.
template <typename F>
void for_each_listed(int32_t type, int32_t subtype, uint64_t stamp, F&& body) {
    const ScratchIndexList objects(GetEventObjectList(type, subtype));
    for (int32_t index : objects) {
        const ObjectResource* object = ObjectTableGet(index);
        if (object == nullptr) continue;
        const ScratchInstanceList list(object->instances);
        for (CInstance* inst : list)
            if (!skipped(inst, stamp)) body(inst);
    }
}

bool has_shape(const CInstance* inst) { return inst->spriteIndex >= 0 || inst->maskIndex >= 0; }

}  // namespace

void PerformStepEvents(int32_t subtype) {
    const uint64_t stamp = TakeEventStamp();
    for_each_listed(EVENT_STEP, subtype, stamp,
                    [subtype](CInstance* inst) { PerformInstanceEvent(inst, inst, EVENT_STEP, subtype); });
}

void ProcessAlarms() {
    const uint64_t stamp = TakeEventStamp();
    for (int32_t i = 0; i < INSTANCE_ALARM_COUNT; ++i) {
        for_each_listed(EVENT_ALARM, i, stamp, [i](CInstance* inst) {
            if (inst->alarms[i] < 0) return;
            if (--inst->alarms[i] == 0) PerformInstanceEvent(inst, inst, EVENT_ALARM, i);
        });
    }
}

void ProcessBoundaryEvents() {
    const CRoom* room = CurrentRoom();
    if (room == nullptr) return;
    const float w = static_cast<float>(room->width), h = static_cast<float>(room->height);
    uint64_t stamp = TakeEventStamp();
    for_each_listed(EVENT_OTHER, 0, stamp, [w, h](CInstance* inst) {
        const bool inside = has_shape(inst) ? inst->bboxRight >= 0 && inst->bboxLeft <= w && inst->bboxBottom >= 0 &&
                                                  inst->bboxTop <= h
                                            : inst->x >= 0 && inst->x <= w && inst->y >= 0 && inst->y <= h;
        if (inside) {
            inst->flags &= ~INSTANCE_FLAG_OUTSIDE_ROOM;
            return;
        }
        if ((inst->flags & INSTANCE_FLAG_OUTSIDE_ROOM) == 0) PerformInstanceEvent(inst, inst, EVENT_OTHER, 0);
        inst->flags |= INSTANCE_FLAG_OUTSIDE_ROOM;
    });
    stamp = TakeEventStamp();
    for_each_listed(EVENT_OTHER, 1, stamp, [w, h](CInstance* inst) {
        const bool crosses = has_shape(inst)
                                 ? inst->bboxLeft < 0 || inst->bboxRight > w || inst->bboxTop < 0 || inst->bboxBottom > h
                                 : inst->x < 0 || inst->x > w || inst->y < 0 || inst->y > h;
        if (crosses) PerformInstanceEvent(inst, inst, EVENT_OTHER, 1);
    });
}
