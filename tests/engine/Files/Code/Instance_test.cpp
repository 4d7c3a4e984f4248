#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_WeakRef.h"

#include "ValueTestSupport.h"
#include "support/engine_test.h"
#include "support/plain_objects.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class InstanceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetInstanceWorld();
        GetInstanceWorld().roomExists = true;
        load_plain_objects({{"obj_a"}});
    }
    void TearDown() override {
        EngineTest::TearDown();
        ResetInstanceWorld();
        ObjectTableFree();
    }
    static CInstance* make(int32_t id) {
        auto* inst = new CInstance(3, 4, id, 0, true);
        GCContainerAdd(inst);
        return inst;
    }
};

TEST_F(InstanceTest, NewInstanceDefaults) {
    CInstance* inst = make(100001);
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(inst->GetAlarm(i), -1);
    EXPECT_EQ(inst->GetAlarm(12), -1);
    inst->SetAlarm(12, 5);  // ignored
    EXPECT_EQ(inst->gravityDirection, 270.0f);
    EXPECT_EQ(inst->imageSpeed, 1.0f);
    EXPECT_EQ(inst->imageBlend, 0xFFFFFFu);
    EXPECT_EQ(inst->xstart, 3.0f);
    EXPECT_EQ(inst->yprevious, 4.0f);
    EXPECT_EQ(inst->objectKind, OBJECT_KIND_INSTANCE);
    ASSERT_NE(inst->prototype, nullptr);
    EXPECT_STREQ(inst->prototype->className, "[[Instance]]");
    EXPECT_EQ(make(100002)->prototype, inst->prototype);
    EXPECT_EQ(GetInstanceById(100001), inst);
}

TEST_F(InstanceTest, ActivationChangesAreListedOnce) {
    CInstance* inst = make(100001);
    inst->Deactivate();
    inst->Deactivate();
    EXPECT_EQ(GetInstanceWorld().activationChangeList, std::vector<CInstance*>{inst});
    EXPECT_TRUE(inst->IsExcluded());
    GetInstanceWorld().activationChangeList.clear();
    inst->Activate();  // not held in the inactive list: only the flag changes
    EXPECT_TRUE(GetInstanceWorld().activationChangeList.empty());
    EXPECT_FALSE(inst->IsExcluded());
}

TEST_F(InstanceTest, StateRoundTrip) {
    CInstance* from = make(100001);
    from->x = 10;
    from->SetAlarm(2, 30);
    from->flags |= INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_PERSISTENT;
    from->PathRecord()->pathIndex = 3;
    from->PathRecord()->pathPosition = 0.25f;
    from->layerId = 6;
    Value text = value_test::plain(MakeReal(0));
    SetStringValue(text.out(), "hello");
    const int32_t greeting = GetOrAddVariableId("greeting");
    CopyValue(from->GetOrAddMapMember(greeting), &text.raw());

    Buffer_Standard buffer(64, buffer_grow, 1);
    from->WriteState(&buffer);
    CInstance* to = make(100002);
    to->flags = 0;  // off its layer: the stored on-layer bit must not apply
    buffer.Seek(0, 0);
    ASSERT_TRUE(to->ReadState(&buffer, false));
    EXPECT_EQ(to->id, 100001);
    EXPECT_EQ(to->x, 10.0f);
    EXPECT_EQ(to->GetAlarm(2), 30);
    EXPECT_EQ(to->flags & INSTANCE_FLAG_ON_LAYER, 0u);
    EXPECT_NE(to->flags & INSTANCE_FLAG_PERSISTENT, 0u);
    ASSERT_NE(to->pathRecord, nullptr);
    EXPECT_EQ(to->pathRecord->pathIndex, 3);
    EXPECT_EQ(to->pathRecord->pathPosition, 0.25f);
    EXPECT_EQ(to->layerId, 6);
    RValue* member = to->FindMapMember(greeting);
    ASSERT_NE(member, nullptr);
    EXPECT_STREQ(StringValueText(*member), "hello");
}

TEST_F(InstanceTest, StateWithoutPathRecordWritesOneZero) {
    CInstance* inst = make(100001);
    Buffer_Standard buffer(64, buffer_grow, 1);
    inst->WriteState(&buffer);
    // 4 + 9 + 13 + 4 + 1 + 12 words, then the record flag, layer and count.
    constexpr int32_t RECORD_FLAG_AT = 4 * (4 + 9 + 13 + 4 + 1 + 12);
    int32_t word = -1;
    std::memcpy(&word, buffer.data + RECORD_FLAG_AT, 4);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(buffer.used, RECORD_FLAG_AT + 3 * 4);
    buffer.Seek(0, 0);
    Buffer_Standard cut(8, buffer_grow, 1);
    cut.WriteBytes(buffer.data, 1, 20);
    cut.Seek(0, 0);
    EXPECT_FALSE(inst->ReadState(&cut, false));
}

TEST_F(InstanceTest, MethodValueKeepsItsValueSlotAlive) {
    Value method;
    NewScriptRefValue(method.out());
    auto* ref = static_cast<CScriptRef*>(method.raw().obj);
    EXPECT_EQ(KindOf(ref->value), VALUE_UNSET);
    ZBObjectBase* held = NewStructObject();
    ref->value.kind = VALUE_OBJECT;
    ref->value.obj = held;
    GCWriteBarrier(ref, held);
    ZBObjectBase* global = NewStructObject();
    GCAttachGlobals(global);
    ObjectSetMemberValue(global, "m", &method.raw(), 0);
    CollectAllGenerations();
    EXPECT_GE(held->tableIndex, 0);
    ref->value = MakeUnset();  // the slot does not own a count
}

}  // namespace

namespace {

class WeakRefTest : public InstanceTest {};

TEST_F(WeakRefTest, RefReadsTheTargetUntilItIsCollected) {
    ZBObjectBase* global = NewStructObject();
    GCAttachGlobals(global);
    ZBObjectBase* target = NewStructObject();
    ObjectSetMemberObject(global, "target", target, 0);
    // Every allocation collects: the property and its getter must already
    // be reachable when the next one is made.
    GCSetCollectOnEveryAllocation(true);
    CWeakRef* ref = NewWeakRefObject(target);
    ObjectSetMemberObject(global, "weak", ref, 0);
    GCSetCollectOnEveryAllocation(false);
    const int32_t refId = FindVariableId("ref");
    Value got;
    ASSERT_TRUE(GetMemberById(ref, refId, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(got.raw().obj, target);
    EXPECT_EQ(value_test::raised_message([&] { GetMemberById(ref, refId, 0, got.out(), false, false); }),
              "trying to index a property which is not an array");

    RValue undefined = MakeUndefined();
    ObjectSetMemberValue(global, "target", &undefined, 0);
    CollectAllGenerations();
    ASSERT_TRUE(GetMemberById(ref, refId, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(KindOf(got.raw()), VALUE_UNDEFINED);
}

TEST_F(InstanceTest, ToStringOfABuiltinClassObject) {
    CInstance* inst = make(100001);
    RValue self = MakeUndefined();
    self.kind = VALUE_OBJECT;
    self.obj = inst;
    const int32_t me = GetOrAddVariableId("me");
    const int32_t n = GetOrAddVariableId("n");
    RValue four = MakeReal(4);
    AssignValue(inst->GetOrAddMapMember(n), &four);
    AssignValue(inst->GetOrAddMapMember(me), &self);
    Value text;
    BuiltinClassToString(text.out(), inst);
    const std::string s = StringValueText(text.raw());
    EXPECT_EQ(s.rfind("{ ", 0), 0u) << s;
    EXPECT_NE(s.find("n : 4"), std::string::npos) << s;
    EXPECT_NE(s.find("me : \"Warning: recursive struct found\""), std::string::npos) << s;
    EXPECT_NE(s.find("toString : "), std::string::npos) << s;
    EXPECT_EQ(VisitedSetCount(), 0);
}

}  // namespace
