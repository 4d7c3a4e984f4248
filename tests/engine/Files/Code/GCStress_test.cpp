// A million structs and arrays with nested and cyclic references made and
// dropped under time-sliced collection. The sanitizer build catches any use
// after free; the object count and the text counts must come back.
#include "engine/Files/Code/Code_VariableNames.h"

#include "engine/Files/Code/GCTestSupport.h"
#include <gtest/gtest.h>

#include <cstdint>

namespace {

class GCStress : public GCTest {
protected:
    void TearDown() override {
        g_CurrentArrayOwner = nullptr;
        GCTest::TearDown();
    }
};

constexpr int RING = 4096;

// Member identifiers, looked up once.
struct Ids {
    int32_t n = GetOrAddVariableId("n");
    int32_t text = GetOrAddVariableId("text");
    int32_t items = GetOrAddVariableId("items");
};

void set_member(ZBObjectBase* obj, int32_t id, const RValue& value) {
    RValue* cell = obj->GetOrAddMapMember(id);
    const GCRootScope root(obj);
    AssignValue(cell, &value);
}

// s = { n: i, text: shared, items: [i, {}, s, ring entry or 0] }
ZBObjectBase* make_entry(const Ids& ids, int i, const RValue& text, RefDynamicArrayOfRValue* ring) {
    ZBObjectBase* s = NewStructObject();
    set_member(s, ids.n, MakeReal(i));
    set_member(s, ids.text, text);
    RefDynamicArrayOfRValue* items = NewArrayObject(4, 1);
    RValue itemsValue = MakeUndefined();
    itemsValue.arr = items;
    itemsValue.kind = VALUE_ARRAY;
    set_member(s, ids.items, itemsValue);
    ArrayRelease(items);  // the member holds the only count now
    items->elements[0] = MakeReal(i);
    store_element(items, 1, object_value(NewStructObject()));
    store_element(items, 2, object_value(s));
    // Every 8th entry points at an older one, which may have gone since.
    const RValue& older = ring->elements[(i * 7) % RING];
    store_element(items, 3, i % 8 == 0 && KindOf(older) == VALUE_OBJECT ? older : MakeReal(0));
    return s;
}

void check_entry(const RValue& v, const RValue& text) {
    ASSERT_EQ(KindOf(v), VALUE_OBJECT);
    ZBObjectBase* s = v.obj;
    const RValue* items = ObjectFindMember(s, "items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->arr->length, 4);
    ASSERT_EQ(items->arr->elements[2].obj, s);
    ASSERT_EQ(ObjectFindMember(s, "text")->str, text.str);
    const RValue& older = items->arr->elements[3];
    if (KindOf(older) == VALUE_OBJECT) {
        ASSERT_NE(ObjectFindMember(older.obj, "items"), nullptr);
    }
}

TEST_F(GCStress, MillionObjectsComeAndGo) {
    struct Mode {
        const char* name;
        bool thread;
        int entries;  // three collected objects each
    };
    constexpr Mode MODES[] = {
        {"on the main thread", false, 170000},
        {"with the collector thread", true, 170000},
    };
    for (const Mode& m : MODES) {
        SCOPED_TRACE(m.name);
        if (m.thread) StartGCThread();
        GCSetTargetFrameTime(300);
        RValue text = MakeUndefined();
        RefString* record = SetStringValue(&text, "stress");
        RValue ringValue = MakeUndefined();
        RefDynamicArrayOfRValue* ring = SetArrayValue(&ringValue, RING);
        ObjectSetMemberValue(global(), "ring", &ringValue, 0);
        FreeValue(&ringValue);
        const int64_t baseline = GCObjectCount();
        const Ids ids;

        for (int i = 0; i < m.entries; ++i) {
            ZBObjectBase* s = make_entry(ids, i, text, ring);
            store_element(ring, i % RING, object_value(s));
            if (i % 1024 == 1023) {
                RunGarbageCollector(GC_SCHEDULED_GENERATION);  // one frame
                check_entry(ring->elements[i >= RING ? (i * 13) % RING : i], text);
            }
        }
        EXPECT_GT(GCGetStats().gcFrame, 20);
        for (int i = 0; i < RING; ++i) check_entry(ring->elements[i], text);

        drop("ring");
        CollectAllGenerations();
        EXPECT_EQ(GCObjectCount(), baseline - 1);
        EXPECT_EQ(record->count, 1);
        FreeValue(&text);
        StopGCThread();
    }
}

}  // namespace
