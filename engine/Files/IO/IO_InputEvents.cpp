#include "engine/Files/IO/IO_InputEvents.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/IO/IO_DeviceMouseBuiltins.h"
#include "engine/Files/IO/IO_InputState.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_EventType.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

constexpr int32_t EVENT_KEYBOARD = EventNumber(EventType::Keyboard);
constexpr int32_t EVENT_MOUSE = EventNumber(EventType::Mouse);
constexpr int32_t EVENT_KEY_PRESS = EventNumber(EventType::KeyPress);
constexpr int32_t EVENT_KEY_RELEASE = EventNumber(EventType::KeyRelease);
constexpr int32_t MOUSE_ENTER = 10, MOUSE_LEAVE = 11;
constexpr uint16_t POINTER_INSIDE = 1, POINTER_OUTSIDE = 2;

// The pointer's room position for the current pass.
float g_pointerX = 0, g_pointerY = 0;

bool skipped(const CInstance* inst, uint64_t stamp) {
    return (inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0 || inst->creationStep > stamp;
}

// Snapshots of the lists: events may create or destroy instances.
template <typename F>
void for_each_instance_of(int32_t type, int32_t subtype, F&& body) {
    const ScratchIndexList objects(GetEventObjectList(type, subtype));
    for (int32_t index : objects) {
        const ObjectResource* object = ObjectTableGet(index);
        if (object == nullptr) continue;
        const ScratchInstanceList list(object->instances);
        for (CInstance* inst : list) body(inst);
    }
}

template <typename F>
void for_each_eligible(int32_t type, int32_t subtype, F&& body) {
    const uint64_t stamp = TakeEventStamp();
    for_each_instance_of(type, subtype, [&](CInstance* inst) {
        if (!skipped(inst, stamp)) body(inst);
    });
}

void perform(CInstance* inst, int32_t type, int32_t subtype) { PerformInstanceEvent(inst, inst, type, subtype); }

void held_button_events() {
    bool noButton = true;
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IsMouseButtonDown(b, 0) && !IsMouseButtonPressed(b, 0)) continue;
        DispatchMouseEventAtPointer(b - 1);
        DispatchObjectEvent(EVENT_MOUSE, b + 49);
        noButton = false;
    }
    if (noButton) DispatchMouseEventAtPointer(3);
}

}  // namespace

bool InstanceContainsPoint(const CInstance* inst, float x, float y) {
    // Without a sprite or mask an instance has no shape to be under the pointer.
    if (inst->spriteIndex < 0 && inst->maskIndex < 0) return false;
    return x >= inst->bboxLeft && x <= inst->bboxRight && y >= inst->bboxTop && y <= inst->bboxBottom;
}

void DispatchObjectEvent(int32_t type, int32_t subtype) {
    for_each_eligible(type, subtype, [&](CInstance* inst) { perform(inst, type, subtype); });
}

void DispatchMouseEventAtPointer(int32_t subtype) {
    for_each_eligible(EVENT_MOUSE, subtype, [&](CInstance* inst) {
        if (InstanceContainsPoint(inst, g_pointerX, g_pointerY)) perform(inst, EVENT_MOUSE, subtype);
    });
}

void DispatchKeyboardEvents() {
    const InputKeyState& s = GetInputKeyState();
    bool anyHeld = s.anyKey[ANY_KEY_HELD] || s.anyKey[ANY_KEY_PRESSED];
    bool anyPressed = s.anyKey[ANY_KEY_PRESSED] != 0;
    bool anyReleased = s.anyKey[ANY_KEY_RELEASED] != 0;
    for (int32_t k = 8; k < INPUT_KEY_COUNT; ++k) {
        if (IsKeyDown(k) || IsKeyPressed(k)) {
            DispatchObjectEvent(EVENT_KEYBOARD, k);
            anyHeld = true;
            if (IsKeyPressed(k)) {
                DispatchObjectEvent(EVENT_KEY_PRESS, k);
                anyPressed = true;
            }
        }
        if (IsKeyReleased(k)) {
            DispatchObjectEvent(EVENT_KEY_RELEASE, k);
            anyReleased = true;
        }
    }
    DispatchObjectEvent(EVENT_KEYBOARD, anyHeld ? 1 : 0);
    DispatchObjectEvent(EVENT_KEY_PRESS, anyPressed ? 1 : 0);
    DispatchObjectEvent(EVENT_KEY_RELEASE, anyReleased ? 1 : 0);
}

void DispatchMouseEnterLeave() {
    const uint64_t update = TakeEventStamp();
    for (const int32_t subtype : {MOUSE_ENTER, MOUSE_LEAVE}) {
        for_each_instance_of(EVENT_MOUSE, subtype, [&](CInstance* inst) {
            // Each instance once, even when its object has both events.
            if ((inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0 || inst->creationStep >= update) return;
            inst->creationStep = update;
            const uint16_t now = InstanceContainsPoint(inst, g_pointerX, g_pointerY) ? POINTER_INSIDE : POINTER_OUTSIDE;
            inst->pointerOverState = static_cast<uint16_t>((((inst->pointerOverState & 3) ^ now) << 2) | now);
        });
    }
    for_each_eligible(EVENT_MOUSE, MOUSE_ENTER, [](CInstance* inst) {
        if ((inst->pointerOverState & 4) && (inst->pointerOverState & 1)) perform(inst, EVENT_MOUSE, MOUSE_ENTER);
    });
    for_each_eligible(EVENT_MOUSE, MOUSE_LEAVE, [](CInstance* inst) {
        if ((inst->pointerOverState & 8) && (inst->pointerOverState & 2)) perform(inst, EVENT_MOUSE, MOUSE_LEAVE);
    });
}

void DispatchMouseEvents() {
    g_pointerX = static_cast<float>(DeviceMouseRoomX(0));
    g_pointerY = static_cast<float>(DeviceMouseRoomY(0));
    const bool newer = GetGameDataHeader().dataVersion2;
    if (!newer) held_button_events();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IsMouseButtonPressed(b, 0)) continue;
        DispatchMouseEventAtPointer(b + 3);
        DispatchObjectEvent(EVENT_MOUSE, 12);
        DispatchObjectEvent(EVENT_MOUSE, b + 52);
    }
    if (newer) held_button_events();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IsMouseButtonReleased(b, 0)) continue;
        DispatchMouseEventAtPointer(b + 6);
        DispatchObjectEvent(EVENT_MOUSE, 13);
        DispatchObjectEvent(EVENT_MOUSE, b + 55);
    }
    DispatchMouseEnterLeave();
    if (IsMouseWheelUp(0)) DispatchObjectEvent(EVENT_MOUSE, 60);
    if (IsMouseWheelDown(0)) DispatchObjectEvent(EVENT_MOUSE, 61);
}

namespace {
const RunStepAction KEYBOARD_EVENTS(RunStep::PerformKeyboardEvents, DispatchKeyboardEvents);
const RunStepAction MOUSE_EVENTS(RunStep::PerformMouseEvents, DispatchMouseEvents);
}  // namespace
