// The collector thread: objects freed off the main thread, with string and
// array releases and pooled objects waiting on the release list until the
// main thread works it off.
#include "engine/Files/Code/Code_VariableNames.h"

#include "engine/Files/Code/GCTestSupport.h"
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class GCThreadTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        StartGCThread();
        ASSERT_TRUE(GCThreadRunning());
    }
    void TearDown() override {
        SetObjectPooling(m_pooling);
        GCTest::TearDown();
    }

private:
    bool m_pooling = ObjectPoolingEnabled();
};

enum class Holder { StructMember, ArrayElement, PropertySlot };

// An unreachable object holding one more count of text.
void make_garbage_holding(Holder kind, const RValue& text) {
    switch (kind) {
    case Holder::StructMember:
        ObjectSetMemberValue(NewStructObject(), "text", &text, 0);
        break;
    case Holder::ArrayElement: {
        RefDynamicArrayOfRValue* arr = NewArrayObject(2, 1);
        store_element(arr, 1, text);
        break;
    }
    case Holder::PropertySlot: {
        ZBObjectBase* prop = AllocObject(3, VALUE_UNSET, OBJECT_KIND_PROPERTY, true);
        prop->slots[0] = MakeUndefined();
        CopyValue(&prop->slots[0], &text);
        break;
    }
    }
}

TEST_F(GCThreadTest, TextCountsDropOnlyWhenTheReleaseListIsProcessed) {
    struct Case {
        const char* name;
        Holder holder;
        bool threadOn;
    };
    constexpr Case CASES[] = {
        {"struct member", Holder::StructMember, true},
        {"array element", Holder::ArrayElement, true},
        {"slot of a property object", Holder::PropertySlot, true},
        {"thread switched off", Holder::StructMember, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        GCSetThreadRequested(c.threadOn);
        RValue text = MakeUndefined();
        RefString* record = SetStringValue(&text, "shared");
        make_garbage_holding(c.holder, text);
        ASSERT_EQ(record->count, 2);

        RunGarbageCollector(0);
        ASSERT_TRUE(GCLastStepFinished());
        EXPECT_EQ(GCGetStats().objectsCollected, 1);
        EXPECT_EQ(record->count, c.threadOn ? 2 : 1);
        CollectAllGenerations();  // waits for the thread, then works the list off
        EXPECT_EQ(record->count, 1);
        FreeValue(&text);
    }
}

// Deleted through the owning ptr value; records the thread that did it.
class ThreadRecorder final : public OwnedPtrObject {
public:
    explicit ThreadRecorder(std::atomic<std::thread::id>* seen) : m_seen(seen) {}
    ~ThreadRecorder() override { m_seen->store(std::this_thread::get_id()); }

private:
    std::atomic<std::thread::id>* m_seen;
};

TEST_F(GCThreadTest, OtherMembersAreReleasedOnTheThread) {
    std::atomic<std::thread::id> seen{};
    ZBObjectBase* obj = NewStructObject();
    RValue owned = MakePtr(new ThreadRecorder(&seen));
    owned.flags = VALUE_FLAG_OWNS_PTR;
    *obj->GetOrAddMapMember(GetOrAddVariableId("owned")) = owned;
    CollectAllGenerations();
    EXPECT_NE(seen.load(), std::thread::id{});
    EXPECT_NE(seen.load(), std::this_thread::get_id());
    EXPECT_GE(GCGetStats().collectionTime, 0);
}

TEST_F(GCThreadTest, PooledObjectsReturnThroughTheFreeLists) {
    SetObjectPooling(true);
    FreeAllPooledObjects();
    for (int i = 0; i < 10; ++i) ObjectSetMemberReal(NewStructObject(), "n", i, 0);
    RunGarbageCollector(0);
    EXPECT_EQ(FreeListLength(OBJECT_KIND_STRUCT), 0);  // still with the thread
    CollectAllGenerations();
    EXPECT_EQ(FreeListLength(OBJECT_KIND_STRUCT), 10);
    ZBObjectBase* reused = NewStructObject();
    EXPECT_EQ(FreeListLength(OBJECT_KIND_STRUCT), 9);
    EXPECT_EQ(ObjectFindMember(reused, "n"), nullptr);
}

}  // namespace
