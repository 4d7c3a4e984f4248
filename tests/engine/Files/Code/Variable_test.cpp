#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Variable/Variable_Table.h"

#include "ValueTestSupport.h"
#include "support/engine_test.h"
#include "support/plain_objects.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using value_test::raised_message;

constexpr int32_t OBJ_PARENT = 0;
constexpr int32_t OBJ_CHILD = 1;
constexpr int32_t OBJ_EMPTY = 2;

// A room with obj_parent (a, b), obj_child (c, child of obj_parent) and an
// object without instances.
class VariableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetInstanceWorld();
        ResetVariableNameTables(0, 0);
        InitBuiltinVariables();
        InstanceWorld& world = GetInstanceWorld();
        world.roomExists = true;
        load_plain_objects({{"obj_parent"}, {"obj_child", OBJ_PARENT}, {"obj_empty"}});
        m_global = NewStructObject();
        GCAttachGlobals(m_global);
        a = new CInstance(0, 0, 100001, OBJ_PARENT, true);
        b = new CInstance(0, 0, 100002, OBJ_PARENT, true);
        c = new CInstance(0, 0, 100003, OBJ_CHILD, true);
        for (CInstance* inst : {a, b, c}) GCContainerAdd(inst);
        hp = GetOrAddVariableId("hp");
    }
    void TearDown() override {
        ClearBuiltinVariables();
        EngineTest::TearDown();
        ResetInstanceWorld();
        ObjectTableFree();
    }

    static void set(ZBObjectBase* obj, int32_t id, double v) {
        RValue value = MakeReal(v);
        ASSERT_TRUE(SetInstanceMember(obj, id, ARRAY_NO_INDEX, &value));
    }
    static double real_of(const Value& v) { return v.raw().real; }

    ZBObjectBase* m_global = nullptr;
    CInstance* a = nullptr;
    CInstance* b = nullptr;
    CInstance* c = nullptr;
    int32_t hp = -1;
};

TEST_F(VariableTest, ReadsByTarget) {
    set(a, hp, 1);
    set(b, hp, 2);
    set(c, hp, 3);
    set(m_global, hp, 9);
    struct Case {
        const char* name;
        int32_t target;
        double want;
    };
    const Case cases[] = {
        {"instance id", 100002, 2},
        {"object: its first instance", OBJ_PARENT, 1},
        {"child object", OBJ_CHILD, 3},
        {"all: the last instance wins", TARGET_ALL, 3},
        {"global struct", TARGET_GLOBAL, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Value got;
        ASSERT_TRUE(GetVariableOfId(k.target, hp, ARRAY_NO_INDEX, got.out(), false, false));
        EXPECT_EQ(real_of(got), k.want);
        Value target = value_test::plain(MakeReal(k.target));
        Value viaTarget;
        ASSERT_TRUE(GetVariableOfTarget(target.raw(), hp, ARRAY_NO_INDEX, viaTarget.out(), false, false));
        EXPECT_EQ(real_of(viaTarget), k.want);
    }
    Value noone = value_test::plain(MakeReal(42));
    ASSERT_TRUE(GetVariableOfId(TARGET_NOONE, hp, ARRAY_NO_INDEX, noone.out(), false, false));
    EXPECT_EQ(KindOf(noone.raw()), VALUE_UNDEFINED);
}

TEST_F(VariableTest, WritesByTarget) {
    RValue five = MakeReal(5);
    ASSERT_TRUE(SetVariableOfId(OBJ_PARENT, hp, ARRAY_NO_INDEX, &five));  // a, b and the child c
    RValue seven = MakeReal(7);
    ASSERT_TRUE(SetVariableOfIdChecked(100002, hp, ARRAY_NO_INDEX, &seven));
    RValue global = MakeUndefined();
    global.kind = VALUE_OBJECT;
    global.obj = m_global;
    ASSERT_TRUE(SetVariableOfTarget(global, hp, ARRAY_NO_INDEX, &seven));
    Value got;
    for (auto [inst, want] : {std::pair{a, 5.0}, {b, 7.0}, {c, 5.0}}) {
        ASSERT_TRUE(GetMemberById(inst, hp, ARRAY_NO_INDEX, got.out(), false, false));
        EXPECT_EQ(real_of(got), want);
    }
    ASSERT_TRUE(GetVariableOfId(TARGET_GLOBAL, hp, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(real_of(got), 7);
    // Numbers other than all, objects and instances name nothing to write.
    EXPECT_FALSE(SetVariableOfId(TARGET_SELF, hp, ARRAY_NO_INDEX, &five));
    EXPECT_FALSE(SetVariableOfId(TARGET_GLOBAL, hp, ARRAY_NO_INDEX, &five));
}

TEST_F(VariableTest, MissingTargetsReportTheirTexts) {
    b->flags |= INSTANCE_FLAG_DESTROYED;
    const int32_t x = FindBuiltinVariableIndex("x");
    const int32_t id = FindBuiltinVariableIndex("id");
    RValue one = MakeReal(1);
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"destroyed instance", [&] { Value r; GetVariableOfId(100002, hp, ARRAY_NO_INDEX, r.out(), false, false); },
         "Variable Get 100002 (" + std::to_string(hp) + ", -2147483648)"},
        {"struct without the member",
         [&] {
             Value s = value_test::new_struct();
             Value r;
             GetVariableOfTarget(s.raw(), hp, ARRAY_NO_INDEX, r.out(), false, false);
         },
         ""},
        {"set of a missing instance",
         [&] { SetVariableOfIdChecked(100099, hp, ARRAY_NO_INDEX, &one); },
         "Unable to find any instance for object index '100099'"},
        {"set of an object without instances",
         [&] { SetVariableOfIdChecked(OBJ_EMPTY, hp, ARRAY_NO_INDEX, &one); },
         "Unable to find any instance for object index '2' name 'obj_empty'"},
        {"read-only built-in", [&] { SetInstanceMember(a, id, ARRAY_NO_INDEX, &one); },
         "unable to set built in variable id\n"},
        {"plain read of an object without instances",
         [&] { Value r; GetVariableOfIdPlain(OBJ_EMPTY, x, ARRAY_NO_INDEX, r.out()); },
         "Unable to find any instance for object index '2' name 'obj_empty'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string message = raised_message(k.run);
        if (k.want.empty())
            EXPECT_EQ(message.rfind("Unable to get variable hp from object ", 0), 0u) << message;
        else
            EXPECT_EQ(message, k.want);
    }
}

TEST_F(VariableTest, DestroyedInstanceNeverGivesTheOldResult) {
    set(b, hp, 2);
    b->flags |= INSTANCE_FLAG_DESTROYED;
    SetErrorReportsSuppressed(true);
    Value result = value_test::plain(MakeReal(1234));
    EXPECT_FALSE(GetVariableOfId(100002, hp, ARRAY_NO_INDEX, result.out(), false, false));
    EXPECT_EQ(KindOf(result.raw()), VALUE_UNDEFINED);
    EXPECT_TRUE(ErrorHappenedFlag());
    // A deactivated instance stays readable by its identifier.
    b->flags = INSTANCE_FLAG_DEACTIVATED;
    EXPECT_TRUE(GetVariableOfId(100002, hp, ARRAY_NO_INDEX, result.out(), false, false));
    EXPECT_EQ(real_of(result), 2);
}

TEST_F(VariableTest, AllWithNoInstancesReportsVariableGet) {
    GetInstanceWorld().active.clear();
    Value r;
    EXPECT_EQ(raised_message([&] { GetVariableOfId(TARGET_ALL, hp, ARRAY_NO_INDEX, r.out(), false, false); }),
              "Variable Get -3 (" + std::to_string(hp) + ", -2147483648)");
    GetInstanceWorld().roomExists = false;
    SetErrorReportsSuppressed(true);
    EXPECT_FALSE(GetVariableOfId(TARGET_ALL, hp, ARRAY_NO_INDEX, r.out(), false, false));
}

TEST_F(VariableTest, OutOfRangePrintsTheIdentifierTwice) {
    Value arr = value_test::array_of({value_test::plain(MakeReal(1)), value_test::plain(MakeReal(2)),
                                      value_test::plain(MakeReal(3))});
    const int32_t v = FIRST_PROGRAM_VARIABLE_ID + 7;
    ResetVariableNameTables(0, 0);
    MapVariableName("list", v);
    RValue* cell = c->GetOrAddMapMember(v);
    CopyValue(cell, &arr.raw());
    Value r;
    EXPECT_EQ(raised_message([&] { GetVariableOfId(100003, v, 5, r.out(), false, false); }),
              "Variable Index [5] out of range [3] - 100003.100007(100007,5)");
}

TEST_F(VariableTest, BuiltinNamesAreBuiltinsOnlyOnInstances) {
    const int32_t x = FindBuiltinVariableIndex("x");
    a->x = 12;
    Value s = value_test::new_struct();
    set(s.raw().obj, x, 4);
    Value got;
    ASSERT_TRUE(GetMemberById(a, x, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(real_of(got), 12);
    ASSERT_TRUE(GetMemberById(s.raw().obj, x, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(real_of(got), 4);
    EXPECT_EQ(a->FindMapMember(x), nullptr);
}

TEST_F(VariableTest, CreateFlagMakesAnEmptyArrayMember) {
    Value got;
    EXPECT_FALSE(GetMemberById(a, hp, ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(KindOf(got.raw()), VALUE_UNSET);
    ASSERT_TRUE(GetMemberById(a, hp, ARRAY_NO_INDEX, got.out(), true, false));
    EXPECT_EQ(KindOf(*a->FindMapMember(hp)), VALUE_ARRAY);
}

TEST_F(VariableTest, WithRunsTheInstancesLastToFirst) {
    const auto d = new CInstance(0, 0, 100004, OBJ_PARENT, true);
    GCContainerAdd(d);
    CInstance* caller = c;
    CInstance* self = caller;
    CInstance* other = a;
    std::vector<int32_t> seen;
    {
        WithScope with(&self, &other, value_test::plain(MakeReal(OBJ_PARENT)).raw());
        with.Run([&] {
            seen.push_back(self->id);
            EXPECT_EQ(other, caller);
        });
    }
    // a, b, d of obj_parent and c of its child, in list order a, b, c, d.
    EXPECT_EQ(seen, (std::vector<int32_t>{100004, 100003, 100002, 100001}));
    EXPECT_EQ(self, caller);
    EXPECT_EQ(other, a);
}

TEST_F(VariableTest, WithOverSpecialTargets) {
    b->flags |= INSTANCE_FLAG_DEACTIVATED;
    Value s = value_test::new_struct();
    struct Case {
        const char* name;
        RValue target;
        std::vector<void*> want;
    };
    const std::vector<Case> cases = {
        {"noone", MakeReal(TARGET_NOONE), {}},
        {"global", MakeReal(TARGET_GLOBAL), {}},
        {"struct", s.raw(), {s.raw().obj}},
        {"self", MakeReal(TARGET_SELF), {a}},
        {"other", MakeReal(TARGET_OTHER), {c}},
        {"all, deactivated skipped", MakeReal(TARGET_ALL), {c, a}},
        {"deactivated instance", MakeReal(100002), {}},
        {"object without instances", MakeReal(OBJ_EMPTY), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CInstance* self = a;
        CInstance* other = c;
        std::vector<void*> seen;
        WithIterator it;
        if (WithBegin(&it, &self, &other, k.target) > 0) {
            do seen.push_back(self);
            while (WithNext(&it, &self, &other));
        }
        WithEnd(&it, &self, &other);
        EXPECT_EQ(seen, k.want);
        EXPECT_EQ(self, a);
        EXPECT_EQ(other, c);
    }
}

TEST_F(VariableTest, FindInstanceOfId) {
    b->ChangeObject(OBJ_EMPTY);  // pending: still listed under obj_parent
    EXPECT_EQ(FindInstanceOfId(OBJ_PARENT), a);
    EXPECT_EQ(FindInstanceOfId(OBJ_EMPTY), b);
    a->flags |= INSTANCE_FLAG_DEACTIVATED;
    EXPECT_EQ(FindInstanceOfId(100001), a);
    EXPECT_EQ(raised_message([] { FindInstanceOfId(7); }),
              "Unable to find any instance for object index '7' name '(null)'");
}

}  // namespace
