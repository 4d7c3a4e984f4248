#pragma once
// Running object events: the room-change gate, the nesting limit, the
// current-event record and the names events carry in error texts.

#include "engine/Files/Object/Object_EventType.h"

#include <cstdint>

class CInstance;

constexpr int32_t EVENT_NESTING_LIMIT = 32;

// True while a room is current; events need one. Set by the room code.
bool HasCurrentRoom();
void SetHasCurrentRoom(bool hasRoom);
bool CurrentRoomIsPersistent();
void SetCurrentRoomPersistent(bool persistent);

void PerformEvent(CInstance* instance, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
void PerformEventForObject(CInstance* instance, CInstance* other, int32_t objectIndex, int32_t type,
                           int32_t subtype);
// A script exception escaping the event goes to the uncaught handler.
void PerformInstanceEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype);
void PerformEventAll(int32_t type, int32_t subtype);
// The direct entries of event_perform and event_inherited: the event of
// self's object, and the parent's event of the event now running (nothing
// when the running event's object or its parent does not exist).
void EventPerformDirect(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
void EventInheritedDirect(CInstance* self, CInstance* other);

const char* KeyName(int32_t code);
const char* MouseEventName(int32_t subtype);
const char* OtherEventName(int32_t subtype);
const char* AsyncEventName(int32_t subtype);
