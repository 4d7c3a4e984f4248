// Script arrays: copy-on-write by owner, growth, the index error record,
// immutability and elements backed by property objects.
#include "engine/Files/Code/Code_Array.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"

#include "engine/Files/Code/ValueTestSupport.h"
#include "support/engine_test.h"
#include <gtest/gtest.h>

namespace {

using value_test::raised_message;

int g_ownerA = 0;
int g_ownerB = 0;

class ArrayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_CurrentArrayOwner = &g_ownerA;
        g_ArrayCopyOnWrite = true;
        ClearArrayIndexError();
    }
    void TearDown() override {
        g_CurrentArrayOwner = nullptr;
        g_ArrayCopyOnWrite = true;
        EngineTest::TearDown();
    }
};

enum class Via { ArrayWriteSlot, WriteSlotValue, ReferenceRead };

// One write of the number 9 into element 0 of first (or of its copy).
void write_nine(RValue* v, Via via) {
    const RValue nine = MakeReal(9);
    switch (via) {
    case Via::ArrayWriteSlot:
        *ArrayWriteSlot(v, 0) = nine;
        break;
    case Via::WriteSlotValue:
        WriteSlotValue(v, &nine, nullptr, 0);
        break;
    case Via::ReferenceRead: {
        RValue ref = MakeUndefined();
        ASSERT_TRUE(ReadSlotValue(&ref, v, nullptr, 0, true, true));
        *static_cast<RValue*>(ref.ptr) = nine;
        break;
    }
    }
}

TEST_F(ArrayTest, CopyOnWriteByOwnerAndCount) {
    struct Case {
        const char* name;
        bool copyOnWrite;
        bool shared;   // a second variable holds the array too
        int* writer;   // current owner while writing
        Via via;
        bool copies;
    };
    const Case CASES[] = {
        {"owner writes the shared array in place", true, true, &g_ownerA, Via::WriteSlotValue, false},
        {"other owner copies (WriteSlotValue)", true, true, &g_ownerB, Via::WriteSlotValue, true},
        {"other owner copies (ArrayWriteSlot)", true, true, &g_ownerB, Via::ArrayWriteSlot, true},
        {"switch off: nobody copies", false, true, &g_ownerB, Via::WriteSlotValue, false},
        {"count 1 never copies on write", true, false, &g_ownerB, Via::WriteSlotValue, false},
        {"count 1 never copies (ArrayWriteSlot)", true, false, &g_ownerB, Via::ArrayWriteSlot, false},
        {"growing reference read copies whatever the count", true, false, &g_ownerB, Via::ReferenceRead, true},
        {"growing reference read by the owner", true, true, &g_ownerA, Via::ReferenceRead, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_ArrayCopyOnWrite = c.copyOnWrite;
        g_CurrentArrayOwner = &g_ownerA;
        Value first;
        const RValue one = MakeReal(1);
        WriteSlotValue(first.out(), &one, nullptr, 0);  // made by owner A
        RefDynamicArrayOfRValue* original = first.raw().arr;
        ASSERT_EQ(original->owner, &g_ownerA);
        Value second = c.shared ? first : Value();
        RValue* target = c.shared ? const_cast<RValue*>(&second.raw()) : const_cast<RValue*>(&first.raw());

        g_CurrentArrayOwner = c.writer;
        write_nine(target, c.via);

        EXPECT_EQ(target->arr != original, c.copies);
        EXPECT_EQ(target->arr->elements[0].real, 9);
        EXPECT_EQ(original->elements[0].real, c.copies ? 1 : 9);
        if (c.copies) {
            EXPECT_EQ(target->arr->owner, c.writer);
            EXPECT_EQ(target->arr->count, 1);
            EXPECT_EQ(original->count, c.shared ? 1 : 0);
        }
    }
}

TEST_F(ArrayTest, GrowthFillsWithZeroAndFollowsAMovedSource) {
    Value v;
    const RValue x = MakeReal(3);
    WriteSlotValue(v.out(), &x, nullptr, 5);
    RefDynamicArrayOfRValue* a = v.raw().arr;
    ASSERT_EQ(a->length, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KindOf(a->elements[i]), VALUE_REAL);
        EXPECT_EQ(a->elements[i].real, 0);
    }
    EXPECT_EQ(a->elements[5].real, 3);

    // Element 0 stored into element 4000: the storage moves under the source.
    SetStringValue(&a->elements[0], "first");
    WriteSlotValue(const_cast<RValue*>(&v.raw()), &a->elements[0], nullptr, 4000);
    ASSERT_EQ(a->length, 4001);
    EXPECT_STREQ(StringValueText(a->elements[4000]), "first");
    EXPECT_EQ(a->elements[4000].str->count, 2);
}

TEST_F(ArrayTest, IndexErrorsAndImmutability) {
    Value v = value_test::array_of({Value::real(1), Value::real(2)});
    RValue* raw = const_cast<RValue*>(&v.raw());
    const RValue x = MakeReal(7);

    WriteSlotValue(raw, &x, nullptr, -3);
    EXPECT_TRUE(g_ArrayIndexError.error);
    EXPECT_EQ(g_ArrayIndexError.index, -3);
    EXPECT_EQ(g_ArrayIndexError.length, 2);
    EXPECT_EQ(g_ArrayIndexError.marker, -1);
    EXPECT_EQ(raw->arr->length, 2);

    ClearArrayIndexError();
    Value out;
    EXPECT_FALSE(ReadSlotValue(out.out(), raw, nullptr, 2, false, false));
    EXPECT_TRUE(g_ArrayIndexError.error);
    EXPECT_EQ(g_ArrayIndexError.index, 2);
    EXPECT_EQ(out.as_real(), 0);

    EXPECT_EQ(raised_message([&] { ArrayReadSlot(raw, -1); }), "index out of bounds request -1 maximum size is 2");
    Value number = Value::real(4);
    EXPECT_EQ(raised_message([&] { ArrayReadSlot(const_cast<RValue*>(&number.raw()), 0); }),
              "trying to index variable that is not an array");
    EXPECT_EQ(raised_message([&] { ReadSlotValue(out.out(), const_cast<RValue*>(&number.raw()), nullptr, 0, false, false); }),
              "trying to index a variable which is not an array");

    raw->arr->arrayFlags |= ARRAY_FLAG_IMMUTABLE;
    EXPECT_EQ(raised_message([&] { WriteSlotValue(raw, &x, nullptr, 0); }), "Unable to write to immutable array");
    EXPECT_EQ(raw->arr->elements[0].real, 1);
    SetErrorReportsSuppressed(true);  // the error returns: the write goes on
    WriteSlotValue(raw, &x, nullptr, 0);
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(raw->arr->elements[0].real, 7);
}

TEST_F(ArrayTest, AssigningAWholeArrayGivesItTheCurrentOwner) {
    Value target = value_test::array_of({Value::real(1)});
    Value source = value_test::array_of({Value::real(2)});
    ASSERT_EQ(source.raw().arr->owner, nullptr);
    g_CurrentArrayOwner = &g_ownerB;
    WriteSlotValue(const_cast<RValue*>(&target.raw()), &source.raw(), nullptr, ARRAY_NO_INDEX);
    EXPECT_EQ(target.raw().arr, source.raw().arr);
    EXPECT_EQ(source.raw().arr->owner, &g_ownerB);
    EXPECT_EQ(source.raw().arr->count, 2);
}

// Property getter and setter: the getter answers index x 10, the setter
// records what it was given.
struct PropertyCalls {
    CInstance* self = nullptr;
    double value = 0;
    int64_t index = 0;
    int argc = 0;
};
PropertyCalls g_calls;

RValue& getter(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
    g_calls.self = self;
    g_calls.argc = argc;
    result = MakeReal(static_cast<double>(args[0]->i64) * 10);
    return result;
}
RValue& setter(CInstance* self, CInstance*, RValue& result, int argc, RValue** args) {
    g_calls.self = self;
    g_calls.argc = argc;
    g_calls.value = args[0]->real;
    g_calls.index = args[1]->i64;  // behind the count
    return result;
}

// A property object with the given accessors held in a struct value.
Value property(bool withSetter) {
    ZBObjectBase* prop = AllocObject(3, VALUE_UNSET, OBJECT_KIND_PROPERTY, true);
    prop->slots[PROPERTY_SLOT_OWNER] = MakeUndefined();
    MakeMethodValue(&prop->slots[PROPERTY_SLOT_GETTER], getter, nullptr);
    if (withSetter) MakeMethodValue(&prop->slots[PROPERTY_SLOT_SETTER], setter, nullptr);
    RValue v = MakeUndefined();
    v.obj = prop;
    v.kind = VALUE_OBJECT;
    return Value::adopt(&v);
}

TEST_F(ArrayTest, PropertyElementsGoThroughTheirAccessors) {
    Value self = value_test::new_struct();
    ZBObjectBase* selfObj = self.raw().obj;
    Value v = value_test::array_of({Value::real(0), Value::real(0), property(true)});
    RValue* raw = const_cast<RValue*>(&v.raw());

    Value got;
    ASSERT_TRUE(ReadSlotValue(got.out(), raw, selfObj, 2, false, false));
    EXPECT_EQ(got.as_real(), 20);
    EXPECT_EQ(g_calls.argc, 1);
    EXPECT_EQ(g_calls.self, reinterpret_cast<CInstance*>(selfObj));

    const RValue x = MakeReal(5);
    WriteSlotValue(raw, &x, selfObj, 2);
    EXPECT_EQ(g_calls.value, 5);
    EXPECT_EQ(g_calls.index, 2);
    EXPECT_EQ(g_calls.argc, 1);
    EXPECT_EQ(KindOf(raw->arr->elements[2]), VALUE_OBJECT);  // still the property

    EXPECT_EQ(raised_message([&] { WriteSlotValue(raw, &x, nullptr, 2); }),
              "Dynamically bound property called with NULL self");
    Value readOnly = property(false);
    EXPECT_EQ(raised_message([&] { WriteSlotValue(const_cast<RValue*>(&readOnly.raw()), &x, selfObj, ARRAY_NO_INDEX); }),
              "Unable to set property");
}

}  // namespace
