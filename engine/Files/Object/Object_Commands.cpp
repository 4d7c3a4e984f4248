#include "engine/Files/Object/Object_Commands.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Services/Services_Shell.h"

#include <algorithm>
#include <cmath>

namespace {

uint64_t g_stamp = 1;

void step_room(int32_t direction, const char* message) {
    const int32_t room = direction > 0 ? GetNextRoom(CurrentRoomIndex()) : GetPreviousRoom(CurrentRoomIndex());
    if (room < 0) {
        NewRoom = ROOM_ABORT_GAME;
        ReportRuntimeErrorText(message);
        return;
    }
    GotoRoom(room);
}

}  // namespace

uint64_t GetEventStamp() { return g_stamp; }
uint64_t TakeEventStamp() { return g_stamp++; }

CInstance* CreateInstance(int32_t objectIndex, float x, float y, float depth, ZBObjectBase*, ZBObjectBase*) {
    CRoom* room = CurrentRoom();
    if (room == nullptr) return nullptr;
    if (!ObjectExists(objectIndex)) {
        ReportRuntimeError("Creating instance for non-existing object: %d", objectIndex);
        return nullptr;
    }
    CInstance* inst = room->CreateInstanceAtDepth(x, y, depth, objectIndex);
    PerformInstanceEvent(inst, inst, EVENT_PRE_CREATE, 0);
    PerformInstanceEvent(inst, inst, EVENT_CREATE, 0);
    inst->flags |= INSTANCE_FLAG_CREATED;
    return inst;
}

void CInstance::DestroyWithEvent() {
    if ((flags & INSTANCE_FLAG_DESTROY_STARTED) != 0) return;
    flags |= INSTANCE_FLAG_DESTROY_STARTED;
    PerformInstanceEvent(this, this, EVENT_DESTROY, 0);
    PerformInstanceEvent(this, this, EVENT_CLEAN_UP, 0);
    flags |= INSTANCE_FLAG_DESTROYED;
    ++g_DestroyedInstanceCount;
}

void ChangeInstanceObject(CInstance* inst, int32_t objectIndex, bool performEvents) {
    if (!ObjectExists(objectIndex)) {
        ReportRuntimeError("Asking to change into non-existing object: %d", objectIndex);
        return;
    }
    if (inst == nullptr || inst->objectIndex == objectIndex) return;
    if (!performEvents) {
        inst->ChangeObject(objectIndex);
        return;
    }
    if ((inst->flags & INSTANCE_FLAG_DESTROY_STARTED) == 0) {
        PerformInstanceEvent(inst, inst, EVENT_DESTROY, 0);
        PerformInstanceEvent(inst, inst, EVENT_CLEAN_UP, 0);
    }
    inst->ChangeObject(objectIndex);
    PerformInstanceEvent(inst, inst, EVENT_PRE_CREATE, 0);
    PerformInstanceEvent(inst, inst, EVENT_CREATE, 0);
}

void GotoRoom(int32_t roomIndex) {
    if (NewRoom == ROOM_ABORT_GAME || NewRoom == ROOM_END_GAME) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("Unable to change room when exiting the game\n");
        return;
    }
    // TODO(objects): set the built-in `transition_kind` to 0 once it is registered.
    NewRoom = roomIndex;
    if (!RoomExists(roomIndex)) {
        // Ending is recorded first: the error leaves as an exception.
        NewRoom = ROOM_ABORT_GAME;
        ReportRuntimeError("Unexisting room number: %d", roomIndex);
    }
}

void GotoNextRoom() { step_room(1, "Moving to next room after the last room."); }
void GotoPreviousRoom() { step_room(-1, "Moving to previous room before the first room."); }
void RestartGame() { NewRoom = ROOM_RESTART_GAME; }

float PositiveFmod(float a, float m) {
    if (m <= 0) return a;
    return std::fmod(std::fmod(a, m) + m, m);
}
