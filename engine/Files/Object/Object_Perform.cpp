#include "engine/Files/Object/Object_Perform.h"

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_Scratch.h"
#include "engine/Services/Services_Shell.h"

#include <cstdio>
#include <vector>

namespace {

bool g_hasRoom = false;
bool g_roomPersistent = false;
int32_t g_nesting = 0;
constexpr uint32_t INSTANCE_FLAG_BIT20 = 1u << 20;

bool passes_gate(const CInstance* instance, int32_t type) {
    if (!g_hasRoom) return false;
    if (type == EVENT_CLEAN_UP) return !RuntimeErrorBeingRaised();
    if (NewRoom == ROOM_NONE) return true;
    const bool kept = type == 0 || type == 1 || type == 2 || type == 7 || type == 14;
    return kept && ((instance->flags & INSTANCE_FLAG_PERSISTENT) != 0 || g_roomPersistent);
}

// Restores the nesting count and the current-event record on every exit.
class EventScope {
public:
    EventScope() : m_saved(g_EventContext) { ++g_nesting; }
    ~EventScope() {
        --g_nesting;
        g_EventContext.ownerIndex = m_saved.ownerIndex;
        g_EventContext.eventType = m_saved.eventType;
        g_EventContext.eventNumber = m_saved.eventNumber;
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CurrentEventContext m_saved;
};

void run_event(CInstance* instance, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    const ObjectEvent* event = ObjectGetEvent(ObjectTableGet(objectIndex), type, subtype);
    if (event == nullptr) return;
    EventScope scope;
    if (g_nesting > EVENT_NESTING_LIMIT) {
        ReportRuntimeError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    g_EventContext.ownerIndex = event->ownerIndex;
    g_EventContext.eventType = type;
    g_EventContext.eventNumber = subtype;
    if (event->code != nullptr) RunCodeChecked(instance, other, event->code, nullptr, 0);
}

}  // namespace

bool HasCurrentRoom() { return g_hasRoom; }
void SetHasCurrentRoom(bool hasRoom) {
    g_hasRoom = hasRoom;
    GetInstanceWorld().roomExists = hasRoom;
}
bool CurrentRoomIsPersistent() { return g_roomPersistent; }
void SetCurrentRoomPersistent(bool persistent) { g_roomPersistent = persistent; }

void PerformEvent(CInstance* instance, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    if (instance == nullptr || !passes_gate(instance, type)) return;
    run_event(instance, other, objectIndex, type, subtype);
}

void PerformEventForObject(CInstance* instance, CInstance* other, int32_t objectIndex, int32_t type,
                           int32_t subtype) {
    run_event(instance, other, objectIndex, type, subtype);
}

void PerformInstanceEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype) {
    if (instance == nullptr) return;
    try {
        PerformEvent(instance, other, instance->objectIndex, type, subtype);
    } catch (const ZBVSLException& e) {
        HandleUncaughtException(e.value());
    }
}

void PerformEventAll(int32_t type, int32_t subtype) {
    if (NewRoom != ROOM_NONE) return;
    // A snapshot: events may create, destroy or re-order instances.
    const ScratchInstanceList list(GetInstanceWorld().active);
    for (CInstance* inst : list) {
        if ((inst->flags & (INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_BIT20)) != 0) continue;
        PerformEvent(inst, inst, inst->objectIndex, type, subtype);
    }
}

// [SECTION] Names in error texts

const char* KeyName(int32_t code) {
    static char buffer[64];
    switch (code) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90))
        std::snprintf(buffer, sizeof buffer, "%c-key", static_cast<char>(code));
    else if (code >= 96 && code <= 105)
        std::snprintf(buffer, sizeof buffer, "Keypad-%d", code - 96);
    else if (code >= 112 && code <= 123)
        std::snprintf(buffer, sizeof buffer, "F%d", code - 111);
    else
        return "<unknown>";
    return buffer;
}

const char* MouseEventName(int32_t subtype) {
    static const char* const low[] = {"Left Button",   "Right Button",    "Middle Button",  "No Button",
                                      "Left Pressed",  "Right Pressed",   "Middle Pressed", "Left Released",
                                      "Right Released", "Middle Released", "Mouse Enter",    "Mouse Leave"};
    static const char* const joystick[] = {"Left", "Right", "Up", "Down"};
    static const char* const glob[] = {"Glob Left Button",    "Glob Right Button",   "Glob Middle Button",
                                       "Glob Left Pressed",   "Glob Right Pressed",  "Glob Middle Pressed",
                                       "Glob Left Released",  "Glob Right Released", "Glob Middle Released"};
    static char buffer[64];
    if (subtype >= 0 && subtype <= 11) return low[subtype];
    for (int32_t stick = 0; stick < 2; ++stick) {
        const int32_t base = 16 + stick * 15;
        if (subtype >= base && subtype <= base + 3) {
            std::snprintf(buffer, sizeof buffer, "Joystick %d %s", stick + 1, joystick[subtype - base]);
            return buffer;
        }
        if (subtype >= base + 5 && subtype <= base + 12) {
            std::snprintf(buffer, sizeof buffer, "Joystick %d Button %d", stick + 1, subtype - base - 4);
            return buffer;
        }
    }
    if (subtype >= 50 && subtype <= 58) return glob[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

const char* OtherEventName(int32_t subtype) {
    static const char* const names[] = {"Outside Room",  "Intersect Boundary", "Game Start", "Game End",
                                        "Room Start",    "Room End",           "No More Lives", "Animation End",
                                        "End Of Path",   "No More Health"};
    static char buffer[64];
    if (subtype >= 0 && subtype <= 9) return names[subtype];
    if (subtype >= 10 && subtype <= 25) {
        std::snprintf(buffer, sizeof buffer, "User Defined %d", subtype - 10);
        return buffer;
    }
    if (subtype == 30) return "Close Button";
    if (subtype >= 40 && subtype <= 47) {
        std::snprintf(buffer, sizeof buffer, "Outside View %d", subtype - 40);
        return buffer;
    }
    if (subtype >= 50 && subtype <= 57) {
        std::snprintf(buffer, sizeof buffer, "Boundary View %d", subtype - 50);
        return buffer;
    }
    if (subtype == 58) return "Animation Update";
    return "<unknown>";
}

const char* AsyncEventName(int32_t subtype) {
    static const char* const names[] = {"Image Loaded", "Sound Loaded", "HTTP",     "Dialog",   "<unknown>",
                                        "<unknown>",    "IAP",          "Cloud",    "Networking", "Steam",
                                        "Social",       "Push",         "Save-Load", "Audio Recording",
                                        "Audio Playback", "System Event"};
    if (subtype < 60 || subtype > 75) return "<unknown>";
    return names[subtype - 60];
}

const char* GetEventName(int32_t eventType, int32_t eventNumber) {
    static char buffer[512];
    switch (eventType) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(buffer, sizeof buffer, "Alarm Event for alarm %d", eventNumber); return buffer;
    case 3: std::snprintf(buffer, sizeof buffer, " Step Event%d", eventNumber); return buffer;
    case 4: std::snprintf(buffer, sizeof buffer, " Step Event%s", GetObjectName(eventNumber)); return buffer;
    case 5: std::snprintf(buffer, sizeof buffer, "Keyboard Event for %s Key", KeyName(eventNumber)); return buffer;
    case 6: std::snprintf(buffer, sizeof buffer, "Mouse Event for %s", MouseEventName(eventNumber)); return buffer;
    case 7:
        if (eventNumber > 59)
            std::snprintf(buffer, sizeof buffer, "Async Event: %s", AsyncEventName(eventNumber));
        else
            std::snprintf(buffer, sizeof buffer, "Other Event: %s", OtherEventName(eventNumber));
        return buffer;
    case 8: return "Draw Event";
    case 9: std::snprintf(buffer, sizeof buffer, "Key Press Event for %s Key", KeyName(eventNumber)); return buffer;
    case 10:
        std::snprintf(buffer, sizeof buffer, "Key Release Event for %s Key", KeyName(eventNumber));
        return buffer;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
}

void EventPerformDirect(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
    PerformInstanceEvent(self, other, type, subtype);
}

void EventInheritedDirect(CInstance* self, CInstance* other) {
    const ObjectResource* owner = ObjectTableGet(g_EventContext.ownerIndex);
    if (self == nullptr || owner == nullptr || owner->parent == nullptr) return;
    PerformEvent(self, other, owner->parent->index, g_EventContext.eventType, g_EventContext.eventNumber);
}
