// A small game written by the data-file tool and played by the frame loop:
// parents and inherited events, instances made and destroyed inside events,
// room changes asked for during a frame, a room order that is not the index
// order, a persistent room and a persistent instance.
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Transitions.h"
#include "engine/vsl/vsl_register.h"
#include "host/clock.h"

#include "engine/Files/Diredi/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;
int32_t g_frame = 0;

void note(const char* who, const char* what) { g_log.push_back(std::string(who) + ":" + what); }

constexpr int32_t OBJ_BASE = 0, OBJ_CHILD = 1, OBJ_SPAWNER = 2, OBJ_SPAWNED = 3, OBJ_KEEPER = 4;
constexpr int32_t RM_UNUSED = 0, RM_KEPT = 1, RM_LAST = 2, RM_START = 3;

}  // namespace

VSL_OBJECT_EVENT(obj_gd_base, Create, 0) { note("base", "create"); return result; }
VSL_OBJECT_EVENT(obj_gd_base, Step, 0) {
    note(self->objectIndex == OBJ_BASE ? "base" : "child", "step");
    // The kept room's instance counts its frames; it asks to move on once.
    if (self->objectIndex == OBJ_BASE) {
        self->x += 1;
        if (CurrentRoomIndex() == RM_KEPT && self->x == 2 && g_frame == 4) GotoNextRoom();
    }
    return result;
}
VSL_OBJECT_EVENT(obj_gd_child, Create, 0) {
    note("child", "create");
    EventInheritedDirect(self, other);
    note("child", "create done");
    return result;
}
VSL_OBJECT_EVENT(obj_gd_spawner, Step, 0) {
    note("spawner", "step");
    CreateInstance(OBJ_SPAWNED, 5, 5, 0, nullptr, nullptr);
    self->DestroyWithEvent();
    return result;
}
VSL_OBJECT_EVENT(obj_gd_spawner, Destroy, 0) { note("spawner", "destroy"); return result; }
VSL_OBJECT_EVENT(obj_gd_spawned, Create, 0) { note("spawned", "create"); return result; }
VSL_OBJECT_EVENT(obj_gd_spawned, Step, 0) {
    note("spawned", "step");
    if (g_frame == 2) GotoNextRoom();
    return result;
}
VSL_OBJECT_EVENT(obj_gd_spawned, Step, 2) { note("spawned", "end step"); return result; }
VSL_OBJECT_EVENT(obj_gd_keeper, Create, 0) { note("keeper", "create"); return result; }
VSL_OBJECT_EVENT(obj_gd_keeper, Other, 4) {
    g_log.push_back("keeper:room start " + std::to_string(CurrentRoomIndex()));
    return result;
}

namespace {

using Log = std::vector<std::string>;

class HeadlessRunServices : public RunServices {
public:
    void GraphicsBeginScene() override {}
    void GraphicsEndFrame(bool) override {}
};

mkdatawin::GameDescription frame_game() {
    using namespace mkdatawin;
    GameDescription g = test_game();
    g.scripts.clear();
    g.globalScripts.clear();
    auto event = [](int32_t type, int32_t subtype, const char* stackName) {
        return EventDesc{type, subtype, test_row(stackName)};
    };
    g.objects = {
        {OBJ_BASE, "obj_gd_base",
         {event(0, 0, "vsl_Object_obj_gd_base_Create_0"), event(3, 0, "vsl_Object_obj_gd_base_Step_0")}},
        {OBJ_CHILD, "obj_gd_child", {event(0, 0, "vsl_Object_obj_gd_child_Create_0")}, OBJ_BASE},
        {OBJ_SPAWNER, "obj_gd_spawner",
         {event(3, 0, "vsl_Object_obj_gd_spawner_Step_0"), event(1, 0, "vsl_Object_obj_gd_spawner_Destroy_0")}},
        {OBJ_SPAWNED, "obj_gd_spawned",
         {event(0, 0, "vsl_Object_obj_gd_spawned_Create_0"), event(3, 0, "vsl_Object_obj_gd_spawned_Step_0"),
          event(3, 2, "vsl_Object_obj_gd_spawned_Step_2")}},
        {OBJ_KEEPER, "obj_gd_keeper",
         {event(0, 0, "vsl_Object_obj_gd_keeper_Create_0"), event(7, 4, "vsl_Object_obj_gd_keeper_Other_4")},
         -1, 0, true},
    };
    RoomDesc start{"rm_gd_start", 640, 480, 60, {{0, 0, OBJ_CHILD, 100001}, {0, 0, OBJ_SPAWNER, 100002},
                                                   {0, 0, OBJ_KEEPER, 100003}}, {}};
    start.layers = {{"Instances", 1, 0, {100001, 100002, 100003}}};
    RoomDesc kept{"rm_gd_kept", 640, 480, 60, {{0, 0, OBJ_BASE, 100004}}, {}};
    kept.layers = {{"Instances", 2, 0, {100004}}};
    kept.persistent = true;
    g.rooms = {RoomDesc{"rm_gd_unused", 640, 480, 60, {}, {}}, kept, RoomDesc{"rm_gd_last", 640, 480, 60, {}, {}},
               start};
    g.roomOrder = {RM_START, RM_KEPT, RM_LAST};
    g.lastObjectId = 100004;
    g.constants.push_back({"@@DrawColour", "0x0000FF"});
    return g;
}

class GameFromDataFileTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        g_log.clear();
        g_frame = 0;
        ResetFrameLoopState();
        host::set_clock(&m_clock);
        SetRunServices(&m_services);
        m_image = mkdatawin::write_data_win(frame_game());
        Code_Load(m_image.data(), m_image.size());
        ASSERT_TRUE(LoadGameData());
        ASSERT_TRUE(GetRunServices().PrepareObjects());
    }
    void TearDown() override {
        DeleteAllRoomRecords();
        ClearPersistentLists();
        FreeRoomTables();
        FreeEventObjectLists();
        ObjectTableFree();
        ResetInstanceWorld();
        SetRunServices(nullptr);
        host::set_clock(nullptr);
        ResetFrameLoopState();
        LoaderTest::TearDown();
    }

    static void frame() {
        ++g_frame;
        FrameStep();
    }

    static std::vector<int32_t> active_ids() {
        std::vector<int32_t> ids;
        for (const CInstance* inst : GetInstanceWorld().active) ids.push_back(inst->id);
        return ids;
    }

    host::FakeClock m_clock{1'000'000};
    HeadlessRunServices m_services;
    std::string m_image;
};

TEST_F(GameFromDataFileTest, ObjectsParentsAndRoomsPlayInOrder) {
    ASSERT_EQ(RoomOrder(), (std::vector<int32_t>{RM_START, RM_KEPT, RM_LAST}));
    ASSERT_NE(ObjectTableGet(OBJ_CHILD), nullptr);
    ASSERT_EQ(ObjectTableGet(OBJ_CHILD)->parent, ObjectTableGet(OBJ_BASE));

    GameRunning = true;
    GameStart();
    EXPECT_EQ(CurrentRoomIndex(), RM_START) << "the first room of the order, not of the table";
    EXPECT_EQ(g_log, (Log{"child:create", "base:create", "child:create done", "keeper:create",
                          "keeper:room start 3"}));

    struct Frame {
        const char* what;
        Log log;
        int32_t room;
        std::vector<int32_t> active;
    };
    const Frame frames[] = {
        // The instance made inside the spawner's step skips the rest of that walk.
        {"frame 1",
         {"child:step", "spawner:step", "spawned:create", "spawner:destroy", "spawned:end step"},
         RM_START,
         {100001, 100003, 100005}},
        // The room change asked for in the step ends the update; the change
        // happens after the frame and the persistent instance comes along.
        {"frame 2", {"child:step", "spawned:step", "base:create", "keeper:room start 1"}, RM_KEPT, {100004, 100003}},
        {"frame 3", {"base:step"}, RM_KEPT, {100004, 100003}},
        {"frame 4", {"base:step", "keeper:room start 2"}, RM_LAST, {100003}},
    };
    for (const Frame& f : frames) {
        g_log.clear();
        frame();
        EXPECT_EQ(g_log, f.log) << f.what;
        EXPECT_EQ(CurrentRoomIndex(), f.room) << f.what;
        EXPECT_EQ(active_ids(), f.active) << f.what;
    }
    // The stored room's instance is out of reach while another room runs.
    EXPECT_EQ(GetInstanceById(100004), nullptr);
    EXPECT_EQ(ObjectTableGet(OBJ_BASE)->instances.size(), 0u);

    // Back into the kept room: no creation events again, its instance kept
    // its state, Room Start runs again.
    g_log.clear();
    GotoPreviousRoom();
    frame();
    EXPECT_EQ(CurrentRoomIndex(), RM_KEPT);
    EXPECT_EQ(g_log, (Log{"keeper:room start 1"}));
    const CInstance* kept = GetInstanceById(100004);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->x, 2.0f);
    EXPECT_EQ(ObjectTableGet(OBJ_BASE)->instances.size(), 1u);
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100004, 100003}));

    GameEnd();
    EXPECT_EQ(CurrentRoom(), nullptr);
}

TEST_F(GameFromDataFileTest, TheGameStartsAndEndsWithItsOwnDrawColourAndPlainText) {
    InitRunState();
    EXPECT_EQ(GetDrawColour(), 0xFF0000FFu) << "the data file's draw colour";
    SetTextHAlign(1);
    SetTextVAlign(2);
    SetDrawAlpha(0.5);
    SetDrawColour(0x00FF00);
    GameEnd();
    EXPECT_EQ(GetDrawFont(), -1);
    EXPECT_EQ(GetTextHAlign(), 0);
    EXPECT_EQ(GetTextVAlign(), 0);
    EXPECT_EQ(GetDrawAlphaByte(), 255u);
    EXPECT_EQ(GetDrawColour(), 0xFF0000FFu);
    ResetDrawColourState(false);
}

TEST_F(GameFromDataFileTest, NextAndPreviousRoomFollowTheOrder) {
    struct Case {
        int32_t room, next, previous;
    };
    const Case cases[] = {
        {RM_START, RM_KEPT, -1},
        {RM_KEPT, RM_LAST, RM_START},
        {RM_LAST, -1, RM_KEPT},
        {RM_UNUSED, -1, -1},  // not in the order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(GetNextRoom(c.room), c.next);
        EXPECT_EQ(GetPreviousRoom(c.room), c.previous);
    }
    EXPECT_EQ(GetFirstRoom(), RM_START);
    EXPECT_EQ(GetLastRoom(), RM_LAST);
    EXPECT_EQ(CountRooms(), 4);
    EXPECT_EQ(FindRoomByName("rm_gd_kept"), RM_KEPT);
    EXPECT_EQ(FindRoomByName("RM_GD_KEPT"), -1);
}

}  // namespace
