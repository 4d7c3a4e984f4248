// Instance motion: the component speeds and the direction/speed pair kept
// in step with snapping, direction normalised, motion added, and friction
// and gravity applied once a step.
#include "engine/Files/Code/Code_Instance.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

class InstanceMotion : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        load_objects({{"obj_motion", -1, 0, {}}});
        start_room({{0, 0, 0, 100001}});
    }
    static CInstance* inst() { return GetInstanceWorld().active.front(); }
};

TEST_F(InstanceMotion, SpeedsAndDirectionFollowEachOther) {
    CInstance* a = inst();
    a->SetHSpeed(3);
    a->SetVSpeed(4);
    EXPECT_EQ(a->speed, 5);
    EXPECT_NEAR(a->direction, 306.869897, 1e-4);

    a->SetDirection(90);
    a->SetSpeed(2);
    EXPECT_EQ(a->hspeed, 0) << "snapped";
    EXPECT_EQ(a->vspeed, -2);
    for (const auto& [set, stored] : {std::pair{-90.0f, 270.0f}, {720.0f, 0.0f}, {450.0f, 90.0f}}) {
        SCOPED_TRACE(set);
        a->SetDirection(set);
        EXPECT_EQ(a->direction, stored);
    }

    a->SetDirection(0);
    a->SetSpeed(3);
    a->MotionAdd(90, 3);
    EXPECT_NEAR(a->hspeed, 3, 1e-6);  // the component speeds are not snapped here
    EXPECT_EQ(a->vspeed, -3);
    EXPECT_EQ(a->direction, 45);
}

TEST_F(InstanceMotion, FrictionStopsWithoutReversingAndGravityPulls) {
    struct Case {
        const char* name;
        float speed, friction;
        float want;
    };
    for (const Case& c : {Case{"slows", 3, 1, 2}, Case{"larger than the speed", 0.5f, 2, 0},
                          Case{"negative speed slows towards 0", -3, 1, -2},
                          Case{"negative speed, larger friction", -0.5f, 2, 0}, Case{"standing still", 0, 1, 0}}) {
        SCOPED_TRACE(c.name);
        CInstance* a = inst();
        a->SetDirection(0);
        a->speed = c.speed;
        a->friction = c.friction;
        a->ApplyFrictionGravity();
        EXPECT_EQ(a->speed, c.want);
        EXPECT_EQ(a->hspeed, c.want);
    }
    CInstance* a = inst();
    a->friction = 0;
    a->SetSpeed(0);
    a->gravity = 0.5f;  // pulls down by default
    a->ApplyFrictionGravity();
    a->ApplyFrictionGravity();
    EXPECT_EQ(a->vspeed, 1);
    EXPECT_EQ(a->direction, 270);
}

}  // namespace
