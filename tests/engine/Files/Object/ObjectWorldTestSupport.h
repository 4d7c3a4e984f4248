#pragma once
// A small game built in memory: objects whose events are native functions
// registered as code entries, a room placing them, and a frame stepper.

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Phases.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Run/Run_InstanceOrder.h"

#include "engine/Files/Code/GateTestSupport.h"

#include <string>
#include <vector>

struct TestEvent {
    int32_t type;
    int32_t subtype;
    const char* stackName;  // null: an event without code
};

struct TestObject {
    const char* name;
    int32_t parent;
    int32_t depth;
    std::vector<TestEvent> events;
};

class ObjectWorldTest : public BuiltinTableTest {
protected:
    void TearDown() override {
        FreeRoomTables();
        FreeEventObjectLists();
        ObjectTableFree();
        ResetInstanceWorld();
        BuiltinTableTest::TearDown();
    }

    // Objects by index (a null name leaves the index free); code entries are
    // numbered in the order the events are met.
    void load_objects(const std::vector<TestObject>& objects) {
        std::vector<ObjectEntryRecord> records(objects.size());
        m_codes.clear();
        for (size_t i = 0; i < objects.size(); ++i) {
            const TestObject& o = objects[i];
            ObjectEntryRecord& r = records[i];
            r.exists = o.name != nullptr;
            r.name = o.name;
            r.parent = o.parent;
            r.depth = o.depth;
            for (const TestEvent& e : o.events) {
                int32_t code = -1;
                if (e.stackName != nullptr) {
                    const int32_t row = FindCompiledCodeRow(e.stackName);
                    EXPECT_GE(row, 0) << e.stackName;
                    m_codes.push_back(GetCodeEntry(AddCodeEntry(row, 0)));
                    code = static_cast<int32_t>(m_codes.size()) - 1;
                }
                r.events.push_back({e.type, e.subtype, code});
            }
        }
        ObjectTableCreate();
        ObjectTableLoad(records, m_codes);
        BuildEventObjectLists();
    }

    // One room holding the placements (x, y, object, id), then started.
    static void start_room(const std::vector<RoomInstanceRecord>& placements) {
        std::vector<RoomEntryRecord> rooms(1);
        rooms[0].exists = true;
        rooms[0].name = "rm_test";
        rooms[0].width = 640;
        rooms[0].height = 480;
        rooms[0].instances = placements;
        LoadRoomTable(rooms, {0});
        RoomStartSimple(0);
    }

    // The update phases of one frame, changes applied after each.
    static void step_frame() {
        PerformStepEvents(1);
        ApplyPendingInstanceChanges();
        ProcessAlarms();
        ApplyPendingInstanceChanges();
        PerformStepEvents(0);
        ApplyPendingInstanceChanges();
        PerformStepEvents(2);
        ApplyPendingInstanceChanges();
        CurrentRoom()->RemoveDestroyedInstances(false);
    }

    static std::vector<int32_t> active_ids() {
        std::vector<int32_t> ids;
        for (const CInstance* inst : GetInstanceWorld().active) ids.push_back(inst->id);
        return ids;
    }

    std::vector<CCode*> m_codes;
};
