// The first room started by the game through the real neighbours, then
// played by the frame loop: creation events, game and room start, and the
// step events of each frame, in order.
#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Files/Run/Run_Transitions.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"
#include "engine/vsl/vsl_register.h"
#include "host/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

void note(CInstance* self, const char* what) { g_log.push_back(std::to_string(self->id) + ":" + what); }

}  // namespace

VSL_OBJECT_EVENT(obj_rf_a, PreCreate, 0) { note(self, "precreate"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Create, 0) { note(self, "create"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Other, 2) { note(self, "gamestart"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Other, 4) { note(self, "roomstart"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Other, 5) { note(self, "roomend"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Other, 3) { note(self, "gameend"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Step, 1) { note(self, "begin"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Step, 0) { note(self, "step"); return result; }
VSL_OBJECT_EVENT(obj_rf_a, Step, 2) { note(self, "end"); return result; }
VSL_SCRIPT(rf_precreate_code) { note(self, "precreatecode"); return result; }
VSL_SCRIPT(rf_creation_code) { note(self, "creationcode"); return result; }
VSL_SCRIPT(rf_room_code) {
    g_log.push_back(self->objectIndex == InternalObjectIndex() && self == other ? "room:code" : "room:wrong self");
    return result;
}

namespace {

using Log = std::vector<std::string>;

// The real neighbours, without a graphics device to draw into.
class HeadlessRunServices : public RunServices {
public:
    void GraphicsBeginScene() override {}
    void GraphicsEndFrame(bool) override {}
};

class RoomFramesTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_log.clear();
        ResetFrameLoopState();
        ResetGameDataHeader();
        host::set_clock(&m_clock);
        SetRunServices(&m_services);
        load_objects({{"obj_rf_a", -1, 0,
                       {{14, 0, "vsl_Object_obj_rf_a_PreCreate_0"},
                        {0, 0, "vsl_Object_obj_rf_a_Create_0"},
                        {7, 2, "vsl_Object_obj_rf_a_Other_2"},
                        {7, 4, "vsl_Object_obj_rf_a_Other_4"},
                        {7, 5, "vsl_Object_obj_rf_a_Other_5"},
                        {7, 3, "vsl_Object_obj_rf_a_Other_3"},
                        {3, 1, "vsl_Object_obj_rf_a_Step_1"},
                        {3, 0, "vsl_Object_obj_rf_a_Step_0"},
                        {3, 2, "vsl_Object_obj_rf_a_Step_2"}}}});
        const int32_t preCreate = AddCodeEntry(FindCompiledCodeRow("vsl_Script_rf_precreate_code"), 0);
        const int32_t creation = AddCodeEntry(FindCompiledCodeRow("vsl_Script_rf_creation_code"), 0);
        // An unplayed room at index 0; the order starts the game in room 1.
        std::vector<RoomEntryRecord> rooms(2);
        rooms[0].exists = true;
        rooms[0].name = "rm_unused";
        rooms[1].exists = true;
        rooms[1].name = "rm_first";
        rooms[1].speed = 60;
        rooms[1].creationCode = AddCodeEntry(FindCompiledCodeRow("vsl_Script_rf_room_code"), 0);
        RoomInstanceRecord first{.x = 10, .y = 20, .objectIndex = 0, .id = 100001};
        first.preCreateCode = preCreate;
        RoomInstanceRecord second{.x = 30, .y = 40, .objectIndex = 0, .id = 100002};
        second.creationCode = creation;
        rooms[1].instances = {first, second, {.objectIndex = 7, .id = 100003}};  // no such object: nothing placed
        ASSERT_TRUE(LoadRoomTable(rooms, {1, 0}));
        SetLastInstanceId(100100);
    }
    void TearDown() override {
        DeleteAllRoomRecords();
        SetRunServices(nullptr);
        host::set_clock(nullptr);
        ResetFrameLoopState();
        ResetPacingSettings();
        ResetGameDataHeader();
        ObjectWorldTest::TearDown();
    }

    host::FakeClock m_clock{1'000'000};
    HeadlessRunServices m_services;
};

TEST_F(RoomFramesTest, FirstRoomStartsAtGameStartAndItsInstancesRunEachFrameInOrder) {
    GameRunning = true;
    GameStart();
    ASSERT_NE(CurrentRoom(), nullptr);
    EXPECT_EQ(CurrentRoomIndex(), 1);
    EXPECT_NE(CurrentRoom(), GetRoom(1));  // a working copy, not the template
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100001, 100002}));
    EXPECT_EQ(GetRunServices().RoomSpeed(), 60);

    struct Frame {
        const char* what;
        Log log;
    };
    const Log steps = {"100001:begin", "100002:begin", "100001:step", "100002:step", "100001:end", "100002:end"};
    const Frame frames[] = {
        {"game start",
         {"100001:precreate", "100001:precreatecode", "100001:create",  //
          "100002:precreate", "100002:create", "100002:creationcode",   //
          "100001:gamestart", "100002:gamestart", "room:code", "100001:roomstart", "100002:roomstart"}},
        {"frame 1", steps},
        {"frame 2", steps},
        {"frame 3", steps},
    };
    for (const Frame& frame : frames) {
        if (&frame != &frames[0]) FrameStep();
        EXPECT_EQ(g_log, frame.log) << frame.what;
        g_log.clear();
    }
    for (const int32_t id : {100001, 100002}) {
        const CInstance* inst = GetInstanceById(id);
        ASSERT_NE(inst, nullptr);
        EXPECT_NE(inst->flags & INSTANCE_FLAG_CREATED, 0u) << id;
    }
    EXPECT_EQ(GetInstanceById(100001)->x, 10.0f);
    EXPECT_TRUE(GameRunning);
}

TEST_F(RoomFramesTest, RestartEndsTheRoomAndRecreatesItsInstancesFromTheTemplate) {
    GameRunning = true;
    GameStart();
    g_log.clear();
    GetRunServices().SetRoomSpeed(15);
    EXPECT_EQ(GetRunServices().RoomSpeed(), 15);

    NewRoom = ROOM_RESTART_GAME;
    EXPECT_FALSE(HandleRoomChange());
    EXPECT_EQ(g_log, (Log{"100001:roomend", "100002:roomend", "100001:gameend", "100002:gameend",  //
                          "100001:precreate", "100001:precreatecode", "100001:create",              //
                          "100002:precreate", "100002:create", "100002:creationcode",               //
                          "100001:gamestart", "100002:gamestart", "room:code", "100001:roomstart", "100002:roomstart"}));
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{100001, 100002}));
    EXPECT_EQ(GetRunServices().RoomSpeed(), 60);  // the template's speed again

    GameEnd();
    EXPECT_EQ(CurrentRoom(), nullptr);
    EXPECT_TRUE(active_ids().empty());
}

}  // namespace
