// Time lines run the moments their position passes, forwards, backwards,
// standing still and looping.
#include "engine/Files/Object/Object_TimeLines.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/Services/Services_World.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string g_log;

void note(const char* what) {
    if (!g_log.empty()) g_log += " ";
    g_log += what;
    if (g_EventContext.eventType != EVENT_TYPE_TIMELINE) g_log += "(wrong event)";
}

}  // namespace

VSL_SCRIPT(tl_m0) { note("m0"); return result; }
VSL_SCRIPT(tl_m2) { note("m2"); return result; }
VSL_SCRIPT(tl_m5) { note("m5"); return result; }

namespace {

class TimeLinesTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        load_objects({{"obj_tl", -1, 0, {}}});
        auto moment = [](int32_t time, const char* stackName) {
            TimeLineMoment m;
            m.time = time;
            m.event.code = GetCodeEntry(AddCodeEntry(FindCompiledCodeRow(stackName), 0));
            return m;
        };
        TimeLineResource line;
        line.name = "tl_test";
        line.moments = {moment(0, "vsl_Script_tl_m0"), moment(2, "vsl_Script_tl_m2"), moment(5, "vsl_Script_tl_m5")};
        std::vector<TimeLineResource> table;
        table.push_back(line);
        TimeLineTableSet(std::move(table));
        start_room({{.objectIndex = 0, .id = 1}});
    }
    void TearDown() override {
        ResetTimeLineTables();
        ObjectWorldTest::TearDown();
    }
};

TEST_F(TimeLinesTest, MomentsPassedByThePositionRunInOrder) {
    struct Case {
        const char* what;
        float position, previous, speed;
        bool loop;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"forward by one", 0, 0, 1, false, {"m0", "", "m2", "", "", "m5", ""}},
        {"forward by two", 0, 0, 2, false, {"m0", "m2", "m5", ""}},
        {"backward", 5, 5, -1, false, {"m5", "", "", "m2", "", "m0", ""}},
        {"looping", 4, 4, 2, true, {"m5", "m0", "m2", "m5", "m0"}},
        {"standing still runs what lies between the two positions once", 3, 0, 0, false, {"m0 m2", ""}},
    };
    CInstance* inst = GetInstanceById(1);
    ASSERT_NE(inst, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathAndTimeLine* state = inst->PathRecord();
        state->timelineIndex = 0;
        state->timelinePosition = c.position;
        state->timelinePositionPrevious = c.previous;
        state->timelineSpeed = c.speed;
        inst->flags |= INSTANCE_FLAG_TIMELINE_RUNNING;
        if (c.loop)
            inst->flags |= INSTANCE_FLAG_TIMELINE_LOOP;
        else
            inst->flags &= ~INSTANCE_FLAG_TIMELINE_LOOP;
        std::vector<std::string> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            g_log.clear();
            ProcessTimeLines();
            frames.push_back(g_log);
        }
        EXPECT_EQ(frames, c.frames);
    }

    // Stopped, or with a room change pending, nothing runs.
    inst->PathRecord()->timelinePosition = 0;
    inst->PathRecord()->timelineSpeed = 1;
    inst->flags &= ~INSTANCE_FLAG_TIMELINE_RUNNING;
    EXPECT_FALSE(AnyTimeLineRunning());
    g_log.clear();
    ProcessTimeLines();
    inst->flags |= INSTANCE_FLAG_TIMELINE_RUNNING;
    EXPECT_TRUE(AnyTimeLineRunning());
    NewRoom = 0;
    ProcessTimeLines();
    NewRoom = ROOM_NONE;
    EXPECT_EQ(g_log, "");
}

}  // namespace

namespace {

RValue& moment_script(CInstance* self, CInstance*, RValue& result, int, RValue**) {
    note(self != nullptr && self->id == 1 ? "script" : "script(wrong self)");
    return result;
}

TEST_F(TimeLinesTest, AMomentWithItsLowestBitSetRunsAScriptByIndex) {
    FakeScriptTable scripts({{"scr_unused", nullptr}, {"scr_moment", moment_script}});
    TimeLineResource line;
    line.name = "tl_scripts";
    TimeLineMoment m;
    m.time = 0;
    m.scriptValue = (1 << 1) | 1;  // script 1
    line.moments = {m};
    std::vector<TimeLineResource> table;
    table.push_back(line);
    TimeLineTableSet(std::move(table));
    g_log.clear();
    PerformTimeLineMoment(GetInstanceById(1), GetInstanceById(1), 0, 0);
    EXPECT_EQ(g_log, "script");
}

}  // namespace

namespace {

// Error texts name the time line whose moment failed.
TEST_F(TimeLinesTest, NamesForErrorTexts) {
    EXPECT_STREQ(GetTimeLineName(0), "tl_test");
    EXPECT_STREQ(GetTimeLineName(1), "<undefined>");
    EXPECT_STREQ(GetTimeLineName(-1), "<undefined>");
}

}  // namespace
