// The collision, placement, distance and motion built-ins over a small room
// of box sprites, and the geometric tests with their edge rules.
#include "engine/Files/Function/Function_Collision.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsTables.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Graphics/SpriteTableTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Value call(CInstance* self, TRoutine fn, const std::vector<double>& args) {
    std::vector<RValue> raw;
    for (double d : args) raw.push_back(MakeReal(d));
    Value result;
    fn(*result.out(), self, self, static_cast<int>(raw.size()), raw.data());
    return result;
}

double real(CInstance* self, TRoutine fn, const std::vector<double>& args) {
    const Value v = call(self, fn, args);
    return KindOf(v.raw()) == VALUE_REAL ? v.raw().real : -999;
}

TEST(GeometricTests, EdgesAndOrder) {
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<double> args;
        double want;
    };
    const Case cases[] = {
        {"point in rectangle, on the edge", F_point_in_rectangle, {10, 5, 0, 0, 10, 10}, 1},
        {"point in rectangle, corners not reordered", F_point_in_rectangle, {5, 5, 10, 10, 0, 0}, 0},
        {"point in triangle, the first corner", F_point_in_triangle, {0, 0, 0, 0, 10, 0, 0, 10}, 1},
        {"point in triangle, on an edge through the first corner", F_point_in_triangle, {5, 0, 0, 0, 10, 0, 0, 10}, 1},
        {"point in triangle, on the opposite edge", F_point_in_triangle, {5, 5, 0, 0, 10, 0, 0, 10}, 0},
        {"point in triangle, inside", F_point_in_triangle, {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point in triangle, degenerate", F_point_in_triangle, {1, 1, 0, 0, 5, 5, 10, 10}, 0},
        {"point in circle, on the rim", F_point_in_circle, {3, 4, 0, 0, 5}, 1},
        {"point in circle, outside", F_point_in_circle, {3, 4.1, 0, 0, 5}, 0},
        {"rectangle in rectangle, inside", F_rectangle_in_rectangle, {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle in rectangle, reordered", F_rectangle_in_rectangle, {4, 4, 2, 2, 10, 10, 0, 0}, 1},
        {"rectangle in rectangle, destination inside the source", F_rectangle_in_rectangle, {0, 0, 10, 10, 2, 2, 4, 4}, 2},
        {"rectangle in rectangle, crossing without corners", F_rectangle_in_rectangle, {-5, 4, 15, 6, 4, -5, 6, 15}, 2},
        {"rectangle in rectangle, apart", F_rectangle_in_rectangle, {0, 0, 1, 1, 5, 5, 6, 6}, 0},
        {"rectangle in circle, farthest corner on the rim", F_rectangle_in_circle, {0, 0, 3, 4, 0, 0, 5}, 1},
        {"rectangle in circle, partly", F_rectangle_in_circle, {0, 0, 6, 6, 0, 0, 5}, 2},
        {"rectangle in circle, apart", F_rectangle_in_circle, {10, 10, 12, 12, 0, 0, 5}, 0},
        {"rectangle in triangle, inside", F_rectangle_in_triangle, {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle in triangle, one corner in", F_rectangle_in_triangle, {-1, -1, 1, 1, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle in triangle, touching an edge", F_rectangle_in_triangle, {5, 5, 7, 7, 0, 0, 10, 0, 0, 10}, 0},
        {"rectangle in triangle, around a corner of it", F_rectangle_in_triangle, {-1, 4, 11, 6, 0, 0, 10, 0, 0, 10}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(real(nullptr, c.fn, c.args), c.want);
    }
}

// 100001 (solid) covers 0..10, 100002 (not solid) 20..30, both 10 high,
// and 100003, the calling instance, sits at 100, 100.
class CollisionBuiltins : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        m_image = load_test_sprites({{10, 10, 0, 0, 9, 9, 0, 0, 0}});
        load_objects({{"obj_cb_wall", -1, 0, {}}, {"obj_cb_mover", -1, 0, {}}});
        start_room({{0, 0, 0, 100001}, {20, 0, 0, 100002}, {100, 100, 1, 100003}});
        for (int32_t id : {100001, 100002, 100003}) {
            GetInstanceById(id)->spriteIndex = 0;
            GetInstanceById(id)->flags |= INSTANCE_FLAG_BBOX_DIRTY;
        }
        GetInstanceById(100001)->flags |= INSTANCE_FLAG_SOLID;
        m_list = DsListCreateDirect();
    }
    void TearDown() override {
        DsListDestroyByIndex(m_list);
        ClearSpriteTable();
        ObjectWorldTest::TearDown();
    }
    static CInstance* me() { return GetInstanceById(100003); }
    std::string m_image;
    int32_t m_list = -1;
};

TEST_F(CollisionBuiltins, PlacementCountsSolidOnlyWhereAsked) {
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<double> args;
        double want;
    };
    const Case cases[] = {
        {"place_free over a solid", F_place_free, {5, 0}, 0},
        {"place_free ignores the non-solid", F_place_free, {25, 0}, 1},
        {"place_empty counts the non-solid", F_place_empty, {25, 0}, 0},
        {"place_empty with an object", F_place_empty, {25, 0, 1}, 1},
        {"place_empty in the open", F_place_empty, {50, 50}, 1},
        {"place_meeting", F_place_meeting, {25, 0, 0}, 1},
        {"place_meeting with noone", F_place_meeting, {25, 0, -4}, 0},
        {"place_meeting with self", F_place_meeting, {100, 100, -1}, 0},
        {"position_empty over an instance", F_position_empty, {25, 5}, 0},
        {"position_empty in the open", F_position_empty, {15, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(real(me(), c.fn, c.args), c.want);
        EXPECT_EQ(me()->x, 100);
    }
    const Value meeting = call(me(), F_position_meeting, {5, 5, 100001});
    EXPECT_EQ(KindOf(meeting.raw()), VALUE_BOOL);
    EXPECT_EQ(meeting.raw().real, 1);
    EXPECT_EQ(call(me(), F_position_meeting, {105, 105, -1}).raw().real, 1) << "self by its id";
    EXPECT_EQ(call(me(), F_position_meeting, {15, 5, -3}).raw().real, 0);
}

TEST_F(CollisionBuiltins, CollisionQueriesWithNotmeAndLists) {
    EXPECT_EQ(real(me(), F_collision_point, {105, 105, -3, 0, 0}), 100003);
    EXPECT_EQ(real(me(), F_collision_point, {105, 105, -3, 0, 1}), -4) << "notme";
    EXPECT_EQ(real(me(), F_collision_rectangle, {5, 5, 25, 6, -3, 1, 1}), 100001);
    EXPECT_EQ(real(me(), F_collision_rectangle, {10, 0, 20, 10, -3, 1, 1}), 100002)
        << "a box's left edge counts, its right edge does not";
    EXPECT_EQ(real(me(), F_collision_rectangle, {11, 0, 19.5, 10, -3, 1, 1}), -4);
    EXPECT_EQ(real(me(), F_collision_rectangle_list, {0, 0, 200, 200, -3, 0, 1, double(m_list), 1}), 2);
    const CDS_List* list = DsListAt(m_list);
    ASSERT_EQ(list->Size(), 2);
    // Nearest the rectangle's centre (100, 100) first.
    EXPECT_EQ(list->ItemAt(0)->real, 100002);
    EXPECT_EQ(list->ItemAt(1)->real, 100001);
}

TEST_F(CollisionBuiltins, DistancesAndMotion) {
    EXPECT_NEAR(real(me(), F_distance_to_point, {113, 114}), 5, 1e-9);
    EXPECT_EQ(real(me(), F_distance_to_point, {105, 105}), 0);
    EXPECT_EQ(real(me(), F_distance_to_object, {1}), 1000000) << "only self";
    me()->SetPosition(10.6f, 10.6f);
    EXPECT_EQ(real(me(), F_distance_to_object, {0}), 0) << "gaps of 0.6 truncate to nothing";
    me()->SetPosition(33, 14);
    EXPECT_EQ(real(me(), F_distance_to_object, {0}), 5);

    call(me(), F_motion_set, {-90, 2});
    EXPECT_EQ(me()->direction, 270);
    EXPECT_EQ(me()->hspeed, 0);
    EXPECT_EQ(me()->vspeed, 2);
    call(me(), F_motion_add, {0, 3});
    EXPECT_EQ(me()->hspeed, 3);
    EXPECT_NEAR(me()->direction, 360 - 33.690067, 1e-4);
    call(me(), F_motion_add, {90, 4});  // up cancels the downward 2 and adds 2
    EXPECT_EQ(me()->vspeed, -2);
}

}  // namespace
