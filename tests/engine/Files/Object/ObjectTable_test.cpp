// The object table: loading with gaps, the internal object, parents,
// inherited and spread collision events, lookups, and per-event lists.
#include "engine/Files/Object/Object_Resource.h"

#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/vsl/vsl_register.h"

#include <gtest/gtest.h>

VSL_OBJECT_EVENT(obj_tbl_grand, Step, 0) { return result; }
VSL_OBJECT_EVENT(obj_tbl_parent, Step, 0) { return result; }
VSL_OBJECT_EVENT(obj_tbl_a, Collision, 0) { return result; }
VSL_OBJECT_EVENT(obj_tbl_a, Collision, 1) { return result; }

namespace {

TEST_F(ObjectWorldTest, LoadingLeavesGapsAndAddsTheInternalObject) {
    load_objects({{"obj_x", -1, 0, {}}, {nullptr, -1, 0, {}}, {"obj_x", 100000, 0, {}}});
    EXPECT_TRUE(ObjectExists(0));
    EXPECT_FALSE(ObjectExists(1));
    EXPECT_TRUE(ObjectExists(2));
    EXPECT_EQ(ObjectTableGet(2)->parent, nullptr);  // 100000 is beyond the parent range
    EXPECT_EQ(InternalObjectIndex(), 3);
    EXPECT_STREQ(GetObjectName(3), "__ZBInternalObject__3");
    EXPECT_EQ(ObjectFindByName("obj_x"), 0);  // the first met in table order
    EXPECT_EQ(ObjectFindByName("obj_none"), -1);

    EXPECT_EQ(ObjectAddInternal(), 4);
    EXPECT_STREQ(GetObjectName(4), "__ZBInternalObject__4");
    ObjectDelete(2);
    EXPECT_FALSE(ObjectExists(2));
    EXPECT_STREQ(GetObjectName(2), "<undefined>");
    EXPECT_EQ(ObjectAddInternal(), 5);
    ObjectTableFree();
    EXPECT_FALSE(ObjectExists(0));
    EXPECT_STREQ(GetObjectName(0), "<undefined>");
}

TEST_F(ObjectWorldTest, NearestAncestorEventWins) {
    load_objects({{"obj_tbl_grand", -1, 0, {{3, 0, "vsl_Object_obj_tbl_grand_Step_0"}}},
                  {"obj_tbl_parent", 0, 0, {{3, 0, "vsl_Object_obj_tbl_parent_Step_0"}}},
                  {"obj_tbl_child", 1, 0, {}}});
    const ObjectResource* child = ObjectTableGet(2);
    ASSERT_NE(ObjectGetEvent(child, 3, 0), nullptr);
    EXPECT_EQ(ObjectGetEvent(child, 3, 0)->ownerIndex, 1);
    EXPECT_EQ(ObjectGetOwnEvent(child, 3, 0), nullptr);
    EXPECT_TRUE(ObjectHasAncestor(child, 0));
    EXPECT_FALSE(ObjectHasAncestor(child, 2));
}

TEST_F(ObjectWorldTest, CollisionEventsSpreadToTheOtherObjectsDescendants) {
    // 0 A collides with 1 P and with 2 C1; P has C1 and C2; C1 has D.
    load_objects({{"obj_tbl_a", -1, 0, {{4, 1, "vsl_Object_obj_tbl_a_Collision_0"},
                                        {4, 2, "vsl_Object_obj_tbl_a_Collision_1"}}},
                  {"P", -1, 0, {}},
                  {"C1", 1, 0, {}},
                  {"C2", 1, 0, {}},
                  {"D", 2, 0, {}}});
    const ObjectResource* a = ObjectTableGet(0);
    ObjectEvent* withP = ObjectGetEvent(a, 4, 1);
    ObjectEvent* withC1 = ObjectGetEvent(a, 4, 2);
    ASSERT_NE(withP, withC1);
    EXPECT_EQ(ObjectGetEvent(a, 4, 3), withP);   // C2
    EXPECT_EQ(ObjectGetEvent(a, 4, 4), withC1);  // D takes its nearer ancestor's event

    EXPECT_NE(ObjectTableGet(0)->flags & OBJECT_FLAG_COLLISION, 0u);
    EXPECT_NE(ObjectTableGet(4)->flags & OBJECT_FLAG_COLLISION, 0u);
    EXPECT_TRUE(GetCollisionPairs().empty());  // no physics and no pair option
}

TEST_F(ObjectWorldTest, EventListsAndCollisionPairs) {
    load_objects({{"o0", -1, 0, {{3, 0, nullptr}, {3, 17, nullptr}}},
                  {"o1", 0, 0, {}},
                  {"o2", -1, 0, {}},
                  {"o3", -1, 0, {{4, 7, nullptr}}},
                  {"o4", -1, 0, {}},
                  {"o5", -1, 0, {}},
                  {"o6", -1, 0, {}},
                  {"o7", -1, 0, {{4, 3, nullptr}}}});
    EXPECT_EQ(GetEventObjectList(3, 0), (std::vector<int32_t>{0, 1}));  // inherited counts
    EXPECT_TRUE(GetEventObjectList(3, 17).empty());
    SetCollisionPairsWanted(true);
    BuildEventObjectLists();
    BuildEventObjectLists();  // a rebuild gives the same lists
    EXPECT_EQ(GetEventObjectList(3, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(GetCollisionPairs(), (std::unordered_set<uint64_t>{(7ull << 32) | 3u}));
    SetCollisionPairsWanted(false);
}

}  // namespace

TEST(ObjectEventMap, SixthKeyDoublesANewMap) {
    ObjectResource object(0);
    EXPECT_EQ(object.events.Capacity(), 0) << "storage comes with the first key";
    for (int32_t subtype = 0; subtype < 5; ++subtype) ObjectAddEvent(&object, 7, subtype, nullptr);
    EXPECT_EQ(object.events.Capacity(), 8);
    ObjectAddEvent(&object, 7, 5, nullptr);
    EXPECT_EQ(object.events.Capacity(), 16);
    for (int32_t subtype = 0; subtype < 6; ++subtype) EXPECT_TRUE(ObjectHasEvent(&object, 7, subtype)) << subtype;
    EXPECT_FALSE(ObjectHasEvent(&object, 7, 6));
}
