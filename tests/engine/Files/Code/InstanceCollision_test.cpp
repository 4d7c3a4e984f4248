// Instance collision geometry over a small room: bounding boxes by scale,
// angle and the exact-box option, and the point, rectangle and instance
// tests with their tolerance, rotated boxes and the instances that never
// collide.
#include "engine/Files/Code/Code_Instance.h"

#include "engine/Files/Graphics/SpriteTableTestSupport.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t BOX10 = 0;      // 10 x 10, origin at the top left
constexpr int32_t CENTRED = 1;    // mask 2..7, origin 5,5, precise
constexpr int32_t ROTATED = 2;    // 20 x 10, origin at the centre, rotated box
constexpr int32_t PLAIN20 = 3;    // as ROTATED with a plain box
constexpr int32_t NO_FRAMES = 4;  // a box but no frames

class InstanceCollision : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        m_image = load_test_sprites({{10, 10, 0, 0, 9, 9, 0, 0, 0},
                                     {10, 10, 2, 2, 7, 7, 1, 5, 5},
                                     {20, 10, 0, 0, 19, 9, 2, 10, 5},
                                     {20, 10, 0, 0, 19, 9, 0, 10, 5},
                                     {10, 10, 0, 0, 9, 9, 0, 0, 0, 0}});
        load_objects({{"obj_col_a", -1, 0, {}}});
        start_room({{0, 0, 0, 100001}, {0, 0, 0, 100002}});
    }
    void TearDown() override {
        OptionExactBBox = false;
        ClearSpriteTable();
        ObjectWorldTest::TearDown();
    }
    static CInstance* at(int i, int32_t sprite, float x, float y, float angle = 0) {
        CInstance* inst = GetInstanceWorld().active[static_cast<size_t>(i)];
        inst->spriteIndex = sprite;
        inst->imageAngle = angle;
        inst->SetPosition(x, y);
        inst->flags |= INSTANCE_FLAG_BBOX_DIRTY;
        return inst;
    }
    std::string m_image;
};

TEST_F(InstanceCollision, BoundingBoxes) {
    struct Case {
        const char* name;
        int32_t sprite;
        float x, y, xscale, angle;
        bool exact;
        float left, top, right, bottom;
        bool precise;
    };
    const Case cases[] = {
        {"plain", BOX10, 100, 50, 1, 0, false, 100, 50, 110, 60, false},
        {"exact box", BOX10, 100, 50, 1, 0, true, 100, 50, 109, 59, false},
        {"origin and mask box", CENTRED, 100, 50, 1, 0, false, 97, 47, 103, 53, true},
        {"exact rounds then lowers", CENTRED, 100.4f, 50, 1, 0, true, 97, 47, 102, 52, true},
        {"negative scale turns over", BOX10, 100, 50, -2, 0, false, 80, 50, 100, 60, false},
        {"quarter turn", ROTATED, 100, 100, 1, 90, false, 95, 90, 105, 110, false},
        {"no sprite", -1, 3, 4, 1, 0, false, 3, 4, 3, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionExactBBox = c.exact;
        CInstance* inst = at(0, c.sprite, c.x, c.y, c.angle);
        inst->imageXScale = c.xscale;
        inst->flags |= INSTANCE_FLAG_PRECISE;
        inst->ComputeBoundingBox(true);
        EXPECT_NEAR(inst->bboxLeft, c.left, 1e-4);
        EXPECT_NEAR(inst->bboxTop, c.top, 1e-4);
        EXPECT_NEAR(inst->bboxRight, c.right, 1e-4);
        EXPECT_NEAR(inst->bboxBottom, c.bottom, 1e-4);
        EXPECT_EQ((inst->flags & INSTANCE_FLAG_PRECISE) != 0, c.precise);
        EXPECT_EQ(inst->flags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
        inst->imageXScale = 1;
    }
}

TEST_F(InstanceCollision, PointsAndRectangles) {
    struct Case {
        const char* name;
        int32_t sprite;
        float angle;
        bool exact;
        float px, py;
        bool point;
    };
    // BOX10 at (0, 0): 0..10 plain, 0..9 exact. ROTATED and PLAIN20 at (100,
    // 100) turned 45 degrees: (90.5, 90.5) is in the box but off the mask.
    const Case cases[] = {
        {"left edge inside", BOX10, 0, false, 0, 5, true},
        {"inside", BOX10, 0, false, 9.5f, 5, true},
        {"right edge outside", BOX10, 0, false, 10, 5, false},
        {"within the tolerance of the edge", BOX10, 0, false, 9.999995f, 5, false},
        {"exact: a pixel past the right edge", BOX10, 0, true, 9.999995f, 5, true},
        {"exact: two pixels past", BOX10, 0, true, 10, 5, false},
        {"no frames", NO_FRAMES, 0, false, 5, 5, false},
        {"no sprite", -1, 0, false, 0, 0, false},
        {"rotated box: corner of the box", ROTATED, 45, false, 90.5f, 90.5f, false},
        {"rotated box: centre", ROTATED, 45, false, 100, 100, true},
        {"plain box: corner of the box", PLAIN20, 45, false, 90.5f, 90.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionExactBBox = c.exact;
        const float x = c.sprite == ROTATED || c.sprite == PLAIN20 ? 100 : 0;
        CInstance* inst = at(0, c.sprite, x, x, c.angle);
        EXPECT_EQ(inst->CollidesWithPoint(c.px, c.py, true), c.point);
        EXPECT_EQ(inst->CollidesWithRectangle(c.px, c.py, c.px + 0.25f, c.py + 0.25f, false), c.point);
    }
    CInstance* inst = at(0, BOX10, 0, 0);
    EXPECT_TRUE(inst->CollidesWithRectangle(-5, -5, 20, 20, false)) << "a rectangle around the box";
    EXPECT_FALSE(inst->CollidesWithRectangle(11, 0, 20, 5, false));
    inst->flags |= INSTANCE_FLAG_DESTROYED;
    EXPECT_FALSE(inst->CollidesWithPoint(5, 5, false)) << "destroyed";
    inst->flags &= ~INSTANCE_FLAG_DESTROYED;
    inst->flags |= INSTANCE_FLAG_MANAGED_DESTROY;
    EXPECT_FALSE(inst->CollidesWithRectangle(-5, -5, 20, 20, false)) << "destruction pending";
}

TEST_F(InstanceCollision, InstancesAgainstEachOther) {
    struct Case {
        const char* name;
        int32_t sprite;
        float angle;
        bool exact;
        float bx, by;
        bool meets;
    };
    const Case cases[] = {
        {"overlapping", BOX10, 0, false, 9, 0, true},
        {"touching edges", BOX10, 0, false, 10, 0, false},
        {"exact: touching edges", BOX10, 0, true, 10, 0, false},
        {"exact: one pixel overlap", BOX10, 0, true, 9, 9, true},
        {"apart", BOX10, 0, false, 30, 0, false},
        // Turned 45 degrees, side by side across the long axis: the boxes
        // overlap, the masks do not.
        {"rotated boxes apart", ROTATED, 45, false, 109, 109, false},
        {"plain boxes at the same places", PLAIN20, 45, false, 109, 109, true},
        {"rotated boxes overlapping", ROTATED, 45, false, 104, 104, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionExactBBox = c.exact;
        const float origin = c.sprite == BOX10 ? 0 : 100;
        CInstance* a = at(0, c.sprite, origin, origin, c.angle);
        CInstance* b = at(1, c.sprite, c.bx, c.by, c.angle);
        EXPECT_EQ(a->CollidesWithInstance(b, true), c.meets);
        EXPECT_EQ(b->CollidesWithInstance(a, true), c.meets);
        EXPECT_FALSE(a->CollidesWithInstance(a, true)) << "never with itself";
    }
    CInstance* a = at(0, BOX10, 0, 0);
    CInstance* b = at(1, BOX10, 5, 5);
    b->flags |= INSTANCE_FLAG_DESTROYED;
    EXPECT_FALSE(a->CollidesWithInstance(b, true));
    b->flags &= ~INSTANCE_FLAG_DESTROYED;
    b->spriteIndex = -1;
    b->flags |= INSTANCE_FLAG_BBOX_DIRTY;
    EXPECT_FALSE(a->CollidesWithInstance(b, true)) << "without a mask";
}

}  // namespace
