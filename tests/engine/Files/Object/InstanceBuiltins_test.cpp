// The instance built-ins over a small room: creation with and without a
// variables struct, counting and finding through parents, destruction with
// and without events, activation, and the instance variables.
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/Function_Instance.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Files/Variable/Variable_Table.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Graphics/SpriteTableTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

void note(CInstance* self, const char* what) { g_log.push_back(std::to_string(self->id) + " " + what); }

double call_as(CInstance* self, TRoutine fn, std::vector<Value> args) {
    std::vector<RValue> raw;
    for (const Value& a : args) raw.push_back(a.raw());
    Value result;
    fn(*result.out(), self, self, static_cast<int>(raw.size()), raw.data());
    return KindOf(result.raw()) == VALUE_REAL ? result.raw().real : -999;
}

Value n(double d) { return Value::real(d); }

}  // namespace

VSL_OBJECT_EVENT(obj_ib_base, Create, 0) { note(self, "create"); return result; }
VSL_OBJECT_EVENT(obj_ib_base, Destroy, 0) { note(self, "destroy"); return result; }
VSL_OBJECT_EVENT(obj_ib_base, CleanUp, 0) { note(self, "cleanup"); return result; }
VSL_OBJECT_EVENT(obj_ib_base, Other, 6) { note(self, "no more lives"); return result; }
VSL_OBJECT_EVENT(obj_ib_base, Other, 9) { note(self, "no more health"); return result; }

namespace {

constexpr int32_t BASE = 0;
constexpr int32_t CHILD = 1;
constexpr int32_t OTHER_OBJECT = 2;

class InstanceBuiltins : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        InitBuiltinVariables();
        g_log.clear();
        load_objects({{"obj_ib_base", -1, 0,
                       {{0, 0, "vsl_Object_obj_ib_base_Create_0"},
                        {1, 0, "vsl_Object_obj_ib_base_Destroy_0"},
                        {12, 0, "vsl_Object_obj_ib_base_CleanUp_0"},
                        {7, 6, "vsl_Object_obj_ib_base_Other_6"},
                        {7, 9, "vsl_Object_obj_ib_base_Other_9"}}},
                      {"obj_ib_child", BASE, 0, {}},
                      {"obj_ib_other", -1, 0, {}}});
        SetLastInstanceId(100300);
        start_room({{0, 0, BASE, 100301}, {10, 0, BASE, 100302}, {20, 0, CHILD, 100303}});
        SetLastInstanceId(100303);  // placements carry their own ids
        g_log.clear();
    }
    void TearDown() override {
        ClearBuiltinVariables();
        ObjectWorldTest::TearDown();
    }
    static CInstance* first() { return GetInstanceWorld().active.front(); }
};

TEST_F(InstanceBuiltins, CountAndFindThroughParents) {
    struct Case {
        int32_t target;
        double number;
        double exists;
    };
    for (const Case c : {Case{BASE, 3, 1}, Case{CHILD, 1, 1}, Case{OTHER_OBJECT, 0, 0}, Case{-3, 3, 1},
                         Case{-1, 1, 1}, Case{-4, 0, 0}, Case{100302, 1, 1}, Case{100399, 0, 0}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(call_as(first(), F_instance_number, {n(c.target)}), c.number);
        EXPECT_EQ(call_as(first(), F_instance_exists, {n(c.target)}), c.exists);
    }
    EXPECT_EQ(call_as(first(), F_instance_find, {n(BASE), n(2)}), 100303);
    EXPECT_EQ(call_as(first(), F_instance_find, {n(BASE), n(3)}), -4);
    EXPECT_EQ(call_as(first(), F_instance_id_get, {n(1)}), 100302);
    EXPECT_EQ(call_as(first(), F_instance_id_get, {n(3)}), -4);

    const auto read = [](const char* name, int32_t index) {
        Value v;
        GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), index, v.out());
        return v.raw().real;
    };
    EXPECT_EQ(read("instance_count", ARRAY_NO_INDEX), 3);
    EXPECT_EQ(read("instance_id", 2), 100303);
    EXPECT_EQ(read("instance_id", 3), -4);
}

TEST_F(InstanceBuiltins, CreationRunsCreateAndTakesTheVariablesStruct) {
    const double id = call_as(first(), F_instance_create_depth, {n(5), n(6), n(-10), n(BASE)});
    EXPECT_EQ(id, 100304);
    EXPECT_EQ(g_log, std::vector<std::string>{"100304 create"});
    EXPECT_EQ(call_as(first(), F_instance_number, {n(BASE)}), 4);

    const Value vars = value_test::new_struct();
    ObjectSetMemberReal(vars.raw().obj, "speed_hint", 3, 7);
    const double withVars = call_as(first(), F_instance_create_depth, {n(0), n(0), n(0), n(CHILD), vars});
    CInstance* made = GetInstanceById(static_cast<int32_t>(withVars));
    ASSERT_NE(made, nullptr);
    const RValue* member = ObjectFindMember(made, "speed_hint");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->real, 3);

    EXPECT_EQ(value_test::raised_message([] {
                  call_as(first(), F_instance_create_depth, {n(0), n(0), n(0), n(BASE), n(1)});
              }),
              "argument 5 needs to be a struct");
    EXPECT_EQ(value_test::raised_message([] { call_as(first(), F_instance_create_depth, {n(0), n(0), n(0), n(9)}); }),
              "Creating instance for non-existing object: 9");
}

TEST_F(InstanceBuiltins, DestroyWithAndWithoutEvents) {
    call_as(first(), F_instance_destroy, {n(100302), Value::boolean(false)});
    EXPECT_EQ(g_log, std::vector<std::string>{"100302 cleanup"});
    call_as(first(), F_instance_destroy, {});
    EXPECT_EQ(g_log, (std::vector<std::string>{"100302 cleanup", "100301 destroy", "100301 cleanup"}));
    call_as(first(), F_instance_destroy, {n(100301)});  // already gone: nothing more
    EXPECT_EQ(g_log.size(), 3u);
    EXPECT_EQ(call_as(first(), F_instance_number, {n(BASE)}), 1);

    const RValue target = MakeReal(100303);
    EXPECT_TRUE(InstanceExistsDirect(first(), first(), 100303));
    InstanceDestroyDirect(first(), first(), 1, &target);
    EXPECT_FALSE(InstanceExistsDirect(first(), first(), 100303));
}

TEST_F(InstanceBuiltins, DeactivatedInstancesAreSkippedUntilActivated) {
    call_as(first(), F_instance_deactivate_object, {n(CHILD)});
    EXPECT_EQ(call_as(first(), F_instance_exists, {n(CHILD)}), 0);
    EXPECT_EQ(call_as(first(), F_instance_number, {n(BASE)}), 2);
    call_as(first(), F_instance_activate_object, {n(CHILD)});
    EXPECT_EQ(call_as(first(), F_instance_exists, {n(CHILD)}), 1);
}

}  // namespace

namespace {

// The room variables read and write the current room; backgrounds and
// views take an index 0..7, any other index meaning 0.
TEST_F(InstanceBuiltins, RoomBackgroundAndViewVariables) {
    const auto set = [](const char* name, int32_t index, double v) {
        RValue value = MakeReal(v);
        return SetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), index, &value);
    };
    const auto get = [](const char* name, int32_t index) {
        Value v;
        GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), index, v.out());
        return v.raw().real;
    };
    struct Case {
        const char* name;
        int32_t writeIndex;
        double written;
        int32_t readIndex;
        double read;
    };
    const Case cases[] = {
        {"background_x", 3, 12.5, 3, 12.5},
        {"background_y", 9, 7, 0, 7},  // outside 0..7: slot 0
        {"background_visible", 1, 0.6, 1, 1},
        {"background_index", 2, 2.5, 2, 2},
        {"view_xview", 8, 100, 0, 100},
        {"view_xport", 1, 3.5, 1, 4},
        {"view_visible", 4, 0.4, 4, 0},
        {"view_camera", 2, 5, 2, 5},
        {"background_colour", ARRAY_NO_INDEX, 255, ARRAY_NO_INDEX, 255},
        {"view_enabled", ARRAY_NO_INDEX, 1, ARRAY_NO_INDEX, 1},
        {"room_width", ARRAY_NO_INDEX, 800.5, ARRAY_NO_INDEX, 800},
        {"room_persistent", ARRAY_NO_INDEX, 1, ARRAY_NO_INDEX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(set(c.name, c.writeIndex, c.written));
        EXPECT_EQ(get(c.name, c.readIndex), c.read);
    }
    EXPECT_EQ(get("background_color", ARRAY_NO_INDEX), 255);  // both spellings, one field
    EXPECT_EQ(CurrentRoom()->views[1].xport, 4);
    EXPECT_EQ(get("room", ARRAY_NO_INDEX), 0);
    GetRoomPassState().viewCurrent = 3;
    EXPECT_EQ(get("view_current", ARRAY_NO_INDEX), 3);
    GetRoomPassState().viewCurrent = 0;
    GetApplicationSurface().texture = APPLICATION_SURFACE_NONE;  // none made yet: read as a signed id
    EXPECT_EQ(get("application_surface", ARRAY_NO_INDEX), -17899859);
    GetApplicationSurface().texture = 12;
    EXPECT_EQ(get("application_surface", ARRAY_NO_INDEX), 12);
    GetApplicationSurface().texture = APPLICATION_SURFACE_NONE;
}

}  // namespace

namespace {

TEST_F(InstanceBuiltins, RunningOutOfLivesOrHealthTellsEveryInstanceOnce) {
    ResetGameStateVariables();
    const auto set = [](const char* name, double v) {
        RValue value = MakeReal(v);
        SetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, &value);
    };
    set("lives", 1);
    set("lives", 0);
    set("lives", -1);  // from 0: nothing more
    set("health", 0);  // from 100
    set("health", -5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"100301 no more lives", "100302 no more lives", "100303 no more lives",
                                               "100301 no more health", "100302 no more health",
                                               "100303 no more health"}));
    ResetGameStateVariables();
}

}  // namespace

namespace {

TEST_F(InstanceBuiltins, NearestFurthestAndWholeRoomActivation) {
    // Placed at x 0, 10 and 20 on y 0.
    struct Case {
        TRoutine fn;
        double x;
        int32_t target;
        double want;
    };
    for (const Case c : {Case{F_instance_nearest, 9, BASE, 100302}, Case{F_instance_nearest, 0, BASE, 100301},
                         Case{F_instance_furthest, 0, BASE, 100303}, Case{F_instance_furthest, 30, -3, 100301},
                         Case{F_instance_nearest, 0, CHILD, 100303}, Case{F_instance_nearest, 0, 100302, -4},
                         Case{F_instance_nearest, 0, OTHER_OBJECT, -4}}) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.target));
        EXPECT_EQ(call_as(first(), c.fn, {n(c.x), n(0), n(c.target)}), c.want);
    }

    call_as(first(), F_instance_deactivate_all, {Value::boolean(true)});
    EXPECT_EQ(call_as(first(), F_instance_number, {n(-3)}), 1);  // only self stays
    EXPECT_EQ(call_as(first(), F_instance_exists, {n(100301)}), 1);
    call_as(first(), F_instance_activate_all, {});
    EXPECT_EQ(call_as(first(), F_instance_number, {n(-3)}), 3);
}

}  // namespace

namespace {

TEST_F(InstanceBuiltins, CopiesTakeTheWholeStateButTheirOwnId) {
    CInstance* self = first();
    self->hspeed = 3;
    self->imageAlpha = 0.5f;
    self->SetAlarm(2, 40);
    ObjectSetMemberReal(self, "ib_lives", 7, 7);
    self->flags |= INSTANCE_FLAG_ON_LAYER;

    const double id = call_as(self, F_instance_copy, {Value::boolean(true)});
    EXPECT_EQ(id, 100304);
    CInstance* copy = GetInstanceById(100304);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, self);
    EXPECT_EQ(copy->objectIndex, BASE);
    EXPECT_EQ(copy->hspeed, 3);
    EXPECT_EQ(copy->imageAlpha, 0.5f);
    EXPECT_EQ(copy->GetAlarm(2), 40);
    EXPECT_EQ(ObjectFindMember(copy, "ib_lives")->real, 7);
    EXPECT_EQ(copy->flags & INSTANCE_FLAG_ON_LAYER, 0u);
    EXPECT_EQ(g_log, std::vector<std::string>{"100304 create"});
    EXPECT_EQ(call_as(self, F_instance_number, {n(BASE)}), 4);
    // Its members are its own.
    ObjectSetMemberReal(copy, "ib_lives", 1, 7);
    EXPECT_EQ(ObjectFindMember(self, "ib_lives")->real, 7);

    g_log.clear();
    EXPECT_EQ(call_as(self, F_instance_copy, {Value::boolean(false)}), 100305);
    EXPECT_TRUE(g_log.empty());
}

void box(CInstance* inst, float left, float top, float right, float bottom) {
    inst->bboxLeft = left;
    inst->bboxTop = top;
    inst->bboxRight = right;
    inst->bboxBottom = bottom;
    inst->flags &= ~INSTANCE_FLAG_BBOX_DIRTY;
}

TEST_F(InstanceBuiltins, RegionsDeactivateByBoxAndActivateByPosition) {
    struct Case {
        const char* name;
        bool inside;
        std::vector<double> wantActive;
    };
    // The region 4..10 touches the first box's right edge and the second's left.
    for (const Case& c : {Case{"inside", true, {100303}}, Case{"outside", false, {100301, 100302}}}) {
        SCOPED_TRACE(c.name);
        // Placed at x 0, 10 and 20 on y 0, boxes 4 wide (stored again, as
        // activation marks them for recomputing).
        for (CInstance* inst : GetInstanceWorld().active) box(inst, inst->x, 0, inst->x + 4, 4);
        call_as(first(), F_instance_deactivate_region,
                {n(4), n(0), n(6), n(4), Value::boolean(c.inside), Value::boolean(false)});
        std::vector<double> active;
        for (const int32_t id : {100301, 100302, 100303})
            if (call_as(first(), F_instance_exists, {n(id)}) == 1) active.push_back(id);
        EXPECT_EQ(active, c.wantActive);
        call_as(first(), F_instance_activate_all, {});
    }

    // Without sprite or mask the position decides.
    call_as(first(), F_instance_deactivate_all, {Value::boolean(false)});
    call_as(first(), F_instance_activate_region, {n(5), n(-1), n(10), n(2), Value::boolean(true)});
    EXPECT_EQ(call_as(first(), F_instance_number, {n(-3)}), 1);
    EXPECT_EQ(call_as(first(), F_instance_exists, {n(100302)}), 1);

    // notme keeps self active.
    call_as(first(), F_instance_deactivate_region,
            {n(-100), n(-100), n(1000), n(1000), Value::boolean(true), Value::boolean(true)});
    EXPECT_EQ(call_as(first(), F_instance_exists, {n(100301)}), 1);
}

}  // namespace

namespace {

Value read_var(CInstance* self, const char* name, int32_t index = ARRAY_NO_INDEX) {
    Value v;
    GetBuiltinVariable(self, FindBuiltinVariableIndex(name), index, v.out());
    return v;
}

bool write_var(CInstance* self, const char* name, double d) {
    RValue value = MakeReal(d);
    return SetBuiltinVariable(self, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, &value);
}

TEST_F(InstanceBuiltins, LayerAndSpriteVariables) {
    CLayer layer;
    layer.id = 7;
    layer.name = "Alerts";
    layer.depth = 50;
    CurrentRoom()->layers.Add(layer);
    CInstance* self = first();
    EXPECT_EQ(read_var(self, "layer").raw().real, -1);

    ASSERT_TRUE(write_var(self, "layer", 7.8));
    EXPECT_EQ(read_var(self, "layer").raw().real, 7);
    EXPECT_EQ(self->depth, 50);
    EXPECT_EQ(CurrentRoom()->layers.Find(7)->instanceIds, std::vector<int32_t>{self->id});

    ASSERT_TRUE(write_var(self, "layer", 99));  // no such layer: on none, the id kept
    EXPECT_EQ(read_var(self, "layer").raw().real, -1);
    EXPECT_EQ(self->layerId, 99);
    EXPECT_TRUE(CurrentRoom()->layers.Find(7)->instanceIds.empty());

    self->imageIndex = 2;
    self->flags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    ASSERT_TRUE(write_var(self, "sprite_index", 3));
    EXPECT_EQ(read_var(self, "sprite_index").raw().real, 3);
    EXPECT_EQ(self->imageIndex, 0);  // past the frames of a sprite that has none
    EXPECT_NE(self->flags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
    for (const char* name : {"image_number", "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset"})
        EXPECT_EQ(read_var(self, name).raw().real, 0) << name;
    EXPECT_EQ(read_var(self, "webgl_enabled").raw().real, 1);
    self->flags |= INSTANCE_FLAG_IN_COLLISION_TREE;
    EXPECT_EQ(read_var(self, "in_collision_tree").raw().real, 1);
}

TEST_F(InstanceBuiltins, PhysicsVariablesWithoutAWorld) {
    CInstance* self = first();
    for (const char* name : {"phy_mass", "phy_rotation", "phy_speed", "phy_collision_points", "phy_collision_x"})
        EXPECT_TRUE(read_var(self, name, 0).is_undefined()) << name;
    struct Case {
        const char* name;
        const char* raised;
    };
    const Case cases[] = {
        {"phy_rotation",
         "Can not set the physics property for object \"obj_ib_base\", as physics have not been enabled for this "
         "object."},
        {"phy_bullet",
         "Can not set the physics property for object \"obj_ib_base\", as physics have not been enabled for this "
         "object."},
        {"phy_position_x", "Can not set any physics properties as physics has not been in this room."},
        {"phy_speed_y", "Can not set any physics properties as physics has not been in this room."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_test::raised_message([&] { write_var(self, c.name, 1); }), c.raised);
    }
    EXPECT_EQ(value_test::raised_message([&] { read_var(self, "phy_col_normal_y", -2); }),
              "Invalid index passed to phy_col_normal_y -2");
}

TEST_F(InstanceBuiltins, BoxVariablesReadAnUpToDateBox) {
    const std::string image = load_test_sprites({{10, 10, 0, 0, 9, 9, 0, 0, 0}});
    CInstance* self = first();
    ASSERT_TRUE(write_var(self, "sprite_index", 0));
    ASSERT_TRUE(write_var(self, "x", 20));
    struct Case {
        const char* name;
        bool exact;
        double left, right, bottom;
    };
    for (const Case& c : {Case{"plain", false, 20, 30 - 0.00001f, 10 - 0.00001f}, Case{"exact box", true, 20, 29, 9}}) {
        SCOPED_TRACE(c.name);
        OptionExactBBox = c.exact;
        self->flags |= INSTANCE_FLAG_BBOX_DIRTY;
        EXPECT_EQ(read_var(self, "bbox_left").raw().real, c.left);
        EXPECT_EQ(read_var(self, "bbox_top").raw().real, 0);
        EXPECT_EQ(read_var(self, "bbox_right").raw().real, c.right);
        EXPECT_EQ(read_var(self, "bbox_bottom").raw().real, c.bottom);
    }
    OptionExactBBox = false;
    ClearSpriteTable();
}

}  // namespace
