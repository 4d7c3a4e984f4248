#pragma once
// Per-event object lists (which objects answer an event key) and the set of
// object pairs joined by collision events.

#include "engine/Files/Object/Object_EventType.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

constexpr int32_t EVENT_LIST_TYPES = EVENT_TYPE_COUNT;
constexpr int32_t EVENT_LIST_SUBTYPES = 256;

// Also rebuilt when an object's events or parent change at run time.
void BuildEventObjectLists();
void CreateColPairs();
void FreeEventObjectLists();
// Object indexes having the event, in index order; empty outside the lists.
const std::vector<int32_t>& GetEventObjectList(int32_t type, int32_t subtype);
const std::unordered_set<uint64_t>& GetCollisionPairs();
uint64_t CollisionPairKey(int32_t a, int32_t b);
// Game option bit 57: record collision pairs even without physics.
void SetCollisionPairsWanted(bool wanted);
