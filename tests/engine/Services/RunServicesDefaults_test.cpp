// The default neighbours of the shell reach the object, room and event code.
#include "engine/Services/Services_Run.h"

#include "engine/Files/Code/Code_GC.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

void note(CInstance* self, const char* what) { g_log.push_back(std::to_string(self->id) + ":" + what); }

}  // namespace

VSL_OBJECT_EVENT(obj_rs_a, Step, 0) { note(self, "step"); return result; }
VSL_OBJECT_EVENT(obj_rs_a, Other, 4) { note(self, "room start"); return result; }

namespace {

class RunServicesDefaultsTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetRunServices(nullptr);
        g_log.clear();
        load_objects({{"obj_rs_a", -1, 0,
                       {{3, 0, "vsl_Object_obj_rs_a_Step_0"}, {7, 4, "vsl_Object_obj_rs_a_Other_4"}}}});
        SetLastInstanceId(100200);
    }
};

TEST_F(RunServicesDefaultsTest, WithoutARoomThereIsNothingToActOn) {
    RunServices& services = GetRunServices();
    EXPECT_FALSE(services.HasCurrentRoom());
    EXPECT_EQ(services.CurrentRoomIndex(), -1);
    EXPECT_FALSE(services.RoomIsPersistent());
    services.RemoveDestroyedInstances(true);
    services.CleanUpPersistentInstances();
    services.PerformInstanceEvent(123456, 3, 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(RunServicesDefaultsTest, TheCurrentRoomAndItsInstancesAnswer) {
    start_room({{0, 0, 0, 100001}});
    RunServices& services = GetRunServices();
    EXPECT_TRUE(services.HasCurrentRoom());
    EXPECT_EQ(services.CurrentRoomIndex(), 0);
    EXPECT_EQ(services.GetFirstRoom(), 0);
    EXPECT_EQ(services.RoomSpeed(), CurrentRoom()->speed);

    services.PerformStepEvent(0);
    services.PerformEventAll(7, 4);
    services.PerformInstanceEvent(100001, 3, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"100001:step", "100001:room start", "100001:step"}));

    services.FreeRoomTables();
    EXPECT_FALSE(services.HasCurrentRoom());
}

}  // namespace

TEST_F(RunServicesDefaultsTest, ScriptsGetTheGlobalStructOnce) {
    GCDetachGlobals();
    RunServices& services = GetRunServices();
    ASSERT_TRUE(services.PrepareScripts());
    ZBObjectBase* globals = GCGlobalStruct();
    ASSERT_NE(globals, nullptr);
    ASSERT_TRUE(services.PrepareScripts());
    EXPECT_EQ(GCGlobalStruct(), globals);
}

