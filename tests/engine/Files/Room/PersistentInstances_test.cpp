// Instances carried from room to room, rooms kept with their instances, rooms
// added and copied at run time, and the instance id map underneath.
#include "engine/Files/Object/Object_Commands.h"
#include "engine/Files/Run/Run_Transitions.h"
#include "engine/Services/Services_Run.h"
#include "engine/Services/Services_Shell.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

}  // namespace

VSL_OBJECT_EVENT(obj_pi_a, Create, 0) {
    g_log.push_back(std::to_string(self->id) + ":create");
    return result;
}

namespace {

class PersistentInstancesTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_log.clear();
        NewRoom = ROOM_NONE;
        load_objects({{"obj_pi_a", -1, 0, {{0, 0, "vsl_Object_obj_pi_a_Create_0"}}}});
        // Rooms 0 and 1 both place instance 7; room 2 places 8 and is kept.
        std::vector<RoomEntryRecord> rooms(3);
        for (size_t i = 0; i < rooms.size(); ++i) rooms[i].exists = true;
        rooms[0].name = "rm_pi_0";
        rooms[1].name = "rm_pi_1";
        rooms[2].name = "rm_pi_2";
        rooms[0].instances = {{.objectIndex = 0, .id = 7}};
        rooms[1].instances = {{.objectIndex = 0, .id = 7}, {.objectIndex = 0, .id = 9}};
        rooms[2].instances = {{.objectIndex = 0, .id = 8}};
        rooms[2].persistent = true;
        ASSERT_TRUE(LoadRoomTable(rooms, {0, 1, 2}));
        SetLastInstanceId(100);
        ResetRoomStorage();
    }
    void TearDown() override {
        DeleteAllRoomRecords();
        ClearPersistentLists();
        ObjectWorldTest::TearDown();
    }
};

TEST_F(PersistentInstancesTest, CarriedInstanceTakesThePlaceOfTheSamePlacementWithoutCreationEvents) {
    RoomStart(0, true);
    CInstance* carried = GetInstanceById(7);
    ASSERT_NE(carried, nullptr);
    carried->flags |= INSTANCE_FLAG_PERSISTENT;
    carried->x = 50;

    SwitchRoom(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"7:create", "9:create"}));
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{9, 7}));
    EXPECT_EQ(GetInstanceById(7), carried);
    EXPECT_EQ(carried->x, 50.0f);
    EXPECT_TRUE(PersistentInstances().empty());
}

TEST_F(PersistentInstancesTest, KeptRoomStoresItsInstancesOutOfReachUntilEnteredAgain) {
    RoomStart(2, true);
    CInstance* kept = GetInstanceById(8);
    ASSERT_NE(kept, nullptr);
    kept->x = 33;
    const ObjectResource* object = ObjectTableGet(0);

    SwitchRoom(0);
    EXPECT_EQ(GetInstanceById(8), nullptr);
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{7}));
    EXPECT_EQ(object->instances.size(), 1u);

    g_log.clear();
    SwitchRoom(2);
    EXPECT_TRUE(g_log.empty()) << "no creation events for a kept room";
    EXPECT_EQ(GetInstanceById(8), kept);
    EXPECT_EQ(kept->x, 33.0f);
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{8}));
    EXPECT_EQ(object->instances, (std::vector<CInstance*>{kept}));
}

TEST_F(PersistentInstancesTest, IdMapChainsKeepIdsThatShareAChainApart) {
    start_room({{.objectIndex = 0, .id = 5}, {.objectIndex = 0, .id = 5 + INSTANCE_ID_CHAINS}, {.objectIndex = 0, .id = 6}});
    const int32_t before = GetInstanceWorld().idMapCount;
    CInstance* first = GetInstanceById(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetInstanceById(5 + INSTANCE_ID_CHAINS)->id, 5 + INSTANCE_ID_CHAINS);

    CurrentRoom()->RemoveInstance(first);
    EXPECT_EQ(GetInstanceById(5), nullptr);
    EXPECT_NE(GetInstanceById(5 + INSTANCE_ID_CHAINS), nullptr);
    EXPECT_NE(GetInstanceById(6), nullptr);
    EXPECT_EQ(GetInstanceWorld().idMapCount, before - 1);
    InstanceIdMapRemove(first);  // not in the map any more: nothing happens
    EXPECT_EQ(GetInstanceWorld().idMapCount, before - 1);
    EXPECT_EQ(GetInstanceById(-1), nullptr);
}

TEST_F(PersistentInstancesTest, InstancesMadeOnALayerTakeItsDepthAndJoinIt) {
    RoomStart(0, true);
    CLayer alerts;
    alerts.id = 4;
    alerts.name = "Alerts";
    alerts.depth = -100;
    CurrentRoom()->layers.Add(alerts);

    const CInstance* byId = CreateInstanceOnLayerId(0, 1, 2, 4, nullptr, nullptr);
    const CInstance* byName = CreateInstanceOnLayerName(0, 3, 4, "Alerts", nullptr, nullptr);
    ASSERT_NE(byId, nullptr);
    ASSERT_NE(byName, nullptr);
    for (const CInstance* inst : {byId, byName}) {
        EXPECT_EQ(inst->depth, -100.0f);
        EXPECT_EQ(inst->layerId, 4);
        EXPECT_NE(inst->flags & INSTANCE_FLAG_CREATED, 0u);
    }
    EXPECT_EQ(active_ids(), (std::vector<int32_t>{byId->id, byName->id, 7}));
    EXPECT_EQ(CurrentRoom()->layers.Find(4)->instanceIds, (std::vector<int32_t>{byId->id, byName->id}));
    // An unknown id is only a console line: nothing made, nothing raised.
    EXPECT_EQ(CreateInstanceOnLayerId(0, 0, 0, 99, nullptr, nullptr), nullptr);
    EXPECT_EQ(active_ids().size(), 3u);
}

TEST_F(PersistentInstancesTest, RestartForgetsInstancesStillCarried) {
    RoomStart(0, true);
    CInstance* carried = GetInstanceById(7);
    carried->flags |= INSTANCE_FLAG_PERSISTENT;
    RoomEnd(true);
    ASSERT_EQ(PersistentInstances(), (std::vector<CInstance*>{carried}));
    ClearPersistentLists();
    EXPECT_TRUE(PersistentInstances().empty());
    EXPECT_EQ(GetInstanceById(7), nullptr);
}

}  // namespace

namespace {

TEST_F(PersistentInstancesTest, RoomsAddedAndDuplicatedAtRunTime) {
    const int32_t added = RoomAdd();
    EXPECT_EQ(added, 3);
    EXPECT_EQ(RoomAdd(), 4);
    EXPECT_STREQ(GetRoomName(added), "__newroom3");
    EXPECT_EQ(GetRoom(added)->width, 640);
    EXPECT_EQ(GetRoom(added)->speed, 30);
    EXPECT_TRUE(GetRoom(added)->instances.empty());
    EXPECT_EQ(GetNextRoom(added), -1) << "not in the order";

    EXPECT_EQ(RoomDuplicate(9), -1);
    const int32_t copy = RoomDuplicate(1);
    EXPECT_EQ(copy, 5);
    EXPECT_STREQ(GetRoomName(copy), "__newroom5");
    ASSERT_EQ(GetRoom(copy)->instances.size(), 2u) << "the same placements with the same ids";
    EXPECT_EQ(GetRoom(copy)->instances[0].id, 7);

    EXPECT_FALSE(RoomAssign(9, 1));
    EXPECT_FALSE(RoomAssign(0, 9));
    EXPECT_TRUE(RoomAssign(0, 2));
    EXPECT_TRUE(GetRoom(0)->persistent);
    EXPECT_EQ(GetRoom(0)->instances[0].id, 8);
    EXPECT_STREQ(GetRoomName(0), "rm_pi_0");
    EXPECT_EQ(GetRoomName(-1), std::string("<undefined>"));
    EXPECT_EQ(CountRooms(), 6);
}

}  // namespace

namespace {

TEST_F(PersistentInstancesTest, CopyFromTakesSettingsAndRoomDataButKeepsItsOwnViewSurfaces) {
    CRoom source;
    source.caption = "copied";
    source.width = 800;
    source.speed = 60;
    source.persistent = true;
    source.viewsEnabled = true;
    source.backgrounds[2].hspeed = 3;
    source.views[1].xview = 5;
    source.views[1].surfaceId = 3;
    source.physicsEnabled = true;
    source.physicsPixelsToMetres = 0.5f;
    source.instances = {{.objectIndex = 0, .id = 50}};
    source.tileEntries.push_back({});
    source.tiles.resize(2);
    struct Case {
        bool ownsRoomData;
        size_t tiles;  // a shared copy takes the source's tiles, an owned one makes none yet
    };
    for (const Case& c : {Case{false, 2}, Case{true, 0}}) {
        SCOPED_TRACE(c.ownsRoomData);
        CRoom copy;
        copy.ownsRoomData = c.ownsRoomData;
        copy.views[1].surfaceId = 9;
        copy.CopyFrom(&source, false, false);
        EXPECT_EQ(copy.caption, "copied");
        EXPECT_EQ(copy.width, 800);
        EXPECT_EQ(copy.speed, 60);
        EXPECT_TRUE(copy.persistent);
        EXPECT_TRUE(copy.viewsEnabled);
        EXPECT_EQ(copy.backgrounds[2].hspeed, 3);
        EXPECT_EQ(copy.views[1].xview, 5);
        EXPECT_EQ(copy.views[1].surfaceId, 9);
        EXPECT_TRUE(copy.physicsEnabled);
        EXPECT_EQ(copy.physicsPixelsToMetres, 0.5f);
        ASSERT_EQ(copy.instances.size(), 1u);
        EXPECT_EQ(copy.instances[0].id, 50);
        EXPECT_EQ(copy.tiles.size(), c.tiles);
        EXPECT_TRUE(copy.createdInstanceIds.empty());
        EXPECT_EQ(GetInstanceById(50), nullptr) << "nothing is placed";
    }
    CRoom cleared;
    cleared.width = 100;
    cleared.CopyFrom(nullptr, true, false);
    EXPECT_EQ(cleared.width, 640) << "cleared, then nothing to copy";
}

TEST_F(PersistentInstancesTest, WorkingCopyPlacesInstancesWithTheirImageSettings) {
    GetRoom(1)->instances = {{.x = 4, .y = 6, .objectIndex = 0, .id = 7, .xscale = 2, .imageSpeed = 0.5f,
                              .imageIndex = 3, .colour = 0x80112233, .angle = 90},
                             {.objectIndex = -1, .id = 40},
                             {.objectIndex = 0, .id = 9}};
    RoomCreateFromTemplate(1);
    EXPECT_EQ(CurrentRoom()->createdInstanceIds, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(GetInstanceById(40), nullptr);
    const CInstance* inst = GetInstanceById(7);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->x, 4);
    EXPECT_EQ(inst->y, 6);
    EXPECT_EQ(inst->imageXScale, 2);
    EXPECT_EQ(inst->imageYScale, 1);
    EXPECT_EQ(inst->imageSpeed, 0.5f);
    EXPECT_EQ(inst->imageIndex, 3);
    EXPECT_EQ(inst->imageBlend, 0x112233u);
    EXPECT_FLOAT_EQ(inst->imageAlpha, 128.0f / 255.0f);
    EXPECT_EQ(inst->imageAngle, 90);
    EXPECT_TRUE(g_log.empty()) << "no event runs while placing";
}

}  // namespace
