// Collected object base: member maps growing and shrinking with stable
// cells, prototype reads and writes, named setters, and per-kind pooling.
#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_VariableNames.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ObjectTest : public EngineTest {
protected:
    void TearDown() override {
        SetObjectPooling(m_pooling);
        EngineTest::TearDown();
    }
    static int32_t id(const std::string& name) { return GetOrAddVariableId(name.c_str()); }

private:
    bool m_pooling = ObjectPoolingEnabled();
};

TEST_F(ObjectTest, MemberMapGrowsWithoutMovingCells) {
    ZBObjectBase* obj = NewStructObject();
    std::vector<RValue*> cells;
    for (int i = 0; i < 5; ++i) {
        RValue* cell = obj->GetOrAddMapMember(id("grow" + std::to_string(i)));
        *cell = MakeReal(i);
        cells.push_back(cell);
    }
    ASSERT_EQ(obj->members->Capacity(), 8);
    obj->GetOrAddMapMember(id("grow5"));  // finds 5 used: doubles
    EXPECT_EQ(obj->members->Capacity(), 16);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(obj->FindMapMember(id("grow" + std::to_string(i))), cells[i]);
        EXPECT_EQ(cells[i]->real, i);
    }
}

TEST_F(ObjectTest, ReleasingMembersKeepsOnlySmallMapsForReuse) {
    struct Case {
        const char* name;
        int members;
        bool keepMap;
        bool mapStays;
    };
    constexpr Case CASES[] = {
        {"small map kept", 3, true, true},
        {"grown map freed", 8, true, false},
        {"not kept", 3, false, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        ZBObjectBase* obj = NewStructObject();
        for (int i = 0; i < c.members; ++i) SetStringValue(obj->GetOrAddMapMember(id("rel" + std::to_string(i))), "x");
        const int32_t quickBefore = QuickChainCellCount();
        obj->ReleaseMembers(c.keepMap, nullptr);
        EXPECT_EQ(QuickChainCellCount(), quickBefore + c.members);  // cells go back to the quick chain
        ASSERT_EQ(obj->members != nullptr, c.mapStays);
        if (c.mapStays) {
            EXPECT_EQ(obj->members->Capacity(), 8);
            EXPECT_EQ(obj->members->Used(), 0);
        }
    }
}

TEST_F(ObjectTest, PrototypeMembersAreReadThroughAndCopiedOnWrite) {
    ZBObjectBase* proto = NewStructObject();
    ZBObjectBase* obj = NewStructObject();
    obj->prototype = proto;
    const int32_t shared = id("shared");
    *proto->GetOrAddMapMember(shared) = MakeReal(5);

    EXPECT_EQ(obj->GetMemberSlot(shared), proto->FindMapMember(shared));
    EXPECT_EQ(obj->FindMapMember(shared), nullptr);

    RValue* own = obj->GetMemberSlotForWrite(shared);
    EXPECT_NE(own, proto->FindMapMember(shared));
    EXPECT_EQ(own->real, 5);
    *own = MakeReal(6);
    EXPECT_EQ(proto->FindMapMember(shared)->real, 5);
    EXPECT_EQ(obj->GetMemberSlot(shared)->real, 6);

    // A member nobody has is created unset, and still does not count.
    RValue* missing = obj->GetMemberSlot(id("missing"));
    EXPECT_EQ(KindOf(*missing), VALUE_UNSET);
    EXPECT_EQ(obj->FindMapMember(id("missing")), missing);
    EXPECT_FALSE(obj->HasMember("missing"));
    EXPECT_TRUE(obj->HasMember("shared"));
}

TEST_F(ObjectTest, NamedSettersStoreKindFlagsAndOnlyOnExtensibleObjects) {
    ZBObjectBase* target = NewStructObject();
    struct Case {
        const char* name;
        void (*set)(ZBObjectBase*, const char*);
        uint32_t kind;
        double real;  // for kinds read as a double
    };
    const Case CASES[] = {
        {"s_int", [](ZBObjectBase* o, const char* n) { ObjectSetMemberInt(o, n, 7, 4); }, VALUE_REAL, 7},
        {"s_real", [](ZBObjectBase* o, const char* n) { ObjectSetMemberReal(o, n, 2.5, 4); }, VALUE_REAL, 2.5},
        {"s_bool", [](ZBObjectBase* o, const char* n) { ObjectSetMemberBool(o, n, 0x100, 4); }, VALUE_BOOL, 0},
        {"s_bool1", [](ZBObjectBase* o, const char* n) { ObjectSetMemberBool(o, n, 0x101, 4); }, VALUE_BOOL, 1},
        {"s_int64", [](ZBObjectBase* o, const char* n) { ObjectSetMemberInt64(o, n, 9, 4); }, VALUE_INT64, 0},
        {"s_ptr", [](ZBObjectBase* o, const char* n) { ObjectSetMemberPtr(o, n, o, 4); }, VALUE_PTR, 0},
        {"s_string", [](ZBObjectBase* o, const char* n) { ObjectSetMemberString(o, n, "text", 4); }, VALUE_STRING, 0},
        {"s_object", [](ZBObjectBase* o, const char* n) { ObjectSetMemberObject(o, n, o, 4); }, VALUE_OBJECT, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        c.set(target, c.name);
        c.set(target, c.name);  // the second store releases the first
        const RValue* v = ObjectFindMember(target, c.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(KindOf(*v), c.kind);
        EXPECT_EQ(v->flags, 4u);
        if (c.kind == VALUE_REAL || c.kind == VALUE_BOOL) {
            EXPECT_EQ(v->real, c.real);
        }
        if (c.kind == VALUE_STRING) {
            EXPECT_STREQ(StringValueText(*v), "text");
            EXPECT_EQ(v->str->count, 1);
        }

        ZBObjectBase* sealed = NewStructObject();
        sealed->objectFlags &= ~OBJECT_FLAG_EXTENSIBLE;
        c.set(sealed, c.name);
        EXPECT_EQ(sealed->members, nullptr);
    }
}

TEST_F(ObjectTest, FreedPlainObjectsArePooledByKindAndReusedFresh) {
    SetObjectPooling(true);
    ZBObjectBase* s = NewStructObject();
    SetStringValue(s->GetOrAddMapMember(id("pooled")), "member");
    s->objectFlags |= OBJECT_FLAG_DISPOSED;
    RefDynamicArrayOfRValue* a = NewArrayObject(3, 1);
    const int64_t registered = GCObjectCount();

    FreeObject(s);
    FreeObject(a);  // arrays own storage: deleted, not pooled
    EXPECT_EQ(GCObjectCount(), registered - 2);
    EXPECT_EQ(FreeListLength(OBJECT_KIND_STRUCT), 1);
    EXPECT_EQ(FreeListLength(OBJECT_KIND_ARRAY), 0);

    ZBObjectBase* again = AllocObject(2, VALUE_UNSET, OBJECT_KIND_STRUCT, true);
    EXPECT_EQ(again, s);
    EXPECT_EQ(FreeListLength(OBJECT_KIND_STRUCT), 0);
    EXPECT_EQ(again->objectFlags, OBJECT_FLAG_EXTENSIBLE);
    EXPECT_EQ(again->FindMapMember(id("pooled")), nullptr);
    ASSERT_NE(again->slots, nullptr);
    EXPECT_EQ(KindOf(again->slots[1]), VALUE_UNSET);
    EXPECT_GE(again->tableIndex, 0);

    FreeObject(again);
    EXPECT_TRUE(FreeListDeleteHead(OBJECT_KIND_STRUCT));
    EXPECT_FALSE(FreeListDeleteHead(OBJECT_KIND_STRUCT));
}

}  // namespace
