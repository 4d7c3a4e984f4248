#include "engine/Files/Object/Object_EventLists.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Object/Object_Resource.h"

#include <chrono>

namespace {

std::vector<int32_t> g_lists[EVENT_LIST_TYPES][EVENT_LIST_SUBTYPES];
std::unordered_set<uint64_t> g_pairs;
bool g_pairsWanted = false;
const std::vector<int32_t> NO_OBJECTS;

// Highest subtype (inclusive) listed per type; -1: no lists.
constexpr int32_t LAST_SUBTYPE[EVENT_LIST_TYPES] = {0, 0, 12, 16, -1, 128, 128, 128, 77, 128, 128, -1, -1, 128, 0};

}  // namespace

uint64_t CollisionPairKey(int32_t a, int32_t b) {
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    const uint32_t hi = ua > ub ? ua : ub, lo = ua > ub ? ub : ua;
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

void BuildEventObjectLists() {
    const int32_t count = ObjectCount();
    for (int32_t type = 0; type < EVENT_LIST_TYPES; ++type) {
        for (auto& list : g_lists[type]) list.clear();
        for (int32_t subtype = 0; subtype <= LAST_SUBTYPE[type]; ++subtype)
            for (int32_t i = 0; i < count; ++i)
                if (ObjectGetEvent(ObjectTableGet(i), type, subtype) != nullptr) g_lists[type][subtype].push_back(i);
    }
    CreateColPairs();
}

void CreateColPairs() {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ObjectResource*> objects = ObjectTableInOrder();
    bool anyPhysics = false;
    for (const ObjectResource* object : objects) anyPhysics = anyPhysics || object->usesPhysics;
    const bool recordPairs = g_pairsWanted || anyPhysics;
    g_pairs.clear();  // events may have gone since the last build
    int32_t collisionObjects = 0;
    for (ObjectResource* object : objects) {
        bool counted = false;
        object->events.ForEach([&](const auto& entry) {
            if (!IsCollisionKey(entry.key)) return;
            const int32_t otherIndex = static_cast<int32_t>(entry.key & 0xFFFFFFFFu);
            object->flags |= OBJECT_FLAG_COLLISION;
            ObjectResource* other = ObjectTableGet(otherIndex);
            if (other != nullptr) other->flags |= OBJECT_FLAG_COLLISION;
            if (!recordPairs) return;
            if (!counted) ++collisionObjects;
            counted = true;
            if (other != nullptr) g_pairs.insert(CollisionPairKey(object->index, otherIndex));
        });
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    if (g_MainConsole != nullptr)
        g_MainConsole->Output(
            "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d "
            "final size %d\n",
            static_cast<double>(micros / 1000) / 1000.0, static_cast<long long>(micros), ObjectCount(),
            collisionObjects, 0, 0, static_cast<int>(g_pairs.size()));
}

void FreeEventObjectLists() {
    for (auto& type : g_lists)
        for (auto& list : type) std::vector<int32_t>().swap(list);
    g_pairs.clear();
}

const std::vector<int32_t>& GetEventObjectList(int32_t type, int32_t subtype) {
    if (type < 0 || type >= EVENT_LIST_TYPES || subtype < 0 || subtype >= EVENT_LIST_SUBTYPES) return NO_OBJECTS;
    return g_lists[type][subtype];
}

const std::unordered_set<uint64_t>& GetCollisionPairs() { return g_pairs; }
void SetCollisionPairsWanted(bool wanted) { g_pairsWanted = wanted; }
