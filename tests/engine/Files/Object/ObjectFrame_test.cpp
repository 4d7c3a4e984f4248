// A room stepped frame by frame: event order, instances made and destroyed
// during a frame, depth order, the destroyed-instance sweep, nesting and
// the errors of missing targets.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_GCObjects.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ScriptRef.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_Iterator.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_CollisionTree.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Services/Services_Shell.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;
int32_t g_nestedRuns = 0;

void note(CInstance* self, const char* what) { g_log.push_back(std::to_string(self->id) + ":" + what); }

}  // namespace

VSL_OBJECT_EVENT(obj_wf_a, Create, 0) { note(self, "create"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, Step, 1) { note(self, "begin"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, Step, 0) { note(self, "step"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, Step, 2) { note(self, "end"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, Destroy, 0) { note(self, "destroy"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, CleanUp, 0) { note(self, "cleanup"); return result; }
VSL_OBJECT_EVENT(obj_wf_a, Alarm, 0) { note(self, "alarm"); return result; }
// Makes an A in its first Step, then destroys itself.
VSL_OBJECT_EVENT(obj_wf_spawner, Step, 0) {
    note(self, "spawn");
    CreateInstance(0, 0, 0, 5, nullptr, nullptr);
    self->DestroyWithEvent();
    self->DestroyWithEvent();  // a second call runs nothing
    return result;
}
VSL_SCRIPT(wf_action) { return result; }
VSL_OBJECT_EVENT(obj_wf_deep, Other, 10) {
    ++g_nestedRuns;
    PerformEvent(self, self, self->objectIndex, 7, 10);
    return result;
}

namespace {

class ObjectFrameTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_log.clear();
        g_nestedRuns = 0;
        load_objects({{"obj_wf_a", -1, 0,
                       {{0, 0, "vsl_Object_obj_wf_a_Create_0"},
                        {3, 1, "vsl_Object_obj_wf_a_Step_1"},
                        {3, 0, "vsl_Object_obj_wf_a_Step_0"},
                        {3, 2, "vsl_Object_obj_wf_a_Step_2"},
                        {1, 0, "vsl_Object_obj_wf_a_Destroy_0"},
                        {12, 0, "vsl_Object_obj_wf_a_CleanUp_0"},
                        {2, 0, "vsl_Object_obj_wf_a_Alarm_0"}}},
                      {"obj_wf_spawner", -1, 0, {{3, 0, "vsl_Object_obj_wf_spawner_Step_0"}}},
                      {"obj_wf_deep", -1, 0, {{7, 10, "vsl_Object_obj_wf_deep_Other_10"}}},
                      {"obj_wf_plain", -1, 0, {}}});
        SetLastInstanceId(100100);
    }
};

TEST_F(ObjectFrameTest, EventsRunInFrameOrderAndFollowCreationAndDestruction) {
    start_room({{0, 0, 0, 100001}, {0, 0, 1, 100002}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:create"}));
    g_log.clear();

    step_frame();
    // The new A (100101) misses the Step it was made in but gets End Step;
    // the spawner is gone before End Step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:begin", "100001:step", "100002:spawn", "100101:create",
                                               "100001:end", "100101:end"}));
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100001, 100101}));
    EXPECT_EQ(ObjectTableGet(1)->instances.size(), 0u);
    EXPECT_EQ(GetInstanceById(100002), nullptr);

    g_log.clear();
    step_frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:begin", "100101:begin", "100001:step", "100101:step",
                                               "100001:end", "100101:end"}));
}

TEST_F(ObjectFrameTest, DestroyRunsDestroyThenCleanUpOnce) {
    start_room({{0, 0, 0, 100001}});
    CInstance* inst = GetInstanceById(100001);
    g_log.clear();
    inst->DestroyWithEvent();
    inst->DestroyWithEvent();
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:destroy", "100001:cleanup"}));
    g_log.clear();
    step_frame();  // destroyed instances get no further events
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(active_ids().empty());
}

TEST_F(ObjectFrameTest, AlarmsCountDownOnlyForObjectsWithTheEvent) {
    start_room({{0, 0, 0, 100001}, {0, 0, 0, 100002}, {0, 0, 3, 100003}});
    GetInstanceById(100001)->SetAlarm(0, 2);
    GetInstanceById(100002)->SetAlarm(0, 0);
    GetInstanceById(100003)->SetAlarm(0, 1);  // its object has no alarm event
    g_log.clear();
    ProcessAlarms();
    EXPECT_TRUE(g_log.empty());
    ProcessAlarms();
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:alarm"}));
    EXPECT_EQ(GetInstanceById(100001)->GetAlarm(0), 0);
    EXPECT_EQ(GetInstanceById(100002)->GetAlarm(0), -1);
    EXPECT_EQ(GetInstanceById(100003)->GetAlarm(0), 1);
}

TEST_F(ObjectFrameTest, DepthChangesTakeEffectBetweenPhases) {
    start_room({{0, 0, 3, 1}, {0, 0, 3, 2}, {0, 0, 3, 3}});
    CInstance* a = GetInstanceById(1);
    CInstance* c = GetInstanceById(3);
    InstanceSetDepth(c, 10);
    ApplyPendingInstanceChanges();
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{1, 2, 3}));
    InstanceSetDepth(a, 0);  // the same depth again: placed after its equals
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{1, 2, 3}));
    ApplyPendingInstanceChanges();
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{2, 1, 3}));

    // Made at a lower depth than all: first; at an equal depth: after its equals.
    EXPECT_EQ(CreateInstance(3, 0, 0, -1, nullptr, nullptr)->id, 100101);
    EXPECT_EQ(CreateInstance(3, 0, 0, 0, nullptr, nullptr)->id, 100102);
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100101, 2, 1, 100102, 3}));

    // A deactivated instance keeps its place until activated again.
    c->Deactivate();
    ApplyPendingInstanceChanges();
    InstanceSetDepth(c, -5);
    ApplyPendingInstanceChanges();
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100101, 2, 1, 100102}));
    c->Activate();
    ApplyPendingInstanceChanges();
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{3, 100101, 2, 1, 100102}));
}

TEST_F(ObjectFrameTest, ObjectChangeInAStepMovesListsAfterThePhase) {
    start_room({{0, 0, 3, 1}});
    CInstance* inst = GetInstanceById(1);
    ChangeInstanceObject(inst, 0, false);
    EXPECT_EQ(ObjectTableGet(3)->instances, std::vector<CInstance*>{inst});
    EXPECT_TRUE(ObjectTableGet(0)->instances.empty());
    ApplyPendingInstanceChanges();
    EXPECT_TRUE(ObjectTableGet(3)->instances.empty());
    EXPECT_EQ(ObjectTableGet(0)->instances, std::vector<CInstance*>{inst});
}

// Entries of the collision tree overlapping the whole plane.
int32_t tree_count() {
    const RTree* tree = GetCollisionTree();
    if (tree == nullptr) return 0;
    const float min[2] = {-1e9f, -1e9f}, max[2] = {1e9f, 1e9f};
    return tree->Search(min, max, [](CInstance*, void*) { return true; }, nullptr);
}

TEST_F(ObjectFrameTest, SweepRebuildsTheCollisionTreeAboveTwoHundredFifty) {
    struct Case {
        int32_t destroyed;
        bool rebuilt;
    };
    for (const Case& c : {Case{250, false}, Case{251, true}}) {
        SCOPED_TRACE(c.destroyed);
        start_room({});
        ObjectTableGet(3)->flags |= OBJECT_FLAG_COLLISION;  // its instances enter the tree
        for (int32_t i = 0; i < c.destroyed + 1; ++i) CreateInstance(3, 0, 0, 0, nullptr, nullptr);
        std::vector<CInstance*> all = GetInstanceWorld().active;
        EXPECT_EQ(tree_count(), c.destroyed + 1);
        for (int32_t i = 0; i < c.destroyed; ++i) all[static_cast<size_t>(i)]->DestroyWithEvent();
        EXPECT_EQ(g_DestroyedInstanceCount, c.destroyed);
        EXPECT_EQ(CurrentRoom()->RemoveDestroyedInstances(false), c.rebuilt);
        // Dropped and rebuilt or emptied one by one: only the survivor is left.
        EXPECT_EQ(tree_count(), 1);
        EXPECT_NE(all.back()->flags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
        EXPECT_EQ(GetInstanceWorld().active.size(), 1u);
        EXPECT_EQ(ObjectTableGet(3)->instances.size(), 1u);
        EXPECT_EQ(g_DestroyedInstanceCount, 0);
        all.back()->DestroyWithEvent();  // the next case starts empty
        CurrentRoom()->RemoveDestroyedInstances(false);
    }
}

TEST_F(ObjectFrameTest, NestingStopsAtTheThirtyThirdEvent) {
    start_room({{0, 0, 2, 1}});
    const std::string message = value_test::raised_message(
        [] { PerformEvent(GetInstanceById(1), GetInstanceById(1), 2, 7, 10); });
    EXPECT_EQ(g_nestedRuns, EVENT_NESTING_LIMIT);
    EXPECT_NE(message.find("PerformEvent recursion depth failure - check for infinite loops, check objects for "
                           "parenting"),
              std::string::npos)
        << message;
    EXPECT_EQ(g_EventContext.ownerIndex, -1);  // restored on the way out
}

TEST_F(ObjectFrameTest, PendingRoomChangeLetsOnlyPersistentInstancesRunKeptEvents) {
    start_room({{0, 0, 0, 1}});
    CInstance* inst = GetInstanceById(1);
    g_log.clear();
    NewRoom = 0;
    PerformEvent(inst, inst, 0, 3, 0);
    PerformEvent(inst, inst, 0, 0, 0);
    PerformEvent(inst, inst, 0, 12, 0);
    inst->flags |= INSTANCE_FLAG_PERSISTENT;
    PerformEvent(inst, inst, 0, 3, 0);
    PerformEvent(inst, inst, 0, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:cleanup", "1:create"}));
}

TEST_F(ObjectFrameTest, VariablesStructSetsMembersAndRebindsItsMethods) {
    start_room({});
    ZBObjectBase* vars = NewStructObject();
    const GCRootScope root(vars);
    ObjectSetMemberReal(vars, "hp", 5, 0);
    RValue method = MakeUndefined();
    MakeMethodValue(&method, vsl_Script_wf_action, vars);
    ObjectSetMemberValue(vars, "act", &method, 0);
    FreeValue(&method);

    CInstance* inst = CreateInstance(0, 0, 0, 0, nullptr, vars);
    ASSERT_NE(inst, nullptr);
    const RValue* hp = ObjectFindMember(inst, "hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->real, 5.0);
    for (ZBObjectBase* holder : {static_cast<ZBObjectBase*>(inst), vars}) {
        const RValue* act = ObjectFindMember(holder, "act");
        ASSERT_NE(act, nullptr);
        ASSERT_EQ(KindOf(*act), VALUE_OBJECT);
        const auto* bound = static_cast<const CScriptRef*>(act->obj);
        EXPECT_EQ(bound->boundSelf.obj, inst) << "bound to the instance";
        EXPECT_EQ(bound->function, vsl_Script_wf_action);
    }
    EXPECT_NE(ObjectFindMember(inst, "act")->obj, ObjectFindMember(vars, "act")->obj) << "the instance gets its own";
}

TEST_F(ObjectFrameTest, EndGameAsksForTheEndUnlessTheDebuggerHoldsTheGame) {
    DebuggerPaused = true;
    EndGame();
    EXPECT_EQ(NewRoom, ROOM_NONE);
    DebuggerPaused = false;
    EndGame();
    EXPECT_EQ(NewRoom, ROOM_END_GAME);
    NewRoom = ROOM_NONE;
}

TEST_F(ObjectFrameTest, MissingTargetsRaiseTheirErrors) {
    start_room({{0, 0, 3, 1}});
    struct Case {
        const char* want;
        void (*run)();
        int32_t newRoom;
    };
    const Case cases[] = {
        {"Creating instance for non-existing object: 99", [] { CreateInstance(99, 0, 0, 0, nullptr, nullptr); },
         ROOM_NONE},
        {"Asking to change into non-existing object: 42", [] { ChangeInstanceObject(GetInstanceById(1), 42, true); },
         ROOM_NONE},
        {"instance_create_layer :: specified layer \"Nowhere\" does not exist",
         [] { CreateInstanceOnLayerName(0, 0, 0, "Nowhere", nullptr, nullptr); }, ROOM_NONE},
        // A script that catches a bad room request goes on with its request unchanged.
        {"Unexisting room number: 7", [] { GotoRoom(7); }, ROOM_NONE},
        {"Moving to next room after the last room.", [] { GotoNextRoom(); }, ROOM_NONE},
        {"Moving to previous room before the first room.", [] { GotoPreviousRoom(); }, ROOM_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        NewRoom = ROOM_NONE;
        const std::string message = value_test::raised_message(c.run);
        EXPECT_NE(message.find(c.want), std::string::npos) << message;
        EXPECT_EQ(NewRoom, c.newRoom);
    }
    // With reports suppressed the error returns, and then the game ends.
    SetErrorReportsSuppressed(true);
    for (void (*request)() : {+[] { GotoRoom(7); }, +[] { GotoNextRoom(); }, +[] { GotoPreviousRoom(); }}) {
        NewRoom = ROOM_NONE;
        EXPECT_EQ(value_test::raised_message(request), "");
        EXPECT_EQ(NewRoom, ROOM_ABORT_GAME);
    }
    SetErrorReportsSuppressed(false);
    SetErrorHappenedFlag(false);
    NewRoom = ROOM_NONE;
    EXPECT_EQ(GetInstanceWorld().active.size(), 1u);
}

TEST(EventNames, Table) {
    struct Case {
        int32_t type, subtype;
        const char* want;
    };
    const Case cases[] = {
        {0, 0, "Create Event"},
        {2, 3, "Alarm Event for alarm 3"},
        {3, 1, " Step Event1"},
        {4, 9999, " Step Event<undefined>"},
        {5, 112, "Keyboard Event for F1 Key"},
        {9, 96, "Key Press Event for Keypad-0 Key"},
        {10, 65, "Key Release Event for A-key Key"},
        {5, 108, "Keyboard Event for <unknown> Key"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 34, "Mouse Event for Joystick 2 Down"},
        {6, 20, "Mouse Event for <unknown>"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 57, "Other Event: Boundary View 7"},
        {7, 62, "Async Event: HTTP"},
        {7, 65, "Async Event: <unknown>"},
        {14, 0, "PreCreate Event"},
        {11, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_STREQ(GetEventName(c.type, c.subtype), c.want);
    }
}

TEST(PositiveFmod, Table) {
    EXPECT_FLOAT_EQ(PositiveFmod(-1, 360), 359);
    EXPECT_FLOAT_EQ(PositiveFmod(5, 0), 5);
}

}  // namespace

namespace {

std::vector<int32_t> iterate(int32_t target, CInstance* self, bool includeDeactivated) {
    std::vector<int32_t> ids;
    InstanceIterator it;
    InstanceIteratorInit(&it, target, self, nullptr, includeDeactivated);
    for (CInstance* inst = InstanceIteratorCurrent(&it); inst != nullptr; inst = InstanceIteratorCurrent(&it)) {
        ids.push_back(inst->id);
        InstanceIteratorNext(&it);
    }
    return ids;
}

TEST_F(ObjectFrameTest, IteratorWalksTargetsIncludingPendingChanges) {
    start_room({{0, 0, 0, 1}, {0, 0, 3, 2}, {0, 0, 3, 3}, {0, 0, 3, 4}});
    ChangeInstanceObject(GetInstanceById(2), 0, false);  // yielded for 0 before the change applies
    GetInstanceById(3)->Deactivate();
    ApplyPendingInstanceChanges();
    GetInstanceById(2)->Deactivate();
    ApplyPendingInstanceChanges();
    ChangeInstanceObject(GetInstanceById(4), 0, false);
    struct Case {
        const char* name;
        int32_t target;
        bool includeDeactivated;
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {"object", 0, false, {1, 4}},
        {"object and deactivated", 0, true, {1, 4, 2}},
        {"all", TARGET_ALL, false, {1, 4}},
        {"self", TARGET_SELF, false, {1}},
        {"object changing away, until applied", 3, false, {4}},
        {"missing object", 4, false, {}},
        {"instance id", 100001, false, {}},
        {"unknown id", 100555, false, {}},
        {"target -4", -4, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iterate(c.target, GetInstanceById(1), c.includeDeactivated), c.want);
    }
}

}  // namespace

namespace {

class CreatorStructTest : public ObjectFrameTest {
protected:
    void TearDown() override {
        GCSetCollectOnEveryAllocation(false);
        ObjectFrameTest::TearDown();
    }
    static CWeakRef* probe(ZBObjectBase* obj) {
        CWeakRef* ref = nullptr;
        {
            const GCRootScope root(obj);  // making the probe may collect
            ref = NewWeakRef(obj);
        }
        GCContainerAdd(ref);
        return ref;
    }
    static void churn() {
        for (int i = 0; i < 40; ++i) NewStructObject();
        RunGarbageCollector(4);
    }
};

TEST_F(CreatorStructTest, TheInstanceKeepsItsCreatorStructUntilItGoes) {
    start_room({});
    GCSetCollectOnEveryAllocation(true);
    for (bool withCreator : {true, false}) {
        SCOPED_TRACE(withCreator);
        ZBObjectBase* made = NewStructObject();
        CInstance* inst = nullptr;
        {
            const GCRootScope root(made);
            inst = CreateInstance(3, 0, 0, 0, withCreator ? made : nullptr, nullptr);
        }
        CWeakRef* ref = probe(made);
        churn();
        EXPECT_EQ(ref->Target() != nullptr, withCreator);  // nothing else holds it
        const uint32_t bits = INSTANCE_FLAG_HAS_CREATOR | INSTANCE_FLAG_CREATOR_SET;
        EXPECT_EQ(inst->flags & bits, withCreator ? bits : 0u);
        EXPECT_EQ(inst->creator, withCreator ? made : nullptr);
        inst->DestroyWithEvent();
        CurrentRoom()->RemoveDestroyedInstances(false);
        churn();
        EXPECT_EQ(ref->Target(), nullptr);
    }
}

}  // namespace

namespace {

// Runs the instance's Clean Up from inside the error display, as a game
// ending on an error would.
class CleanUpConsole final : public tagIConsole {
public:
    CInstance* inst = nullptr;
    int calls = 0;
    int VOutput(const char*, va_list) override {
        ++calls;
        PerformEvent(inst, inst, inst->objectIndex, EVENT_CLEAN_UP, 0);
        return 0;
    }
};

TEST_F(ObjectFrameTest, CleanUpWaitsWhileARuntimeErrorIsRaised) {
    start_room({{0, 0, 0, 100001}});
    CInstance* inst = GetInstanceById(100001);
    CleanUpConsole console;
    console.inst = inst;
    tagIConsole* was = g_MainConsole;
    g_MainConsole = &console;
    // Shown: the display runs inside the raise. Thrown: the flag must not
    // outlive the unwinding.
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        g_log.clear();
        if (show)
            RaiseScriptError("boom", false, true);
        else
            EXPECT_THROW(RaiseScriptError("boom", false, false), ZBVSLException);
        EXPECT_EQ(console.calls > 0, show);
        console.calls = 0;
        EXPECT_FALSE(RuntimeErrorBeingRaised());
        EXPECT_TRUE(g_log.empty());
        PerformEvent(inst, inst, 0, EVENT_CLEAN_UP, 0);
        EXPECT_EQ(g_log, std::vector<std::string>{"100001:cleanup"});
    }
    g_MainConsole = was;
}

}  // namespace

namespace {

TEST_F(ObjectFrameTest, ManagedDestructionWaitsSixtyFramesUnlessTheSweepIncludesTheCurrentFrame) {
    struct Case {
        int64_t queuedAgo;
        bool includeCurrent, withDestroyEvent, removed;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {60, false, false, false, {}},
        {61, false, false, true, {"cleanup"}},
        {61, false, true, true, {"destroy", "cleanup"}},
        {0, true, false, true, {"cleanup"}},
        {60, true, true, true, {"destroy", "cleanup"}},
    };
    start_room({});
    SetFrameCounter(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queuedAgo);
        SCOPED_TRACE(c.includeCurrent);
        CInstance* inst = CreateInstance(0, 0, 0, 0, nullptr, nullptr);
        const int32_t id = inst->id;
        inst->flags |= INSTANCE_FLAG_MANAGED | INSTANCE_FLAG_MANAGED_DESTROY;
        if (c.withDestroyEvent) inst->flags |= INSTANCE_FLAG_MANAGED_DESTROY_EVENTS;
        inst->deferredDestroyFrame = 1000 - c.queuedAgo;
        g_ManagedDestroyPendingCount = 1;
        g_log.clear();
        CurrentRoom()->RemoveDestroyedInstances(c.includeCurrent);
        std::vector<std::string> expected;
        for (const std::string& what : c.log) expected.push_back(std::to_string(id) + ":" + what);
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(GetInstanceById(id) == nullptr, c.removed);
        EXPECT_EQ(g_ManagedDestroyPendingCount, c.removed ? 0 : 1);
        if (!c.removed) CurrentRoom()->RemoveDestroyedInstances(true);  // the next case starts empty
        EXPECT_TRUE(GetInstanceWorld().active.empty());
    }
    SetFrameCounter(0);
}

}  // namespace

namespace {

TEST_F(ObjectFrameTest, ManagedInstancesCannotBeMadeDuringADrawEvent) {
    start_room({});
    ObjectTableGet(3)->flags |= OBJECT_FLAG_MANAGED;
    struct Case {
        int32_t eventType;
        bool refused;
    };
    for (const Case& c : {Case{EVENT_DRAW, true}, Case{3, false}}) {
        SCOPED_TRACE(c.eventType);
        const size_t before = GetInstanceWorld().active.size();
        const int32_t was = g_EventContext.eventType;
        g_EventContext.eventType = c.eventType;
        const std::string message =
            value_test::raised_message([] { CreateInstance(3, 0, 0, 0, nullptr, nullptr); });
        g_EventContext.eventType = was;
        EXPECT_EQ(message.find("Unable to create managed object during draw event.") != std::string::npos, c.refused)
            << message;
        EXPECT_EQ(GetInstanceWorld().active.size(), before + (c.refused ? 0 : 1));
    }
}

}  // namespace

namespace {

TEST_F(ObjectFrameTest, AnInstanceMadeByTheCallerJoinsTheRoomByItsDepth) {
    start_room({});
    ObjectTableGet(3)->flags |= OBJECT_FLAG_COLLISION;
    CreateInstance(3, 0, 0, 0, nullptr, nullptr);
    CreateInstance(3, 0, 0, 10, nullptr, nullptr);
    auto* inst = new CInstance(1, 2, NextInstanceId(), 3, false);
    inst->depth = 5;
    ObjectAddInstance(ObjectTableGet(3), inst);
    CurrentRoom()->AddInstance(inst);
    std::vector<float> depths;
    for (const CInstance* i : GetInstanceWorld().active) depths.push_back(i->depth);
    EXPECT_EQ(depths, (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(GetInstanceById(inst->id), inst);
    EXPECT_NE(inst->flags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
    EXPECT_EQ(tree_count(), 3);
    const int32_t id = inst->id;
    inst->DestroyWithEvent();
    CurrentRoom()->RemoveDestroyedInstances(false);
    EXPECT_EQ(GetInstanceById(id), nullptr);
    EXPECT_EQ(tree_count(), 2);
}

}  // namespace
