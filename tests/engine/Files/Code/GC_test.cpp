// The collector: reachability, the write barrier and remembered sets,
// promotion through the generations, sliced collections, dispose methods,
// weak references and the step switches.
#include "engine/Files/Code/Code_Gate.h"

#include "engine/Files/Code/GCTestSupport.h"
#include "host/clock.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// [SECTION] Reachability

TEST_F(GCTest, ReachableObjectsSurviveAndGarbageGoes) {
    // global -> a -> b; a -> array -> c; d -> e; f <-> g; h in the container.
    ZBObjectBase* a = keep("a");
    ZBObjectBase* b = keep("b", a);
    RValue arrayValue = MakeUndefined();
    RefDynamicArrayOfRValue* arr = SetArrayValue(&arrayValue, 1);
    ObjectSetMemberValue(a, "list", &arrayValue, 0);
    FreeValue(&arrayValue);
    ZBObjectBase* c = NewStructObject();
    store_element(arr, 0, object_value(c));
    ZBObjectBase* d = NewStructObject();
    ZBObjectBase* e = keep("e", d);
    ZBObjectBase* f = NewStructObject();
    ZBObjectBase* g = keep("g", f);
    ObjectSetMemberObject(g, "f", f, 0);
    ZBObjectBase* h = NewStructObject();
    GCContainerAdd(h);

    const std::map<std::string, std::pair<ZBObjectBase*, bool>> objects = {
        {"a", {a, true}},
        {"b", {b, true}},
        {"array", {arr, true}},
        {"c", {c, true}},
        {"d", {d, false}},
        {"e", {e, false}},
        {"f", {f, false}},
        {"g", {g, false}},
        {"h", {h, true}},
    };
    std::map<std::string, CWeakRef*> probes;
    for (const auto& [name, entry] : objects) probes[name] = probe(entry.first);
    const int64_t before = GCObjectCount();

    RunGarbageCollector(4);
    ASSERT_TRUE(GCLastStepFinished());
    for (const auto& [name, entry] : objects) EXPECT_EQ(alive(probes[name]), entry.second) << name;
    EXPECT_EQ(GCObjectCount(), before - 4);
    EXPECT_EQ(GCGetStats().objectsCollected, 4);

    GCContainerRemove(h);
    RunGarbageCollector(4);
    EXPECT_FALSE(alive(probes["h"]));
}

// [SECTION] Write barrier and remembered sets

TEST_F(GCTest, YoungObjectsStoredInOlderOnesLiveThroughTheRememberedSet) {
    ZBObjectBase* old = keep("old");
    RunGarbageCollector(2);  // generation 0 -> 1
    RunGarbageCollector(3);  // 1 -> 2
    ASSERT_EQ(old->generation, 2);

    struct Case {
        const char* name;
        ZBObjectBase* container;
        int32_t youngSet;      // remembered set that must hold the stored object, -1 none
        int32_t containerSet;  // set that must hold the container, -1 none
    };
    ZBObjectBase* sameAge = keep("same");
    const Case CASES[] = {
        {"older container", old, 0, 1},
        {"same generation", sameAge, -1, -1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        int32_t sizes[GC_GENERATIONS];
        for (int32_t k = 0; k < GC_GENERATIONS; ++k) sizes[k] = GCRememberedSetSize(k);
        ZBObjectBase* young = NewStructObject();
        ObjectSetMemberObject(c.container, "child", young, 0);
        for (int32_t k = 0; k < GC_GENERATIONS; ++k) {
            const int32_t added = (k == c.youngSet ? 1 : 0) + (k == c.containerSet ? 1 : 0);
            EXPECT_EQ(GCRememberedSetSize(k) - sizes[k], added) << k;
        }
        EXPECT_TRUE(c.youngSet < 0 || GCIsInRememberedSet(c.youngSet, young));
        EXPECT_TRUE(c.containerSet < 0 || GCIsInRememberedSet(c.containerSet, c.container));
        CWeakRef* youngProbe = probe(young);
        RunGarbageCollector(0);
        EXPECT_TRUE(alive(youngProbe));
    }
    EXPECT_EQ(GCGetStats().generationCollected, 0);
}

TEST_F(GCTest, PromotionMovesOneGenerationAtATime) {
    GCSetCollectOnEveryAllocation(true);
    ZBObjectBase* kept = keep("kept");
    ZBObjectBase* second = keep("second");
    CWeakRef* keptProbe = probe(kept);
    struct Step {
        int32_t collect;
        int32_t kept;
    };
    // A collection of 0..c moves what is below c - 1 up by one.
    constexpr Step STEPS[] = {{0, 0}, {1, 0}, {2, 1}, {2, 1}, {3, 2}, {2, 2}, {4, 3}, {4, 3}, {0, 3}};
    for (const Step& s : STEPS) {
        SCOPED_TRACE(s.collect);
        NewStructObject();  // garbage; its registration runs a scheduled step
        RunGarbageCollector(s.collect);
        ASSERT_TRUE(GCLastStepFinished());
        EXPECT_EQ(kept->generation, s.kept);
        EXPECT_EQ(second->generation, s.kept);
        EXPECT_TRUE(alive(keptProbe));
    }
    const GCStats stats = GCGetStats();
    EXPECT_EQ(stats.numGenerations, 5);
    int64_t total = 0;
    for (int64_t n : stats.numObjectsInGeneration) total += n;
    EXPECT_EQ(total, GCObjectCount());
    EXPECT_GE(stats.numObjectsInGeneration[3], 2);
}

// A struct rooted on the root stack while its own members are made, as the
// every-allocation switch demands.
ZBObjectBase* struct_with_array(int32_t length) {
    ZBObjectBase* obj = NewStructObject();
    const GCRootScope root(obj);
    RValue v = MakeUndefined();
    SetArrayValue(&v, length);
    ObjectSetMemberValue(obj, "items", &v, 0);
    FreeValue(&v);
    return obj;
}

TEST_F(GCTest, SurvivorsClimbUnderAllocationPressure) {
    GCSetTargetFrameTime(0);  // every step stops at its first clock check
    GCSetCollectOnEveryAllocation(true);
    constexpr int LIVE = 300;
    RValue listValue = MakeUndefined();
    RefDynamicArrayOfRValue* list = SetArrayValue(&listValue, LIVE);
    ObjectSetMemberValue(global(), "list", &listValue, 0);
    FreeValue(&listValue);
    std::vector<CWeakRef*> probes;
    for (int i = 0; i < LIVE; ++i) {
        ZBObjectBase* obj = struct_with_array(2);
        store_element(list, i, object_value(obj));
        probes.push_back(probe(obj));
    }
    for (int i = 0; i < 4000; ++i) struct_with_array(3);

    int promoted = 0;
    int32_t highest = -1;
    for (int i = 0; i < LIVE; ++i) {
        ASSERT_TRUE(alive(probes[i])) << i;
        promoted += list->elements[i].obj->generation >= 1 ? 1 : 0;
        highest = std::max(highest, list->elements[i].obj->generation);
    }
    EXPECT_GT(promoted, LIVE / 2);
    EXPECT_GE(highest, 2);
    EXPECT_GT(GCGetStats().gcFrame, 10);

    GCSetCollectOnEveryAllocation(false);
    CollectAllGenerations();
    // Left: global, container, list, the live structs and their arrays, the probes.
    EXPECT_EQ(GCObjectCount(), 3 + LIVE * 3);
}

// [SECTION] Sliced collections

TEST_F(GCTest, SlicedCollectionKeepsWhatTheProgramMovesMeanwhile) {
    // global.list -> 200 parents -> one child each; garbage in between.
    constexpr int COUNT = 200;
    RValue listValue = MakeUndefined();
    RefDynamicArrayOfRValue* list = SetArrayValue(&listValue, COUNT);
    ObjectSetMemberValue(global(), "list", &listValue, 0);
    FreeValue(&listValue);
    std::vector<ZBObjectBase*> parents;
    for (int i = 0; i < COUNT; ++i) {
        parents.push_back(NewStructObject());
        store_element(list, i, object_value(parents.back()));
        keep("child", parents.back());
        NewStructObject();  // garbage: a hole in the middle of the table
    }
    RunGarbageCollector(0);
    int32_t low = INT32_MAX;
    int32_t high = -1;
    for (ZBObjectBase* p : parents) {
        low = std::min(low, p->tableIndex);
        high = std::max(high, p->tableIndex);
    }
    auto child_of = [](ZBObjectBase* p) { return ObjectFindMember(p, "child")->obj; };
    ZBObjectBase* movedOut = child_of(parents[COUNT - 1]);
    ZBObjectBase* movedBack = child_of(parents[COUNT - 2]);
    ZBObjectBase* dropped = child_of(parents[COUNT - 3]);
    CWeakRef* outProbe = probe(movedOut);
    CWeakRef* backProbe = probe(movedBack);
    CWeakRef* droppedProbe = probe(dropped);

    GCSetTargetFrameTime(0);
    RunGarbageCollector(GC_SCHEDULED_GENERATION);
    ASSERT_TRUE(GCCollectionInProgress());
    ZBObjectBase* marked = nullptr;
    for (ZBObjectBase* p : parents)
        if (p->lastMarked == GCCollectionNumber()) marked = p;
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(parents[COUNT - 1]->lastMarked, GCCollectionNumber());

    // While marking is under way, children change hands before their
    // parents are reached: into a new object and into a marked one.
    ZBObjectBase* holder = keep("holder");
    EXPECT_TRUE(holder->tableIndex < low || holder->tableIndex > high) << holder->tableIndex;
    ObjectSetMemberObject(holder, "moved", movedOut, 0);
    ObjectSetMemberObject(marked, "moved", movedBack, 0);
    for (int k = 1; k <= 3; ++k) drop("child", parents[COUNT - k]);

    int steps = 1;
    while (GCCollectionInProgress() && steps < 10000) {
        RunGarbageCollector(GC_SCHEDULED_GENERATION);
        ++steps;
    }
    EXPECT_GT(steps, 2);
    EXPECT_TRUE(alive(outProbe));
    EXPECT_TRUE(alive(backProbe));
    EXPECT_FALSE(alive(droppedProbe));
}

// A clock that moves one microsecond each time the collector reads it, so
// that a step's budget is a count of its clock checks.
class TickingClock final : public host::Clock {
public:
    int64_t now_us() override { return ++m_now; }

private:
    int64_t m_now = 0;
};

TEST_F(GCTest, LargeHeapIsSweptOverManyStepsWithinTheBudget) {
    constexpr int32_t COUNT = 40000;
    RValue ringValue = MakeUndefined();
    RefDynamicArrayOfRValue* ring = SetArrayValue(&ringValue, COUNT);
    ObjectSetMemberValue(global(), "ring", &ringValue, 0);
    FreeValue(&ringValue);
    for (int32_t i = 0; i < COUNT; ++i) {
        ZBObjectBase* kept = NewStructObject();
        ObjectSetMemberReal(kept, "n", i, 0);
        store_element(ring, i, object_value(kept));
        NewStructObject();  // garbage between the survivors
    }
    const int64_t before = GCObjectCount();

    TickingClock clock;
    host::set_clock(&clock);
    GCSetTargetFrameTime(50);
    int steps = 0;
    int64_t largestDrop = 0;
    do {
        const int64_t count = GCObjectCount();
        RunGarbageCollector(GC_SCHEDULED_GENERATION);
        largestDrop = std::max(largestDrop, count - GCObjectCount());
        ++steps;
    } while (GCCollectionInProgress() && steps < 100000);
    host::set_clock(nullptr);

    EXPECT_GT(steps, 10);
    EXPECT_LT(largestDrop, COUNT / 4);
    EXPECT_EQ(GCObjectCount(), before - COUNT);
    for (int32_t i = 0; i < COUNT; ++i) {
        ASSERT_EQ(KindOf(ring->elements[i]), VALUE_OBJECT) << i;
        ASSERT_EQ(ObjectFindMember(ring->elements[i].obj, "n")->real, i) << i;
    }
}

// [SECTION] Dispose methods

struct DisposeLog {
    int calls = 0;
    CInstance* self = nullptr;
    ZBObjectBase* reviveInto = nullptr;  // when set, the method stores self there
};
DisposeLog g_dispose;

RValue& dispose_body(CInstance* self, CInstance*, RValue& result, int, RValue**) {
    ++g_dispose.calls;
    g_dispose.self = self;
    if (g_dispose.reviveInto != nullptr)
        ObjectSetMemberObject(g_dispose.reviveInto, "revived", reinterpret_cast<ZBObjectBase*>(self), 0);
    return result;
}

TEST_F(GCTest, DisposeMethodsRunOnceBeforeTheObjectGoes) {
    struct Case {
        const char* name;
        const char* member;
        bool mainLoop;
        bool withSlots;
        bool revive;
        int callsAfterFirst;
        bool aliveAfterFirst;
        bool aliveAfterSecond;
    };
    constexpr Case CASES[] = {
        {"@@Dispose@@ runs, freed next time", "@@Dispose@@", true, false, false, 1, true, false},
        {"revived by its method", "@@Dispose@@", true, false, true, 1, true, true},
        {"not while the main loop is off", "@@Dispose@@", false, false, false, 0, false, false},
        {"plain dispose member", "dispose", false, false, false, 1, true, false},
        {"no plain dispose with a slot array", "dispose", true, true, false, 0, false, false},
    };
    for (const bool everyAllocation : {false, true})
        for (const Case& c : CASES) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(everyAllocation ? "collecting on every allocation" : "collecting on request");
            GCSetCollectOnEveryAllocation(everyAllocation);
            g_dispose = DisposeLog{};
            GCSetMainLoopRunning(c.mainLoop);
            ZBObjectBase* obj = c.withSlots ? AllocObject(2, VALUE_UNSET, OBJECT_KIND_STRUCT, true) : NewStructObject();
            ObjectSetMemberObject(global(), "subject", obj, 0);
            RValue method = MakeUndefined();
            MakeMethodValue(&method, dispose_body, nullptr);
            ObjectSetMemberValue(obj, c.member, &method, 0);
            FreeValue(&method);
            CWeakRef* subject = probe(obj);
            drop("subject");
            if (c.revive) g_dispose.reviveInto = global();

            RunGarbageCollector(4);
            EXPECT_EQ(g_dispose.calls, c.callsAfterFirst);
            EXPECT_EQ(alive(subject), c.aliveAfterFirst);
            if (c.callsAfterFirst > 0) {
                EXPECT_EQ(g_dispose.self, reinterpret_cast<CInstance*>(obj));
                EXPECT_FALSE(GCLastStepFinished());  // that collection freed nothing
            }
            g_dispose.reviveInto = nullptr;
            RunGarbageCollector(4);
            EXPECT_EQ(g_dispose.calls, c.callsAfterFirst);
            EXPECT_EQ(alive(subject), c.aliveAfterSecond);

            if (c.revive) {  // marking cleared the flag: dropped again, it disposes again
                drop("revived");
                RunGarbageCollector(4);
                EXPECT_EQ(g_dispose.calls, 2);
                RunGarbageCollector(4);
                EXPECT_FALSE(alive(subject));
            }
        }
}

// [SECTION] Weak references

TEST_F(GCTest, WeakReferencesClearWhenTheirTargetGoes) {
    struct Case {
        const char* name;
        bool keepTarget;
        bool keepRef;
    };
    constexpr Case CASES[] = {
        {"target dropped", false, true},
        {"target kept", true, true},
        {"reference dropped first", true, false},
        {"both dropped", false, false},
    };
    for (const bool everyAllocation : {false, true})
        for (const Case& c : CASES) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(everyAllocation ? "collecting on every allocation" : "collecting on request");
            GCSetCollectOnEveryAllocation(everyAllocation);
            ZBObjectBase* target = keep("target");
            CWeakRef* ref = NewWeakRef(target);
            ObjectSetMemberObject(global(), "ref", ref, 0);
            CWeakRef* second = NewWeakRef(target);
            ObjectSetMemberObject(global(), "second", second, 0);
            CWeakRef* targetProbe = probe(target);
            ASSERT_EQ(target->weakRefCount, 3u);
            if (!c.keepTarget) drop("target");
            if (!c.keepRef) drop("ref");

            RunGarbageCollector(4);
            EXPECT_EQ(alive(targetProbe), c.keepTarget);
            EXPECT_EQ(second->Target(), c.keepTarget ? target : nullptr);
            if (c.keepRef) {
                EXPECT_EQ(ref->Target(), c.keepTarget ? target : nullptr);
            }
            if (c.keepTarget) {
                EXPECT_EQ(target->weakRefCount, c.keepRef ? 3u : 2u);
            }
            drop("target");
            drop("ref");
            drop("second");
            RunGarbageCollector(4);
        }
}

TEST_F(GCTest, RetargetingMovesAWeakReferenceBetweenLists) {
    ZBObjectBase* first = keep("first");
    ZBObjectBase* next = keep("next");
    CWeakRef* ref = NewWeakRef(first);
    ref->SetTarget(next);
    next->AddWeakRef(ref);
    EXPECT_EQ(first->weakRefCount, 0u);
    EXPECT_EQ(next->weakRefCount, 1u);
    drop("next");
    GCContainerAdd(ref);
    RunGarbageCollector(4);
    EXPECT_EQ(ref->Target(), nullptr);
}

// [SECTION] Switches, statistics and set sizes

// An idle program makes no objects: between collections its frames start
// none, and what it let go of meanwhile waits for a later collection, which
// the next object made starts.
TEST_F(GCTest, FramesThatMakeNothingStartNoCollection) {
    keep("kept");
    ZBObjectBase* dropped = keep("dropped");
    CWeakRef* droppedProbe = probe(dropped);
    auto run_out = [] {
        int steps = 0;
        do RunGarbageCollector(GC_SCHEDULED_GENERATION);
        while (GCCollectionInProgress() && ++steps < 10000);
    };
    run_out();
    const int64_t frames = GCGetStats().gcFrame;
    drop("dropped");
    for (int i = 0; i < 5; ++i) RunGarbageCollector(GC_SCHEDULED_GENERATION);
    EXPECT_FALSE(GCCollectionInProgress());
    EXPECT_EQ(GCGetStats().gcFrame, frames);
    EXPECT_TRUE(alive(droppedProbe));

    NewStructObject();
    run_out();
    EXPECT_GT(GCGetStats().gcFrame, frames);
    CollectAllGenerations();
    EXPECT_FALSE(alive(droppedProbe));
}

TEST_F(GCTest, StepSwitchesAndForcedRequests) {
    ZBObjectBase* garbage = NewStructObject();
    CWeakRef* garbageProbe = probe(garbage);
    const GCStats fresh = GCGetStats();
    EXPECT_EQ(fresh.objectsTouched, 0);
    EXPECT_EQ(fresh.objectsCollected, 0);
    EXPECT_EQ(fresh.numGenerations, 5);

    GCEnable(false);
    RunGarbageCollector(GC_SCHEDULED_GENERATION);
    RunGarbageCollector(2);
    EXPECT_FALSE(GCLastStepFinished());
    EXPECT_TRUE(alive(garbageProbe));

    GCRequestCollect();  // forced, unsliced, 0..3
    GCSetTargetFrameTime(0);
    RunGarbageCollector(GC_SCHEDULED_GENERATION);
    EXPECT_TRUE(GCLastStepFinished());
    EXPECT_EQ(GCGetStats().generationCollected, 3);
    EXPECT_FALSE(alive(garbageProbe));
    EXPECT_EQ(GCGetStats().gcFrame, 1);

    GCEnable(true);
    RunGarbageCollector(GC_GENERATIONS);  // no such generation
    EXPECT_FALSE(GCLastStepFinished());
    GCSetHeadless(true);
    CollectAllGenerations();
    EXPECT_FALSE(GCLastStepFinished());
    EXPECT_FALSE(GCIsEnabled());
}

TEST_F(GCTest, SetsShrinkWhenMostlyEmpty) {
    ZBObjectBase* old = keep("old");
    RunGarbageCollector(2);
    RunGarbageCollector(3);
    ASSERT_EQ(old->generation, 2);
    for (int i = 0; i < 100; ++i) ObjectSetMemberObject(old, ("young" + std::to_string(i)).c_str(), NewStructObject(), 0);
    ASSERT_GE(GCRememberedSetSize(0), 100);
    const int32_t grown = GCRememberedSetCapacity(0);
    EXPECT_GE(grown, 256);
    for (int i = 0; i < 100; ++i) drop("young" + std::to_string(i), old);
    RunGarbageCollector(1);  // frees them: out of the sets
    EXPECT_EQ(GCRememberedSetSize(0), 0);
    EXPECT_EQ(GCRememberedSetCapacity(0), grown);
    RunGarbageCollector(1);  // a collection above generation 0 shrinks set 0
    EXPECT_EQ(GCRememberedSetCapacity(0), 16);

    // The global container shrinks the same way.
    std::vector<ZBObjectBase*> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(NewStructObject());
        GCContainerAdd(held.back());
    }
    GCObjectContainer* container = GCGetObjectContainer();
    const int32_t full = container->SetCapacity();
    for (int i = 0; i < 95; ++i) GCContainerRemove(held[i]);
    EXPECT_LT(container->SetCapacity(), full);
    EXPECT_EQ(container->Count(), 5);
    for (int i = 95; i < 100; ++i) EXPECT_TRUE(container->Holds(held[i]));
}

}  // namespace
