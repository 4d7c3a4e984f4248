// Variables read, written, tested, listed and removed by name, on structs,
// instances and the global struct.
#include "engine/Files/Function/Function_Reflection.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/MathTestSupport.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "support/engine_test.h"
#include "support/plain_objects.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace math_test;

namespace {

constexpr int32_t OBJ_PARENT = 0;
constexpr int32_t OBJ_CHILD = 1;
constexpr int32_t OBJ_EMPTY = 2;
constexpr const char* INTERNAL = "illegal to use internal names (names that start with @@)";

// obj_parent has a; obj_child (child of obj_parent) has c.
class Reflection : public EngineTest {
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
        c = new CInstance(0, 0, 100003, OBJ_CHILD, true);
        for (CInstance* inst : {a, c}) GCContainerAdd(inst);
    }
    void TearDown() override {
        ClearBuiltinVariables();
        EngineTest::TearDown();
        ResetInstanceWorld();
        ObjectTableFree();
    }

    static std::vector<std::string> names_of(const Value& arr) {
        std::vector<std::string> out;
        const RefDynamicArrayOfRValue* a = arr.raw().arr;
        for (int32_t i = 0; i < a->length; ++i) out.push_back(StringValueText(a->elements[i]));
        std::sort(out.begin(), out.end());  // table order is not insertion order
        return out;
    }
    static Value id(int32_t n) { return num(n); }

    ZBObjectBase* m_global = nullptr;
    CInstance* a = nullptr;
    CInstance* c = nullptr;
};

bool is_undefined(const Value& v) { return KindOf(v.raw()) == VALUE_UNDEFINED; }
bool flag_of(const Value& v) {
    EXPECT_EQ(KindOf(v.raw()), VALUE_BOOL);
    return v.raw().real != 0;
}

TEST_F(Reflection, StructGetAndExists) {
    Value s = value_test::new_struct();
    call(F_variable_instance_set, {s, str("hp"), num(5)});
    call(F_variable_instance_set, {s, str("gone"), Value()});
    struct Case {
        const char* name;
        const char* member;
        bool exists;
        bool undefined;
    };
    const Case cases[] = {
        {"set member", "hp", true, false},
        {"member set to undefined", "gone", true, true},
        {"missing member", "nope", false, true},
        {"name never used", "never_seen_anywhere", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(flag_of(call(F_variable_instance_exists, {s, str(k.member)})), k.exists);
        const Value got = call(F_variable_instance_get, {s, str(k.member)});
        EXPECT_EQ(is_undefined(got), k.undefined);
    }
    EXPECT_EQ(call(F_variable_instance_get, {s, str("hp")}).raw().real, 5);
}

TEST_F(Reflection, NamesCountAndRemove) {
    Value s = value_test::new_struct();
    EXPECT_EQ(names_of(call(F_variable_instance_get_names, {s})), std::vector<std::string>{});
    EXPECT_EQ(call(F_variable_instance_names_count, {s}).raw().real, 0);
    for (const char* n : {"alpha", "beta", "gamma"}) call(F_variable_instance_set, {s, str(n), num(1)});
    // A read of a missing member must not make it appear in the list.
    call(F_variable_instance_get, {s, str("delta")});
    EXPECT_EQ(names_of(call(F_variable_instance_get_names, {s})), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(call(F_variable_instance_names_count, {s}).raw().real, 3);

    call(F_variable_struct_remove, {s, str("beta")});
    call(F_variable_struct_remove, {s, str("missing")});
    call(F_variable_struct_remove, {s, str("never_seen_anywhere")});
    EXPECT_EQ(names_of(call(F_variable_instance_get_names, {s})), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_EQ(call(F_variable_instance_names_count, {s}).raw().real, 2);
    EXPECT_FALSE(flag_of(call(F_variable_instance_exists, {s, str("beta")})));

    // The direct entries behave as the built-ins.
    const Value name = str("zeta");
    const RValue value = MakeReal(7);
    VariableStructSetDirect(nullptr, nullptr, &s.raw(), &name.raw(), &value);
    EXPECT_EQ(call(F_variable_instance_get, {s, str("zeta")}).raw().real, 7);
    VariableStructRemoveDirect(nullptr, nullptr, &s.raw(), &name.raw());
    EXPECT_EQ(call(F_variable_instance_names_count, {s}).raw().real, 2);
}

TEST_F(Reflection, MissingTargets) {
    struct Case {
        const char* name;
        int32_t target;
    };
    const Case cases[] = {
        {"vanished instance id", 100099},
        {"object without instances", OBJ_EMPTY},
        {"noone", -4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(call(F_variable_instance_names_count, {id(k.target)}).raw().real, -1);
        const Value names = call(F_variable_instance_get_names, {id(k.target)});
        ASSERT_EQ(KindOf(names.raw()), VALUE_ARRAY);
        EXPECT_EQ(names.raw().arr->length, 0);
        EXPECT_TRUE(is_undefined(call(F_variable_instance_get, {id(k.target), str("hp")})));
        EXPECT_FALSE(flag_of(call(F_variable_instance_exists, {id(k.target), str("hp")})));
        EXPECT_TRUE(is_undefined(call(F_variable_instance_set, {id(k.target), str("hp"), num(1)})));
        EXPECT_EQ(value_test::raised_message([&] { call(F_variable_struct_remove, {id(k.target), str("hp")}); }), "");
    }
}

TEST_F(Reflection, SetPreAndPost) {
    Value s = value_test::new_struct();
    EXPECT_TRUE(is_undefined(call(F_variable_struct_set_post, {s, str("n"), num(1)})));
    EXPECT_EQ(call(F_variable_instance_get, {s, str("n")}).raw().real, 1);
    EXPECT_EQ(call(F_variable_struct_set_post, {s, str("n"), num(2)}).raw().real, 1);
    EXPECT_EQ(call(F_variable_struct_set_pre, {s, str("n"), num(3)}).raw().real, 3);
    EXPECT_EQ(call(F_variable_instance_get, {s, str("n")}).raw().real, 3);
}

TEST_F(Reflection, InternalNamesRefused) {
    Value s = value_test::new_struct();
    const TRoutine setters[] = {F_variable_instance_set, F_variable_struct_set_pre, F_variable_struct_set_post};
    for (TRoutine fn : setters) EXPECT_EQ(error_of(fn, {s, str("@@hidden"), num(1)}), INTERNAL);
    EXPECT_EQ(error_of(F_variable_global_set, {str("@@hidden"), num(1)}), INTERNAL);
    EXPECT_EQ(call(F_variable_instance_names_count, {s}).raw().real, 0);
    EXPECT_FALSE(flag_of(call(F_variable_global_exists, {str("@@hidden")})));
}

TEST_F(Reflection, InstanceVariables) {
    call(F_variable_instance_set, {id(100003), str("hp"), num(30)});
    struct Case {
        const char* name;
        int32_t target;
        bool exists;
    };
    const Case cases[] = {
        {"child instance by id", 100003, true},
        {"parent object through its child", OBJ_PARENT, true},
        {"child object", OBJ_CHILD, true},
        {"all instances", -3, true},
        {"instance without it", 100001, false},
        {"object without instances", OBJ_EMPTY, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(flag_of(call(F_variable_instance_exists, {id(k.target), str("hp")})), k.exists);
    }
    // The get forms use the first instance only: a, which has no hp.
    EXPECT_TRUE(is_undefined(call(F_variable_instance_get, {id(OBJ_PARENT), str("hp")})));
    EXPECT_EQ(call(F_variable_instance_get, {id(OBJ_CHILD), str("hp")}).raw().real, 30);
    // A deactivated instance is not looked at.
    c->flags |= INSTANCE_FLAG_DEACTIVATED;
    EXPECT_FALSE(flag_of(call(F_variable_instance_exists, {id(OBJ_PARENT), str("hp")})));
    c->flags &= ~INSTANCE_FLAG_DEACTIVATED;
    // An instance as a struct value works the same.
    RValue ref = MakeUndefined();
    ref.kind = VALUE_OBJECT;
    ref.obj = c;
    const Value inst = Value::copy_of(ref);
    EXPECT_EQ(call(F_variable_instance_get, {inst, str("hp")}).raw().real, 30);
    EXPECT_EQ(names_of(call(F_variable_instance_get_names, {inst})), std::vector<std::string>{"hp"});
    // An instance built-in goes through its getter.
    c->x = 12;
    EXPECT_EQ(call(F_variable_instance_get, {id(100003), str("x")}).raw().real, 12);
    EXPECT_TRUE(flag_of(call(F_variable_instance_exists, {id(100003), str("x")})));
}

TEST_F(Reflection, GlobalVariables) {
    EXPECT_TRUE(is_undefined(call(F_variable_global_get, {str("never_used_name")})));
    EXPECT_FALSE(flag_of(call(F_variable_global_exists, {str("never_used_name")})));
    call(F_variable_global_set, {str("points"), num(42)});
    EXPECT_TRUE(flag_of(call(F_variable_global_exists, {str("points")})));
    EXPECT_EQ(call(F_variable_global_get, {str("points")}).raw().real, 42);
    const RValue* cell = m_global->FindMapMember(FindVariableId("points"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->flags, 7u);
    // The global struct as the -5 target of the instance forms.
    EXPECT_EQ(call(F_variable_instance_get, {id(-5), str("points")}).raw().real, 42);
    EXPECT_TRUE(flag_of(call(F_variable_instance_exists, {id(-5), str("points")})));
    // A global built-in goes through its setter and getter.
    call(F_variable_global_set, {str("score"), num(11)});
    EXPECT_EQ(call(F_variable_global_get, {str("score")}).raw().real, 11);
    // Instance built-in names are no global variables.
    call(F_variable_global_set, {str("x"), num(3)});
    EXPECT_TRUE(is_undefined(call(F_variable_global_get, {str("x")})));
    EXPECT_FALSE(flag_of(call(F_variable_global_exists, {str("x")})));
}

}  // namespace
