#include "engine/Files/Object/Object_Commands.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Services/Services_Shell.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

uint64_t g_stamp = 1;
std::vector<int32_t> g_gameEndCode;

void step_room(int32_t direction, const char* message) {
    const int32_t room = direction > 0 ? GetNextRoom(CurrentRoomIndex()) : GetPreviousRoom(CurrentRoomIndex());
    if (room < 0) {
        // Thrown, the error leaves the request as it was for a script that
        // catches it; only a report that returns ends the game.
        ReportRuntimeErrorText(message);
        NewRoom = ROOM_ABORT_GAME;
        return;
    }
    GotoRoom(room);
}

}  // namespace

uint64_t GetEventStamp() { return g_stamp; }
uint64_t TakeEventStamp() { return g_stamp++; }

namespace {

// The creation events of an instance already in the room.
CInstance* run_creation(CInstance* inst, ZBObjectBase* creator, ZBObjectBase* variables) {
    if (creator != nullptr) {
        inst->flags |= INSTANCE_FLAG_HAS_CREATOR | INSTANCE_FLAG_CREATOR_SET;
        inst->creator = creator;
        GCWriteBarrier(inst, creator);
    }
    PerformInstanceEvent(inst, inst, EVENT_PRE_CREATE, 0);
    ApplyVariablesStruct(inst, variables);
    PerformInstanceEvent(inst, inst, EVENT_CREATE, 0);
    inst->flags |= INSTANCE_FLAG_CREATED;
    return inst;
}

CRoom* room_for_creation(int32_t objectIndex) {
    CRoom* room = CurrentRoom();
    if (room == nullptr) return nullptr;
    if (!ObjectExists(objectIndex)) {
        ReportRuntimeError("Creating instance for non-existing object: %d", objectIndex);
        return nullptr;
    }
    return room;
}

}  // namespace

CInstance* CreateInstance(int32_t objectIndex, float x, float y, float depth, ZBObjectBase* creator,
                          ZBObjectBase* variables) {
    CRoom* room = room_for_creation(objectIndex);
    if (room == nullptr) return nullptr;
    return run_creation(room->CreateInstanceAtDepth(x, y, depth, objectIndex), creator, variables);
}

CInstance* CreateInstanceOnLayerId(int32_t objectIndex, float x, float y, int32_t layerId, ZBObjectBase* creator,
                                   ZBObjectBase* variables) {
    CRoom* room = room_for_creation(objectIndex);
    if (room == nullptr) return nullptr;
    CLayer* layer = room->layers.Find(layerId);
    if (layer == nullptr) {
        if (g_DebugConsole != nullptr) g_DebugConsole->Output("Specified layer does not exist\n");
        return nullptr;
    }
    return run_creation(room->CreateInstanceOnLayer(x, y, *layer, objectIndex), creator, variables);
}

CInstance* CreateInstanceOnLayerName(int32_t objectIndex, float x, float y, const char* layerName,
                                     ZBObjectBase* creator, ZBObjectBase* variables) {
    CRoom* room = room_for_creation(objectIndex);
    if (room == nullptr) return nullptr;
    CLayer* layer = room->layers.FindByName(layerName);
    if (layer == nullptr) {
        ReportRuntimeError("instance_create_layer :: specified layer \"%s\" does not exist",
                           layerName != nullptr ? layerName : "");
        return nullptr;
    }
    return run_creation(room->CreateInstanceOnLayer(x, y, *layer, objectIndex), creator, variables);
}

CInstance* CopyInstance(CInstance* self, bool performEvents) {
    CRoom* room = CurrentRoom();
    if (room == nullptr || self == nullptr || self->objectKind != OBJECT_KIND_INSTANCE) return nullptr;
    const int32_t id = NextInstanceId();
    auto* copy = new CInstance(self->x, self->y, id, self->objectIndex, false);
    const GCRootScope root(copy);
    copy->creationStep = GetEventStamp();
    if (ObjectResource* object = ObjectTableGet(self->objectIndex)) ObjectAddInstance(object, copy);
    copy->CopyFrom(self, false);
    copy->id = id;
    // Neither on a layer nor in the collision tree yet: the room puts it there.
    copy->flags &= ~(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE);
    room->AddInstance(copy);
    if (performEvents) {
        PerformInstanceEvent(copy, copy, EVENT_PRE_CREATE, 0);
        PerformInstanceEvent(copy, copy, EVENT_CREATE, 0);
        copy->flags |= INSTANCE_FLAG_CREATED;
    }
    return copy;
}

void ApplyVariablesStruct(CInstance* inst, ZBObjectBase* variables) {
    if (inst == nullptr || variables == nullptr || variables->members == nullptr) return;
    variables->members->ForEach([inst, variables](const auto& entry) {
        const RValue* value = entry.value;
        ZBObjectBase* obj = KindOf(*value) == VALUE_OBJECT ? value->obj : nullptr;
        auto* method = obj != nullptr && obj->objectKind == OBJECT_KIND_METHOD ? static_cast<CScriptRef*>(obj) : nullptr;
        if (method == nullptr || KindOf(method->boundSelf) != VALUE_OBJECT || method->boundSelf.obj != variables) {
            SetInstanceMember(inst, entry.key, ARRAY_NO_INDEX, value);
            return;
        }
        Value fresh;
        NewScriptRefValue(fresh.out());
        auto* copy = static_cast<CScriptRef*>(fresh.raw().obj);
        const GCRootScope root(copy);  // only this frame holds it until it is stored
        copy->function = method->function;
        copy->builtin = method->builtin;
        copy->scriptIndex = method->scriptIndex;
        copy->name = method->name;
        copy->objectFlags = method->objectFlags;
        copy->staticStruct = method->staticStruct;
        if (copy->staticStruct != nullptr) GCWriteBarrier(copy, copy->staticStruct);
        for (CScriptRef* bound : {copy, method}) {
            bound->boundSelf.kind = VALUE_OBJECT;
            bound->boundSelf.obj = inst;
            GCWriteBarrier(bound, inst);
        }
        SetInstanceMember(inst, entry.key, ARRAY_NO_INDEX, &fresh.raw());
    });
}

void SetGameEndCode(std::vector<int32_t> positions) { g_gameEndCode = std::move(positions); }

void EndGame() {
    if (DebuggerPaused) return;
    // The list is forgotten once run, so a second end runs nothing again.
    const std::vector<int32_t> positions = std::move(g_gameEndCode);
    g_gameEndCode.clear();
    auto* global = reinterpret_cast<CInstance*>(GCGlobalStruct());
    for (int32_t position : positions) {
        CCode* code = GetCodeEntry(position);
        if (code == nullptr) continue;
        Value dropped;
        RunCodeChecked(global, global, code, dropped.out(), 0);
    }
    NewRoom = ROOM_END_GAME;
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
    if (!RoomExists(roomIndex)) {
        // A pending request never names a missing room.
        ReportRuntimeError("Unexisting room number: %d", roomIndex);
        NewRoom = ROOM_ABORT_GAME;
        return;
    }
    NewRoom = roomIndex;
}

void GotoNextRoom() { step_room(1, "Moving to next room after the last room."); }
void GotoPreviousRoom() { step_room(-1, "Moving to previous room before the first room."); }
void RestartGame() { NewRoom = ROOM_RESTART_GAME; }

float PositiveFmod(float a, float m) {
    if (m <= 0) return a;
    return std::fmod(std::fmod(a, m) + m, m);
}
