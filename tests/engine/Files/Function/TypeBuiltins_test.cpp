// The kind tests, kind names, conversions, method values and weak
// references as scripts see them.
#include "engine/Files/Function/Function_Type.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Function/MathTestSupport.h"
#include "support/engine_test.h"
#include "support/plain_objects.h"

#include <cmath>
#include <limits>

using namespace math_test;
using value_test::array_of;

namespace {

class TypeBuiltins : public EngineTest {};

Value method_value() {
    Value m;
    NewScriptRefValue(m.out());
    return m;
}

Value numbers(int count, Value last) {
    Value out;
    RefDynamicArrayOfRValue* a = SetArrayValue(out.out(), count);
    for (int i = 0; i < count - 1; ++i) a->elements[i] = MakeReal(i);
    if (count > 0) CopyValue(&a->elements[count - 1], &last.raw());
    return out;
}

TEST_F(TypeBuiltins, KindTests) {
    struct Case {
        const char* name;
        TRoutine fn;
        Value arg;
        double want;
    };
    const Case cases[] = {
        {"is_real of int32", F_is_real, Value::int32(3), 0},
        {"is_numeric of int32", F_is_numeric, Value::int32(3), 1},
        {"is_numeric of bool", F_is_numeric, Value::boolean(true), 1},
        {"is_numeric of text", F_is_numeric, str("1"), 0},
        {"is_bool", F_is_bool, Value::boolean(false), 1},
        {"is_int64", F_is_int64, Value::int64(1), 1},
        {"is_undefined", F_is_undefined, Value(), 1},
        {"is_struct of struct", F_is_struct, value_test::new_struct(), 1},
        {"is_struct of method", F_is_struct, method_value(), 1},
        {"is_method of method", F_is_method, method_value(), 1},
        {"is_method of struct", F_is_method, value_test::new_struct(), 0},
        {"is_matrix of 16 reals", F_is_matrix, numbers(16, num(15)), 1},
        {"is_matrix of 15 reals", F_is_matrix, numbers(15, num(14)), 0},
        {"is_matrix with a text", F_is_matrix, numbers(16, str("x")), 0},
        {"is_matrix with an int64", F_is_matrix, numbers(16, Value::int64(2)), 1},
        {"is_nan of text", F_is_nan, str("nan"), 0},
        {"is_nan of NaN", F_is_nan, num(std::nan("")), 1},
        {"is_infinity", F_is_infinity, num(-std::numeric_limits<double>::infinity()), 1},
        {"is_infinity of struct", F_is_infinity, value_test::new_struct(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value r = call(c.fn, {c.arg});
        ASSERT_TRUE(r.is_real());
        EXPECT_EQ(r.as_real(), c.want);
    }
}

TEST_F(TypeBuiltins, KindNames) {
    Value matrix;
    *matrix.out() = MakePlainValue(VALUE_VEC44, 0);
    struct Case {
        Value arg;
        const char* want;
    };
    const Case cases[] = {
        {num(1), "number"}, {str("a"), "string"}, {array_of({}), "array"}, {value_test::new_struct(), "struct"},
        {method_value(), "method"}, {Value::boolean(true), "bool"}, {matrix, "vec44"}, {Value::int64(1), "int64"},
        {Value(), "undefined"}, {Value::null(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(call(F_typeof, {c.arg}).as_string(), c.want);
    }
    EXPECT_EQ(error_of(F_typeof, {Value::unset()}), "typeof : argument is unset");
}

TEST_F(TypeBuiltins, InstanceofNames) {
    struct Case {
        const char* name;
        const char* className;
        const char* want;
    };
    const Case cases[] = {
        {"constructor", "Point", "Point"},
        {"script constructor", "vsl_Script_Vector", "Vector"},
        {"literal", "___struct___12", "struct"},
        {"script literal", "vsl_Script____struct___3", "struct"},
        {"no class", nullptr, "<unknown>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value s = value_test::new_struct();
        s.raw().obj->className = c.className;
        EXPECT_EQ(call(F_instanceof, {s}).as_string(), c.want);
    }
    EXPECT_EQ(call(F_instanceof, {method_value()}).as_string(), "function");
    EXPECT_TRUE(call(F_instanceof, {num(1)}).is_undefined());
    EXPECT_EQ(error_of(F_instanceof, {num(1), num(2)}), "too many arguments to instanceof");
}

TEST_F(TypeBuiltins, Conversions) {
    EXPECT_EQ(call(F_real, {str("12abc")}).as_real(), 12.0);
    EXPECT_EQ(call(F_real, {Value::int64(-7)}).as_real(), -7.0);
    EXPECT_EQ(error_of(F_real, {str("abc")}), "unable to convert string \"abc\" to number");
    EXPECT_EQ(call(F_int64, {num(2.9)}).raw().i64, 2);
    EXPECT_EQ(call(F_int64, {num(-2.9)}).raw().i64, -2);
    EXPECT_EQ(call(F_int64, {num(1)}).kind(), static_cast<uint32_t>(VALUE_INT64));
    struct BoolCase {
        const char* text;
        double want;
    };
    const BoolCase bools[] = {{"TRUE", 1}, {"false", 0}, {"0.7", 1}, {"0.2", 0}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.text);
        const Value r = call(F_bool, {str(c.text)});
        EXPECT_EQ(r.kind(), static_cast<uint32_t>(VALUE_BOOL));
        EXPECT_EQ(r.raw().real, c.want);
    }
    EXPECT_EQ(error_of(F_bool, {str("yes")}), "unable to convert string \"yes\" to bool");
    EXPECT_EQ(call(F_ptr, {Value::int64(0x1234)}).kind(), static_cast<uint32_t>(VALUE_PTR));
}

TEST_F(TypeBuiltins, WeakReferences) {
    Value target = value_test::new_struct();
    const Value live = call(F_weak_ref_create, {target});
    EXPECT_EQ(call(F_instanceof, {live}).as_string(), "weakref");
    EXPECT_EQ(call(F_weak_ref_alive, {live}).raw().real, 1.0);
    EXPECT_TRUE(call(F_weak_ref_alive, {num(1)}).is_undefined());

    Value doomed = value_test::new_struct();
    const Value dead = call(F_weak_ref_create, {doomed});
    doomed.raw().obj->PreFree();  // what the collector does before it frees the target
    EXPECT_EQ(call(F_weak_ref_alive, {dead}).raw().real, 0.0);

    struct Case {
        const char* name;
        std::vector<Value> args;
        const char* want;  // "true", "false" or "undefined"
    };
    const Case cases[] = {
        {"one live among dead", {array_of({dead, live})}, "true"},
        {"only dead", {array_of({dead})}, "false"},
        {"a number among them", {array_of({live, num(1)})}, "undefined"},
        {"range skips the live one", {array_of({live, dead}), num(1)}, "false"},
        {"negative index shortens", {array_of({dead, live}), num(-1), num(2)}, "false"},
        {"empty range", {array_of({live}), num(1)}, "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value r = call(F_weak_ref_any_alive, c.args);
        const std::string got = r.is_undefined() ? "undefined" : (r.raw().real != 0 ? "true" : "false");
        EXPECT_EQ(got, c.want);
    }
    EXPECT_EQ(error_of(F_weak_ref_create, {num(1)}), "invalid argument passed to weak_ref_create");
    EXPECT_EQ(error_of(F_weak_ref_any_alive, {num(1)}), "first argument to weak_ref_any_alive is not an array");
    EXPECT_EQ(error_of(F_weak_ref_any_alive, {array_of({})}), "array passed to weak_ref_any_alive is invalid");
}

void answer_seven(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(7); }

TEST_F(TypeBuiltins, MethodsOverBuiltins) {
    RegisterBuiltinFunction("answer_seven", answer_seven, 0, false);
    const int32_t row = g_BuiltinFunctionCount - 1;
    const Value m = call(F_method, {Value(), num(row)});
    ASSERT_EQ(call(F_is_method, {m}).as_real(), 1.0);
    EXPECT_EQ(call(F_method_get_index, {m}).as_real(), row);
    EXPECT_TRUE(call(F_method_get_self, {m}).is_undefined());
    EXPECT_TRUE(call(F_method, {Value(), num(-1)}).is_undefined());
    EXPECT_TRUE(call(F_method_get_index, {num(3)}).is_undefined());

    // A struct target is bound when the function is a method over a script.
    const Value target = value_test::new_struct();
    Value source = method_value();
    const Value bound = call(F_method, {target, source});
    EXPECT_EQ(call(F_method_get_self, {bound}).raw().obj, target.raw().obj);
    EXPECT_EQ(error_of(F_method, {num(100042), num(row)}), "Unable to find instance for id 100042");
    FreeBuiltinFunctionTable();
}

// An instance id binds that instance; the bound self reads back as the id.
TEST_F(TypeBuiltins, MethodBoundToAnInstanceById) {
    ResetInstanceWorld();
    GetInstanceWorld().roomExists = true;
    load_plain_objects({{"obj_probe"}});
    auto* inst = new CInstance(0, 0, 100007, 0, true);
    GCContainerAdd(inst);
    const Value bound = call(F_method, {num(100007), method_value()});
    ASSERT_TRUE(bound.is_object());
    EXPECT_EQ(call(F_method_get_self, {bound}).as_real(), 100007.0);
    EXPECT_TRUE(call(F_method, {num(-16), method_value()}).is_object());
    ResetInstanceWorld();
    ObjectTableFree();
}

}  // namespace
