// Outside View and Boundary View events against plain and rotated views.
#include "engine/Files/Object/Object_Phases.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

}  // namespace

VSL_OBJECT_EVENT(obj_ve, Other, 40) { g_log.push_back("outside 0"); return result; }
VSL_OBJECT_EVENT(obj_ve, Other, 51) { g_log.push_back("boundary 1"); return result; }

namespace {

class ViewEventsTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_log.clear();
        load_objects({{"obj_ve", -1, 0, {{7, 40, "vsl_Object_obj_ve_Other_40"}, {7, 51, "vsl_Object_obj_ve_Other_51"}}}});
        start_room({{.x = 0, .y = 0, .objectIndex = 0, .id = 1}});
        CRoom* room = CurrentRoom();
        room->viewsEnabled = true;
        for (RoomView* v : {&room->views[0], &room->views[1]}) {
            v->visible = true;
            v->xview = 0;
            v->yview = 0;
            v->wview = 100;
            v->hview = 100;
        }
    }
};

TEST_F(ViewEventsTest, OutsideAndBoundaryFollowTheViewArea) {
    struct Area {
        float left, top, right, bottom;
    };
    struct Case {
        const char* what;
        float angle;
        bool shaped;
        Area box;  // a point when not shaped: left, top
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"point inside", 0, false, {50, 50, 0, 0}, {}},
        {"point on the edge", 0, false, {100, 100, 0, 0}, {}},
        {"point outside", 0, false, {150, 50, 0, 0}, {"outside 0"}},
        {"box strictly inside", 0, true, {10, 10, 20, 20}, {}},
        {"box across the edge", 0, true, {90, 10, 110, 20}, {"boundary 1"}},
        {"box touching the edge from inside", 0, true, {80, 10, 100, 20}, {"boundary 1"}},
        {"box outside", 0, true, {200, 10, 220, 20}, {"outside 0"}},
        // Turned by 45 degrees the view is a diamond about (50, 50).
        {"point in a corner of the bounds, outside the diamond", 45, false, {5, 5, 0, 0}, {"outside 0"}},
        {"point inside the diamond", 45, false, {50, 5, 0, 0}, {}},
        {"box across a diamond edge", 45, true, {10, 10, 30, 30}, {"boundary 1"}},
        {"box inside the diamond", 45, true, {45, 45, 55, 55}, {}},
    };
    CInstance* inst = GetInstanceById(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        CurrentRoom()->views[0].angle = CurrentRoom()->views[1].angle = c.angle;
        inst->maskIndex = c.shaped ? 0 : -1;
        inst->x = c.box.left;
        inst->y = c.box.top;
        inst->bboxLeft = c.box.left;
        inst->bboxTop = c.box.top;
        inst->bboxRight = c.box.right;
        inst->bboxBottom = c.box.bottom;
        ProcessBoundaryEvents();
        EXPECT_EQ(g_log, c.log);
    }

    // With views off, or the view hidden, nothing runs.
    g_log.clear();
    CurrentRoom()->views[0].visible = false;
    CurrentRoom()->views[1].visible = false;
    ProcessBoundaryEvents();
    CurrentRoom()->viewsEnabled = false;
    CurrentRoom()->views[0].visible = true;
    ProcessBoundaryEvents();
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
