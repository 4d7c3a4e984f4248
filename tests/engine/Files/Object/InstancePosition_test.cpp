// The shape queries among the instance built-ins: which instances hold a
// point, which ones self would meet elsewhere, their list forms, and the
// destroy and change walks at a point.
#include "engine/Files/Function/Function_Instance.h"

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsTables.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Graphics/SpriteTableTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

}  // namespace

VSL_OBJECT_EVENT(obj_ip_base, Destroy, 0) {
    g_events.push_back(std::to_string(self->id) + " destroy");
    return result;
}

namespace {

constexpr int32_t BASE = 0;
constexpr int32_t CHILD = 1;
constexpr int32_t OTHER_OBJECT = 2;

double call_as(CInstance* self, TRoutine fn, std::vector<Value> args) {
    std::vector<RValue> raw;
    for (const Value& a : args) raw.push_back(a.raw());
    Value result;
    fn(*result.out(), self, self, static_cast<int>(raw.size()), raw.data());
    return KindOf(result.raw()) == VALUE_REAL ? result.raw().real : -999;
}

Value n(double d) { return Value::real(d); }

std::vector<double> list_ids(int32_t list) {
    std::vector<double> out;
    const CDS_List* l = DsListAt(list);
    for (int32_t i = 0; i < l->Size(); ++i) out.push_back(l->ItemAt(i)->real);
    return out;
}

// Every instance but the last wears a 10 x 10 box sprite with its origin at
// the top left: 100001 (base) covers 0..10, 100002 (child) 5..15 and 100003
// (other object) 100..110; 100004 (base, at 3, 3) has no sprite.
class InstancePosition : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        g_events.clear();
        m_image = load_test_sprites({{10, 10, 0, 0, 9, 9, 0, 0, 0}});
        load_objects({{"obj_ip_base", -1, 0, {{1, 0, "vsl_Object_obj_ip_base_Destroy_0"}}},
                      {"obj_ip_child", BASE, 0, {}},
                      {"obj_ip_other", -1, 0, {}}});
        start_room({{0, 0, BASE, 100001}, {5, 0, CHILD, 100002}, {100, 100, OTHER_OBJECT, 100003}, {3, 3, BASE, 100004}});
        for (int32_t id : {100001, 100002, 100003}) {
            GetInstanceById(id)->spriteIndex = 0;
            GetInstanceById(id)->flags |= INSTANCE_FLAG_BBOX_DIRTY;
        }
        m_list = DsListCreateDirect();
    }
    void TearDown() override {
        DsListDestroyByIndex(m_list);
        ClearSpriteTable();
        ObjectWorldTest::TearDown();
    }
    static CInstance* inst(int32_t id) { return GetInstanceById(id); }
    std::string m_image;
    int32_t m_list = -1;
};

TEST_F(InstancePosition, PointQueriesByTarget) {
    struct Case {
        const char* name;
        float x, y;
        int32_t target;
        double want;
    };
    const Case cases[] = {
        {"all: the first in list order", 6, 5, -3, 100001},
        {"an object", 6, 5, BASE, 100001},
        {"an object through its child", 12, 5, BASE, 100002},
        {"a child object", 6, 5, CHILD, 100002},
        {"an instance id", 6, 5, 100002, 100002},
        {"self", 6, 5, -1, 100003},
        {"nothing there", 6, 5, OTHER_OBJECT, -4},
        {"no sprite, no shape", 3, 3, 100004, -4},
        {"right edge is outside", 15, 5, -3, -4},
        {"noone", 6, 5, -4, -4},
    };
    // Self is 100003, moved over the point for the self case only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inst(100003)->SetPosition(c.target == -1 ? 0 : 100, c.target == -1 ? 0 : 100);
        EXPECT_EQ(call_as(inst(100003), F_instance_position, {n(c.x), n(c.y), n(c.target)}), c.want);
    }
    inst(100001)->Deactivate();
    EXPECT_EQ(call_as(inst(100003), F_instance_position, {n(6), n(5), n(-3)}), 100002) << "deactivated";
    inst(100002)->flags |= INSTANCE_FLAG_DESTROYED;
    EXPECT_EQ(call_as(inst(100003), F_instance_position, {n(6), n(5), n(-3)}), -4) << "destroyed";
}

TEST_F(InstancePosition, ListsInOrderFoundOrByDistance) {
    struct Case {
        const char* name;
        TRoutine fn;
        float x, y;
        bool ordered;
        std::vector<double> want;
    };
    // From (6, 5) 100002 at (5, 0) is nearer than 100001 at (0, 0); self
    // (100003) placed at (3, 0) meets both and is nearer 100002 as well.
    const Case cases[] = {
        {"position, found order", F_instance_position_list, 6, 5, false, {100001, 100002}},
        {"position, nearest first", F_instance_position_list, 6, 5, true, {100002, 100001}},
        {"place, found order", F_instance_place_list, 3, 0, false, {100001, 100002}},
        {"place, nearest first", F_instance_place_list, 3, 0, true, {100002, 100001}},
        {"place, nothing there", F_instance_place_list, 300, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DsListAt(m_list)->Clear();
        EXPECT_EQ(call_as(inst(100003), c.fn,
                          {n(c.x), n(c.y), n(-3), n(m_list), Value::boolean(c.ordered)}),
                  static_cast<double>(c.want.size()));
        EXPECT_EQ(list_ids(m_list), c.want);
    }
    EXPECT_EQ(value_test::raised_message([] {
                  call_as(inst(100003), F_instance_position_list, {n(6), n(5), n(-3), n(99)});
              }),
              "Data structure with index does not exist.");
}

TEST_F(InstancePosition, PlaceMovesSelfOnlyForTheTest) {
    CInstance* self = inst(100003);
    self->ComputeBoundingBox(true);
    const float before[4] = {100, 100, 110, 110};
    struct Case {
        const char* name;
        float x, y;
        int32_t target;
        double want;
    };
    const Case cases[] = {
        {"all", 3, 0, -3, 100001},
        {"a child object", 3, 0, CHILD, 100002},
        {"an id", 3, 0, 100002, 100002},
        {"self never counts", 100, 100, -1, -4},
        {"nowhere near", 200, 200, -3, -4},
        {"touching edges only", 15, 0, -3, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call_as(self, F_instance_place, {n(c.x), n(c.y), n(c.target)}), c.want);
        EXPECT_EQ(self->x, 100);
        EXPECT_EQ(self->y, 100);
        const float box[4] = {self->bboxLeft, self->bboxTop, self->bboxRight, self->bboxBottom};
        EXPECT_EQ(std::vector<float>(box, box + 4), std::vector<float>(before, before + 4));
    }
    EXPECT_EQ(call_as(inst(100001), F_instance_place, {n(95), n(95), n(OTHER_OBJECT)}), 100003);
    EXPECT_EQ(value_test::raised_message([] { call_as(nullptr, F_instance_place, {n(0), n(0), n(-3)}); }),
              "current self is not an instance");
}

TEST_F(InstancePosition, DestroyAndChangeAtAPoint) {
    inst(100003)->SetPosition(2, 0);  // an object without a Destroy event
    inst(100002)->Deactivate();
    call_as(inst(100004), F_position_destroy, {n(6), n(5)});
    EXPECT_EQ(g_events, std::vector<std::string>{"100001 destroy"});
    EXPECT_NE(inst(100001)->flags & INSTANCE_FLAG_DESTROYED, 0u);
    EXPECT_NE(inst(100003)->flags & INSTANCE_FLAG_DESTROYED, 0u);
    EXPECT_EQ(inst(100002)->flags & INSTANCE_FLAG_DESTROYED, 0u) << "deactivated";
    EXPECT_EQ(inst(100004)->flags & INSTANCE_FLAG_DESTROYED, 0u) << "no shape";
    call_as(inst(100004), F_position_destroy, {n(6), n(5)});
    EXPECT_EQ(g_events.size(), 1u) << "destroy events run once";

    inst(100002)->Activate();
    call_as(inst(100004), F_position_change, {n(12), n(5), n(OTHER_OBJECT), Value::boolean(false)});
    EXPECT_EQ(inst(100002)->objectIndex, OTHER_OBJECT);
    EXPECT_EQ(inst(100004)->objectIndex, BASE);
    EXPECT_EQ(value_test::raised_message([] {
                  call_as(inst(100004), F_position_change, {n(12), n(5), n(9), Value::boolean(false)});
              }),
              "Asking to change into non-existing object: 9");
}

}  // namespace
