// The array built-ins: creation, lengths, growth and shrinking, the
// messages of their argument and index checks, deep equality and sorting.
#include "engine/Files/Function/Function_Array.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Function/Function_Math.h"
#include "engine/Files/Function/MathTestSupport.h"
#include "support/engine_test.h"

#include <string>

using namespace math_test;
using value_test::array_of;

namespace {

class ArrayBuiltins : public EngineTest {};

// "[a,b,...]" with nested arrays in brackets and undefined as "u".
std::string shown(const RValue& v) {
    if (KindOf(v) == VALUE_UNDEFINED) return "u";
    if (KindOf(v) != VALUE_ARRAY) return ValueToStdString(v);
    std::string out = "[";
    for (int32_t i = 0; v.arr != nullptr && i < v.arr->length; ++i) {
        if (i > 0) out += ",";
        out += shown(v.arr->elements[i]);
    }
    return out + "]";
}
std::string shown(const Value& v) { return shown(v.raw()); }

Value nums(std::initializer_list<double> items) {
    Value out;
    RefDynamicArrayOfRValue* a = SetArrayValue(out.out(), static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (double d : items) a->elements[i++] = MakeReal(d);
    return out;
}

TEST_F(ArrayBuiltins, CreateAndLengths) {
    EXPECT_EQ(shown(call(F_array_create, {num(3)})), "[0,0,0]");
    EXPECT_EQ(shown(call(F_array_create, {num(0)})), "[]");
    EXPECT_EQ(shown(call(F_array_create, {num(-2)})), "[]");
    const Value two = call(F_array_create, {num(2), str("x")});
    EXPECT_EQ(shown(two), "[x,x]");
    EXPECT_EQ(two.raw().arr->elements[0].str, two.raw().arr->elements[1].str);  // one shared text

    EXPECT_TRUE(call(F_array_length, {num(5)}).is_undefined());
    EXPECT_EQ(call(F_array_length, {nums({1, 2})}).as_real(), 2.0);
    const Value nested = array_of({nums({1, 2, 3}), num(4)});
    EXPECT_EQ(call(F_array_length_2d, {nested, num(0)}).as_real(), 3.0);
    EXPECT_EQ(call(F_array_length_2d, {nested, num(1)}).as_real(), 0.0);
    EXPECT_EQ(call(F_array_length_2d, {nested, num(-1)}).as_real(), 0.0);
    EXPECT_EQ(call(F_array_height_2d, {nested}).as_real(), 2.0);
    EXPECT_EQ(call(F_array_height_2d, {str("no")}).as_real(), 0.0);
}

TEST_F(ArrayBuiltins, ChangesInPlace) {
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<Value> rest;  // arguments after the array
        const char* before;
        const char* after;
        const char* result;
    };
    const Case cases[] = {
        {"push several", F_array_push, {num(3), num(4)}, "[1,2]", "[1,2,3,4]", "u"},
        {"pop", F_array_pop, {}, "[1,2]", "[1]", "2"},
        {"pop empty", F_array_pop, {}, "[]", "[]", "u"},
        {"insert in the middle", F_array_insert, {num(1), num(9), num(8)}, "[1,2]", "[1,9,8,2]", "u"},
        {"insert past the end", F_array_insert, {num(5), num(9)}, "[1,2]", "[1,2,0,0,0,9]", "u"},
        {"delete middle", F_array_delete, {num(1), num(1)}, "[1,2,3]", "[1,3]", "u"},
        {"delete at length", F_array_delete, {num(3), num(5)}, "[1,2,3]", "[1,2,3]", "u"},
        {"delete more than the rest", F_array_delete, {num(1), num(10)}, "[1,2,3]", "[1]", "u"},
        {"resize up", F_array_resize, {num(4)}, "[1,2]", "[1,2,0,0]", "u"},
        {"resize down", F_array_resize, {num(1)}, "[1,2]", "[1]", "u"},
        {"resize negative empties", F_array_resize, {num(-3)}, "[1,2]", "[]", "u"},
        {"set grows", F_array_set, {num(3), num(7)}, "[1]", "[1,0,0,7]", "u"},
        {"set_pre returns new", F_array_set_pre, {num(0), num(7)}, "[1]", "[7]", "7"},
        {"set_post returns old", F_array_set_post, {num(0), num(7)}, "[1]", "[7]", "1"},
        {"sort ascending", F_array_sort, {Value::boolean(true)}, "[3,1,2]", "[1,2,3]", "u"},
        {"sort descending", F_array_sort, {Value::boolean(false)}, "[3,1,2]", "[3,2,1]", "u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value array;
        SetArrayValue(array.out(), 0);
        const std::string before = c.before;
        for (size_t i = 1; i + 1 < before.size(); i += 2) {
            const RValue element = MakeReal(before[i] - '0');
            ArraySetElement(const_cast<RValue*>(&array.raw()), &element, nullptr, static_cast<int32_t>(i / 2));
        }
        ASSERT_EQ(shown(array), c.before);
        std::vector<Value> args{array};
        for (const Value& v : c.rest) args.push_back(v);
        const Value r = call(c.fn, args);
        EXPECT_EQ(shown(array), c.after);
        EXPECT_EQ(shown(r), c.result);
    }
}

TEST_F(ArrayBuiltins, CopyKeepsSlotsWithoutSource) {
    const Value dest = nums({9, 9, 9, 9, 9});
    call(F_array_copy, {dest, num(0), nums({1, 2, 3}), num(0), num(5)});
    EXPECT_EQ(shown(dest), "[1,2,3,9,9]");
    // Overlapping ranges inside one array move like memmove, either way.
    const Value left = nums({1, 2, 3, 4, 5});
    call(F_array_copy, {left, num(0), left, num(1), num(4)});
    EXPECT_EQ(shown(left), "[2,3,4,5,5]");
    const Value right = nums({1, 2, 3, 4, 5});
    call(F_array_copy, {right, num(1), right, num(0), num(4)});
    EXPECT_EQ(shown(right), "[1,1,2,3,4]");
    const Value grown = nums({1});
    call(F_array_copy, {grown, num(2), nums({7, 8}), num(0), num(2)});
    EXPECT_EQ(shown(grown), "[1,0,7,8]");
}

TEST_F(ArrayBuiltins, DeepEquality) {
    struct Case {
        const char* name;
        Value a, b;
        bool want;
    };
    const Case cases[] = {
        {"undefined pairs", array_of({Value()}), array_of({Value()}), true},
        {"within the epsilon", nums({0.1}), nums({0.100001}), true},
        {"outside the epsilon", nums({0.1}), nums({0.2}), false},
        {"different lengths", nums({1}), nums({1, 2}), false},
        {"nested", array_of({nums({1, 2}), str("a")}), array_of({nums({1, 2}), str("a")}), true},
        {"nested differ", array_of({nums({1, 2})}), array_of({nums({1, 3})}), false},
        {"text against number", array_of({str("a")}), nums({1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value r = call(F_array_equals, {c.a, c.b});
        ASSERT_EQ(r.kind(), static_cast<uint32_t>(VALUE_BOOL));
        EXPECT_EQ(r.raw().real, c.want ? 1.0 : 0.0);
    }
    // An array holding itself ends the walk.
    const Value self = nums({1});
    ArraySetElement(const_cast<RValue*>(&self.raw()), &self.raw(), nullptr, 1);
    const Value other = nums({1});
    ArraySetElement(const_cast<RValue*>(&other.raw()), &other.raw(), nullptr, 1);
    EXPECT_EQ(call(F_array_equals, {self, other}).raw().real, 1.0);
    FreeValue(&self.raw().arr->elements[1]);  // break the cycle for the collector
    FreeValue(&other.raw().arr->elements[1]);
}

void by_difference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(args[0].real - args[1].real);
}

TEST_F(ArrayBuiltins, SortWithMethodComparator) {
    Value method;
    NewScriptRefValue(method.out());
    static_cast<CScriptRef*>(method.raw().obj)->builtin = by_difference;
    const Value a = nums({5, 3, 9, 1});
    call(F_array_sort, {a, method});
    EXPECT_EQ(shown(a), "[1,3,5,9]");
}

TEST_F(ArrayBuiltins, Errors) {
    Value frozen = nums({1, 2});
    frozen.raw().arr->arrayFlags |= ARRAY_FLAG_IMMUTABLE;
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        const char* message;
    };
    const Case cases[] = {
        {"delete negative index", F_array_delete, {nums({1}), num(-1), num(1)}, "array_delete :: base index cannot be negative"},
        {"delete negative count", F_array_delete, {nums({1}), num(0), num(-1)}, "array_delete :: count delete cannot be negative"},
        {"delete not array", F_array_delete, {num(1), num(0), num(1)}, "array_delete :: argument 0 is not an array"},
        {"delete past length", F_array_delete, {nums({1, 2}), num(3), num(1)}, "array_delete :: index is not within the array bounds"},
        {"delete immutable", F_array_delete, {frozen, num(0), num(1)}, "Unable to resize an immutable array"},
        {"resize immutable", F_array_resize, {frozen, num(5)}, "Unable to resize an immutable array"},
        {"insert negative", F_array_insert, {nums({1}), num(-1), num(1)}, "array_insert :: base index cannot be negative"},
        {"insert immutable", F_array_insert, {frozen, num(0), num(1)}, "Unable to resize an immutable array"},
        {"sort immutable", F_array_sort, {frozen, Value::boolean(true)}, "Unable to resize an immutable array"},
        {"push not array", F_array_push, {num(1), num(2)}, "array_push :: argument 0 is not an array"},
        {"pop not array", F_array_pop, {str("a")}, "array_pop :: argument 0 is not an array"},
        {"copy count", F_array_copy, {nums({1}), num(0)}, "array_copy :: takes 5 arguments"},
        {"copy source", F_array_copy, {nums({1}), num(0), num(3), num(0), num(1)}, "array_copy :: argument 2 is not an array"},
        {"equals second", F_array_equals, {nums({1}), num(1)}, "array_equals :: argument 1 is not an array"},
        {"get kind", F_array_get, {str("a"), num(0)}, "array_get :: argument 0 is not an array 1(00000001)"},
        {"get range", F_array_get, {nums({1, 2}), num(2)}, "array_get :: Index [2] out of range [2]"},
        {"set negative", F_array_set, {nums({1, 2}), num(-1), num(0)}, "array_set :: variable Index [-1] out of range [2]"},
        {"set_post negative", F_array_set_post, {nums({1}), num(-4), num(0)}, "array_set_post :: variable Index [-4] out of range [1]"},
        {"get_2D inner", F_array_get_2D, {nums({1}), num(0), num(0)}, "array_get_2D :: first referenced entry is not an array"},
        {"get_2D range", F_array_get_2D, {array_of({nums({1})}), num(0), num(3)}, "array_get_2d :: variable Index [3] out of range [1]"},
        {"set_2D count", F_array_set_2D, {nums({1}), num(0), num(0)}, "array_set_2d :: takes 4 arguments"},
        {"set_2D_pre inner", F_array_set_2D_pre, {nums({1}), num(0), num(0), num(1)}, "array_set_2D_pre :: first referenced entry is not an array"},
        {"set write immutable", F_array_set, {frozen, num(0), num(5)}, "Unable to write to immutable array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.fn, c.args), c.message);
    }
    EXPECT_EQ(shown(frozen), "[1,2]");
}

TEST_F(ArrayBuiltins, TwoDimensionalForms) {
    const Value grid = array_of({nums({1, 2}), nums({3})});
    EXPECT_EQ(call(F_array_get_2D, {grid, num(1), num(0)}).as_real(), 3.0);
    call(F_array_set_2D, {grid, num(1), num(2), num(8)});
    EXPECT_EQ(shown(grid), "[[1,2],[3,0,8]]");
    EXPECT_EQ(call(F_array_set_2D_post, {grid, num(0), num(0), num(6)}).as_real(), 1.0);
    EXPECT_EQ(call(F_array_set_2D_pre, {grid, num(0), num(1), num(5)}).as_real(), 5.0);
    EXPECT_EQ(shown(grid), "[[6,5],[3,0,8]]");
}

}  // namespace
