// General conversions and argument checks: every kind through every
// conversion, both with error reports suppressed (the fallback comes back
// and the error-happened flag tells) and raised (the exact message).
#include "engine/Files/Code/Code_ValueConvert.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Services/Services_Script.h"

#include "support/engine_test.h"
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace value_test;

int g_target;
const uint64_t TARGET = reinterpret_cast<uintptr_t>(&g_target);

template <class T>
struct Case {
    const char* name;
    Value value;
    T want;
    const char* message;  // null: no error
};

void expect_result(double got, double want) {
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << got;
    else
        EXPECT_EQ(got, want);
}
template <class T>
void expect_result(T got, T want) {
    EXPECT_EQ(got, want);
}
void expect_result(const char* got, const char* want) { EXPECT_STREQ(got, want); }

class ConvertTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetCurrentBuiltinName("test_builtin");
    }

    template <class T, class F>
    void check(const std::vector<Case<T>>& cases, F convert) {
        for (const Case<T>& c : cases) {
            SCOPED_TRACE(c.name);
            SetErrorReportsSuppressed(true);
            SetErrorHappenedFlag(false);
            expect_result(convert(c.value.raw()), c.want);
            EXPECT_EQ(ErrorHappenedFlag(), c.message != nullptr);

            SetErrorReportsSuppressed(false);
            EXPECT_EQ(raised_message([&] { (void)convert(c.value.raw()); }), c.message != nullptr ? c.message : "");
        }
    }
};

// Argument checks see the value as argument 2, so the index in the message is checked too.
template <class F>
auto as_arg(F check) {
    return [check](const RValue& v) {
        const RValue args[2] = {MakeUndefined(), v};
        return check(args, 1);
    };
}

TEST_F(ConvertTest, ValueToBool) {
    check<bool>(
        {
            {"number above half", Value::real(0.6), true, nullptr},
            {"number half", Value::real(0.5), false, nullptr},
            {"bool", Value::boolean(true), true, nullptr},
            {"text TRUE", Value::string("TRUE"), true, nullptr},
            {"text False", Value::string("False"), false, nullptr},
            {"text 0.6", Value::string("0.6"), true, nullptr},
            {"text 0.5", Value::string("0.5"), false, nullptr},
            {"text with spaces", Value::string("  1"), true, nullptr},
            {"text yes", Value::string("yes"), false, "unable to convert string \"yes\" to bool"},
            {"absent text", absent_string(), false, nullptr},
            {"array", array_of({}), false, "bool argument is array"},
            {"ptr", ptr(&g_target), true, nullptr},
            {"null ptr", ptr(nullptr), false, nullptr},
            {"undefined", Value(), false, nullptr},
            {"struct", new_struct(), true, nullptr},
            {"int32 positive", Value::int32(1), true, nullptr},
            {"int32 negative", Value::int32(-1), false, nullptr},
            {"int64", Value::int64(int64_t{1} << 40), true, nullptr},
            {"unset", Value::unset(), false, "bool argument is unset"},
            {"vec3", kind_only(VALUE_VEC3), false, "bool argument incorrect type 4"},
            {"null", Value::null(), false, "bool argument incorrect type 12"},
        },
        ValueToBool);
}

TEST_F(ConvertTest, ValueToReal) {
    check<double>(
        {
            {"number", Value::real(2.5), 2.5, nullptr},
            {"bool", Value::boolean(true), 1.0, nullptr},
            {"text", Value::string("2.25"), 2.25, nullptr},
            {"leading spaces", Value::string("  5"), 5.0, nullptr},
            {"trailing junk", Value::string("12abc"), 12.0, nullptr},
            {"hex text", Value::string("0x1F"), 31.0, nullptr},
            {"not a number", Value::string("abc"), 0.0, "unable to convert string \"abc\" to number"},
            {"empty text", Value::string(""), 0.0, "unable to convert string \"\" to number"},
            {"absent text", absent_string(), 0.0, nullptr},
            {"array", array_of({}), 0.0, "REAL argument incorrect type array"},
            {"ptr", ptr(&g_target), 0.0, "REAL argument incorrect type ptr"},
            {"undefined", Value(), 0.0, "REAL argument incorrect type undefined"},
            {"int32", Value::int32(-7), -7.0, nullptr},
            {"int64", Value::int64(int64_t{1} << 40), 1099511627776.0, nullptr},
            {"unset", Value::unset(), 0.0, "REAL argument is unset"},
            {"vec3", kind_only(VALUE_VEC3), 0.0, "REAL argument incorrect type vec3"},
            {"null", Value::null(), 0.0, "REAL argument incorrect type null"},
        },
        ValueToReal);
}

TEST_F(ConvertTest, ValueToInt32) {
    check<int32_t>(
        {
            {"fraction", Value::real(3.9), 3, nullptr},
            {"negative fraction", Value::real(-3.9), -3, nullptr},
            {"2^32 + 5", Value::real(4294967301.0), INT32_MIN, nullptr},
            {"NaN", Value::real(std::nan("")), INT32_MIN, nullptr},
            {"bool", Value::boolean(true), 1, nullptr},
            {"trailing junk", Value::string("12abc"), 12, nullptr},
            {"signed with spaces", Value::string("  -5"), -5, nullptr},
            {"hex read as decimal", Value::string("0x1F"), 0, nullptr},
            {"too big saturates", Value::string("99999999999"), INT32_MAX, nullptr},
            {"not a number", Value::string("abc"), 0, "unable to convert string \"abc\" to integer"},
            {"absent text", absent_string(), 0, nullptr},
            {"array", array_of({}), 0, "I32 argument is array"},
            {"ptr low bits", ptr(reinterpret_cast<void*>(uintptr_t{0x100000005})), 5, nullptr},
            {"undefined", Value(), 0, "I32 argument is undefined"},
            {"int32", Value::int32(-9), -9, nullptr},
            {"int64 low bits", Value::int64((int64_t{1} << 32) + 9), 9, nullptr},
            {"unset", Value::unset(), 0, "I32 argument is unset"},
            {"vec3", kind_only(VALUE_VEC3), 0, "I32 argument incorrect type 4"},
        },
        ValueToInt32);
}

TEST_F(ConvertTest, ValueToInt64) {
    check<int64_t>(
        {
            {"1e18", Value::real(1e18), 1000000000000000000, nullptr},
            {"negative fraction", Value::real(-2.5), -2, nullptr},
            {"beyond range", Value::real(1e20), INT64_MIN, nullptr},
            {"trailing junk", Value::string("12abc"), 12, nullptr},
            {"not a number", Value::string("abc"), 0, "unable to convert string \"abc\" to int64"},
            {"absent text", absent_string(), 0, nullptr},
            {"array", array_of({}), 0, "INT64 argument is array"},
            {"ptr", ptr(&g_target), static_cast<int64_t>(TARGET), nullptr},
            {"undefined", Value(), 0, "I64 argument is undefined"},
            {"int32 sign-extended", Value::int32(-3), -3, nullptr},
            {"int64", Value::int64(INT64_MAX), INT64_MAX, nullptr},
            {"unset", Value::unset(), 0, "I64 argument is unset"},
            {"null", Value::null(), 0, "I64 argument incorrect type 12"},
        },
        ValueToInt64);
}

TEST_F(ConvertTest, ValueToPtr) {
    const Value s = new_struct();
    check<uint64_t>(
        {
            {"number", Value::real(4096.7), 4096, nullptr},
            {"hex text", Value::string("1F"), 0x1F, nullptr},
            {"hex text with prefix", Value::string("0x1F"), 0x1F, nullptr},
            {"nothing read is no error", Value::string("zz"), 0, nullptr},
            {"absent text", absent_string(), 0, nullptr},
            {"array", array_of({}), 0, "PTR argument is array"},
            {"ptr", ptr(&g_target), TARGET, nullptr},
            {"undefined", Value(), 0, "PTR argument is undefined"},
            {"struct", s, reinterpret_cast<uintptr_t>(s.raw().obj), nullptr},
            {"int32 sign-extended", Value::int32(-1), UINT64_MAX, nullptr},
            {"int64", Value::int64(77), 77, nullptr},
            {"unset", Value::unset(), 0, "PTR argument is unset"},
            {"vec3", kind_only(VALUE_VEC3), 0, "PTR argument incorrect type 4"},
        },
        [](const RValue& v) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ValueToPtr(v))); });
}

TEST_F(ConvertTest, StructsConvertThroughToNumber) {
    const Value s = new_struct();
    const double n = ToNumber(s.raw());
    expect_result(ValueToReal(s.raw()), n);
    EXPECT_EQ(ValueToInt32(s.raw()), TruncateToInt32(n));
    EXPECT_EQ(ValueToInt64(s.raw()), TruncateToInt64(n));
}

TEST_F(ConvertTest, TextsParseWithAPointWhateverTheLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* const comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* used = nullptr;
    for (const char* name : comma_locales)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            used = name;
            break;
        }
    if (used == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(ValueToReal(Value::string("2.5").raw()), 2.5);
    EXPECT_EQ(ValueToReal(Value::string("2,5").raw()), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(ConvertTest, ArgBool) {
    check<bool>(
        {
            {"number above half", Value::real(0.6), true, nullptr},
            {"number below half", Value::real(0.4), false, nullptr},
            {"bool false", Value::boolean(false), false, nullptr},
            {"bool", Value::boolean(true), true, nullptr},
            {"int32", Value::int32(1), true, nullptr},
            {"int64 zero", Value::int64(0), false, nullptr},
            {"ptr", ptr(&g_target), true, nullptr},
            {"struct", new_struct(), true, nullptr},
            {"undefined", Value(), false, nullptr},
            {"string", Value::string("true"), false,
             "test_builtin argument 2 incorrect type (string) expecting a Boolean (ZBGB)"},
            {"array", array_of({}), false, "test_builtin argument 2 incorrect type (array) expecting a Boolean (ZBGB)"},
            {"unset", Value::unset(), false, "test_builtin argument 2 incorrect type (unknown) expecting a Boolean (ZBGB)"},
        },
        as_arg(ArgBool));
    RValue nan_bool = MakeBool(true);
    nan_bool.real = std::nan("");
    const RValue args[1] = {nan_bool};
    EXPECT_TRUE(ArgBool(args, 0));
}

TEST_F(ConvertTest, ArgRealAndArgFloat) {
    check<double>(
        {
            {"number", Value::real(2.5), 2.5, nullptr},
            {"bool", Value::boolean(true), 1.0, nullptr},
            {"int32", Value::int32(-3), -3.0, nullptr},
            {"int64", Value::int64(int64_t{1} << 40), 1099511627776.0, nullptr},
            {"undefined", Value(), 0.0, "test_builtin argument 2 incorrect type (undefined) expecting a Number (ZBGR)"},
            {"ptr", ptr(&g_target), 0.0, "test_builtin argument 2 incorrect type (ptr) expecting a Number (ZBGR)"},
            {"array", array_of({}), 0.0, "test_builtin argument 2 incorrect type (array) expecting a Number (ZBGR)"},
        },
        as_arg(ArgReal));
    check<float>(
        {
            {"number", Value::real(2.5), 2.5f, nullptr},
            {"narrowed", Value::real(1e40), INFINITY, nullptr},
            {"int32", Value::int32(7), 7.0f, nullptr},
            {"array", array_of({}), 0.0f, "test_builtin argument 2 incorrect type (array) expecting a Number (ZBGF)"},
        },
        as_arg(ArgFloat));
}

TEST_F(ConvertTest, ArgIntegers) {
    check<int32_t>(
        {
            {"2^32 + 5 keeps its low bits", Value::real(4294967301.0), 5, nullptr},
            {"negative fraction", Value::real(-1.5), -1, nullptr},
            {"bool", Value::boolean(true), 1, nullptr},
            {"int32", Value::int32(-9), -9, nullptr},
            {"int64 low bits", Value::int64((int64_t{1} << 32) + 7), 7, nullptr},
            {"array", array_of({}), 0, "test_builtin argument 2 incorrect type (array) expecting a Number (ZBGI32)"},
            {"undefined", Value(), 0, "test_builtin argument 2 incorrect type (undefined) expecting a Number (ZBGI32)"},
        },
        as_arg(ArgInt32));
    check<uint32_t>(
        {
            {"minus one", Value::real(-1.0), 0xFFFFFFFFu, nullptr},
            {"negative fraction", Value::real(-1.5), 0xFFFFFFFFu, nullptr},
            {"negative beyond int32", Value::real(-3e9), 0x80000000u, nullptr},
            {"largest", Value::real(4294967295.0), 0xFFFFFFFFu, nullptr},
            {"2^32 + 5", Value::real(4294967301.0), 5u, nullptr},
            {"int32 negative", Value::int32(-2), 0xFFFFFFFEu, nullptr},
            {"ptr", ptr(&g_target), 0u, "test_builtin argument 2 incorrect type (ptr) expecting a Number (ZBGU32)"},
        },
        as_arg(ArgUInt32));
    check<int64_t>(
        {
            {"1e18", Value::real(1e18), 1000000000000000000, nullptr},
            {"negative fraction", Value::real(-2.7), -2, nullptr},
            {"int32 sign-extended", Value::int32(-3), -3, nullptr},
            {"int64", Value::int64(INT64_MIN), INT64_MIN, nullptr},
            {"array", array_of({}), 0, "test_builtin argument 2 incorrect type (array) expecting a Number"},
        },
        as_arg(ArgInt64));
    check<int64_t>(
        {
            {"number", Value::real(12.9), 12, nullptr},
            {"ptr", ptr(&g_target), static_cast<int64_t>(TARGET), nullptr},
            {"int64", Value::int64(-5), -5, nullptr},
            {"int32 sign-extended", Value::int32(-1), -1, nullptr},
            {"bool", Value::boolean(true), -1, "test_builtin argument 2 incorrect type (bool) expecting a Number or Pointer"},
            {"undefined", Value(), -1, "test_builtin argument 2 incorrect type (undefined) expecting a Number or Pointer"},
        },
        as_arg(ArgNumberOrPtr));
}

// Which texts the numeric checks take to the object layer's conversion:
// digit first, and for ArgFloat also a minus sign followed by a digit.
TEST_F(ConvertTest, NumericChecksOnTexts) {
    struct TextCase {
        const char* text;
        bool digit_first;
        bool float_takes;
    };
    const TextCase cases[] = {
        {"5", true, true},   {"12abc", true, true}, {"-5", false, true}, {"-", false, false},
        {"-x", false, false}, {" 5", false, false}, {".5", false, false}, {"abc", false, false},
        {"", false, false},
    };
    SetErrorReportsSuppressed(true);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v = Value::string(c.text);
        const RValue args[1] = {v.raw()};
        const auto refused = [](auto check) {
            SetErrorHappenedFlag(false);
            check();
            return ErrorHappenedFlag();
        };
        EXPECT_EQ(refused([&] { ArgReal(args, 0); }), !c.digit_first);
        EXPECT_EQ(refused([&] { ArgInt32(args, 0); }), !c.digit_first);
        EXPECT_EQ(refused([&] { ArgUInt32(args, 0); }), !c.digit_first);
        EXPECT_EQ(refused([&] { ArgInt64(args, 0); }), !c.digit_first);
        EXPECT_EQ(refused([&] { ArgFloat(args, 0); }), !c.float_takes);
    }
}

TEST_F(ConvertTest, ArgPtrAndArgString) {
    check<uint64_t>(
        {
            {"ptr", ptr(&g_target), TARGET, nullptr},
            {"number", Value::real(5), 0, "test_builtin argument 2 incorrect type (number) expecting a Pointer"},
        },
        [](const RValue& v) {
            const RValue args[2] = {MakeUndefined(), v};
            return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ArgPtr(args, 1)));
        });
    check<const char*>(
        {
            {"string", Value::string("hi"), "hi", nullptr},
            {"absent text", absent_string(), "", nullptr},
            {"int32", Value::int32(5), "5", nullptr},
            {"number", Value::real(2.5), "2.50", nullptr},
            {"whole number", Value::real(-3), "-3", nullptr},
            {"bool", Value::boolean(true), "1", nullptr},
            {"int64", Value::int64(INT64_MIN), "-9223372036854775808", nullptr},
            {"array", array_of({Value::real(1)}), "",
             "test_builtin argument 2 incorrect type (array) expecting a String (ZBGS)"},
            {"undefined", Value(), "", "test_builtin argument 2 incorrect type (undefined) expecting a String (ZBGS)"},
            {"ptr", ptr(&g_target), "", "test_builtin argument 2 incorrect type (ptr) expecting a String (ZBGS)"},
        },
        as_arg(ArgString));
}

TEST_F(ConvertTest, BuiltinNameIsNeverNull) {
    SetCurrentBuiltinName(nullptr);
    const RValue args[1] = {MakeUndefined()};
    EXPECT_EQ(raised_message([&] { ArgPtr(args, 0); }), " argument 1 incorrect type (undefined) expecting a Pointer");
}

}  // namespace
