// The maths built-ins: rounding rules, snapping to zero, the geometry
// conventions (y grows downwards), the epsilon and the random generator.
#include "engine/Files/Function/Function_Math.h"

#include "engine/Files/Function/MathTestSupport.h"
#include "engine/Files/Support/Support_Services.h"
#include "support/engine_test.h"

#include <cmath>
#include <limits>

using namespace math_test;

namespace {

constexpr double PI = 3.141592653589793;
const double NaN = std::numeric_limits<double>::quiet_NaN();

class MathBuiltins : public EngineTest {
protected:
    void TearDown() override {
        MathEpsilon = 1e-05;
        EngineTest::TearDown();
    }
};

struct RealCase {
    const char* name;
    TRoutine fn;
    std::vector<double> args;
    double want;
};

TEST_F(MathBuiltins, RealResults) {
    const RealCase cases[] = {
        {"round half to even 0.5", F_round, {0.5}, 0},
        {"round half to even 1.5", F_round, {1.5}, 2},
        {"round half to even -2.5", F_round, {-2.5}, -2},
        {"round NaN", F_round, {NaN}, 0},
        {"round past 64 bits", F_round, {1e300}, 0},
        {"sign NaN", F_sign, {NaN}, -1},
        {"sign minus zero", F_sign, {-0.0}, 0},
        {"frac keeps sign", F_frac, {-2.25}, -0.25},
        {"sin pi snaps", F_sin, {PI}, 0},
        {"cos half pi snaps", F_cos, {PI / 2}, 0},
        {"dsin 180 snaps", F_dsin, {180}, 0},
        {"arccos just over 1", F_arccos, {1.000005}, 0},
        {"darcsin 1", F_darcsin, {1}, 90},
        {"logn", F_logn, {2, 8}, 3},
        {"clamp min above max", F_clamp, {5, 10, 0}, 0},
        {"lerp not clamped", F_lerp, {0, 10, 1.5}, 15},
        {"median upper middle", F_median, {4, 1, 3, 2}, 3},
        {"median NaN sorts last", F_median, {NaN, 1, 2}, 2},
        {"mean no argument", F_mean, {}, 0},
        {"point_direction down", F_point_direction, {0, 0, 0, 10}, 270},
        {"point_direction right", F_point_direction, {0, 0, 10, 0}, 0},
        {"point_direction up", F_point_direction, {0, 0, 0, -10}, 90},
        {"point_direction left", F_point_direction, {0, 0, -10, 0}, 180},
        {"point_direction same point", F_point_direction, {3, 3, 3, 3}, 0},
        {"point_distance", F_point_distance, {1, 1, 4, 5}, 5},
        {"angle_difference 10 350", F_angle_difference, {10, 350}, 20},
        {"angle_difference 350 10", F_angle_difference, {350, 10}, -20},
        {"lengthdir_x snaps up", F_lengthdir_x, {3.00005, 0}, 3},
        {"lengthdir_x snaps negative", F_lengthdir_x, {-3.00005, 0}, -3},
        {"lengthdir_y points up", F_lengthdir_y, {10, 90}, -10},
        {"dot_product_normalised", F_dot_product_normalised, {2, 0, 0, 5}, 0},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Value> args;
        for (double d : c.args) args.push_back(num(d));
        const Value r = call(c.fn, args);
        ASSERT_TRUE(r.is_real());
        EXPECT_DOUBLE_EQ(r.as_real(), c.want);
    }
    // 2.99995 is not within the snap distance of a whole number.
    EXPECT_FLOAT_EQ(static_cast<float>(call(F_lengthdir_x, {num(2.99995), num(0)}).as_real()), 2.99995f);
}

TEST_F(MathBuiltins, DomainErrorsRaiseAndLeaveZero) {
    struct Case {
        const char* name;
        TRoutine fn;
        double arg;
        const char* message;
    };
    const Case cases[] = {
        {"sqrt negative", F_sqrt, -1, "Cannot apply sqrt to negative number."},
        {"sqrt NaN", F_sqrt, NaN, "Cannot apply sqrt to NaN"},
        {"arccos 1.1", F_arccos, 1.1, "Error in function arccos()."},
        {"arcsin -1.1", F_arcsin, -1.1, "Error in function arcsin()."},
        {"darccos shares the message", F_darccos, 2, "Error in function arccos()."},
        {"darcsin shares the message", F_darcsin, 2, "Error in function arcsin()."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.fn, {num(c.arg)}), c.message);
        SetErrorReportsSuppressed(true);
        EXPECT_EQ(call(c.fn, {num(c.arg)}).as_real(), 0.0);
        SetErrorReportsSuppressed(false);
    }
    // Outside their domains the logarithms pass the C library's answer through.
    EXPECT_TRUE(std::isnan(call(F_ln, {num(-1)}).as_real()));
}

TEST_F(MathBuiltins, MinMaxKeepTheWinningArgumentsKind) {
    const Value m = call(F_max, {str("10"), num(5)});
    ASSERT_TRUE(m.is_string());
    EXPECT_EQ(m.as_string(), "10");
    // Ties keep the earliest argument.
    EXPECT_TRUE(call(F_min, {num(1), str("1")}).is_real());
    EXPECT_TRUE(call(F_max, {}).is_real());
    EXPECT_EQ(call(F_max, {}).as_real(), 0.0);
}

TEST_F(MathBuiltins, EpsilonSetterAcceptsOnlyZeroToBelowOne) {
    const double rejected[] = {1.0, -0.1, NaN};
    for (double x : rejected) {
        call(F_math_set_epsilon, {num(x)});
        EXPECT_EQ(call(F_math_get_epsilon).as_real(), 1e-05);
    }
    call(F_math_set_epsilon, {num(0)});
    EXPECT_EQ(call(F_math_get_epsilon).as_real(), 1e-11);
    call(F_math_set_epsilon, {num(0.5)});
    EXPECT_EQ(call(F_math_get_epsilon).as_real(), 0.5);
}

TEST_F(MathBuiltins, ComparisonUsesTheEpsilon) {
    const RValue a = MakeReal(0.1);
    const RValue b = MakeReal(0.100001);
    EXPECT_EQ(CompareValues(&a, &b, MathEpsilon, false), 0);
    call(F_math_set_epsilon, {num(1e-9)});
    EXPECT_EQ(CompareValues(&a, &b, MathEpsilon, false), -1);
}

// What a script sees drawing from a seeded generator.
std::vector<std::string> draw_sequence(uint32_t seed) {
    call(F_random_set_seed, {num(seed)});
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        seen.push_back(std::to_string(call(F_random, {num(100)}).as_real()));
        seen.push_back(std::to_string(call(F_irandom, {num(1000)}).as_real()));
        seen.push_back(std::string(call(F_choose, {str("a"), str("b"), str("c")}).as_string()));
    }
    return seen;
}

TEST_F(MathBuiltins, SeededSequencesRepeat) {
    const auto first = draw_sequence(1234);
    EXPECT_EQ(draw_sequence(1234), first);
    EXPECT_NE(draw_sequence(1235), first);
    EXPECT_EQ(call(F_random_get_seed).as_real(), 1235.0);
    const double seed = call(F_randomize).as_real();
    EXPECT_EQ(call(F_random_get_seed).as_real(), seed);
}

TEST_F(MathBuiltins, RandomRanges) {
    call(F_random_set_seed, {num(7)});
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(call(F_irandom, {num(0)}).as_real(), 0.0);
        const double neg = call(F_irandom, {num(-3)}).as_real();
        EXPECT_TRUE(neg >= -3 && neg <= 0) << neg;
        const double r = call(F_irandom_range, {num(5), num(2)}).as_real();
        EXPECT_TRUE(r >= 2 && r <= 5) << r;
        sawLow = sawLow || r == 2;
        sawHigh = sawHigh || r == 5;
        const double x = call(F_random, {num(1)}).as_real();
        EXPECT_TRUE(x >= 0 && x < 1) << x;
        const double rr = call(F_random_range, {num(10), num(-10)}).as_real();
        EXPECT_TRUE(rr >= -10 && rr < 10) << rr;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // The ends of the 64-bit range do not overflow.
    IRandomRangeDirect(INT64_MIN, INT64_MAX);
    EXPECT_GE(IRandomDirect(INT64_MAX), 0);
    EXPECT_LE(IRandomDirect(INT64_MIN), 0);
    EXPECT_EQ(call(F_choose).as_real(), 0.0);
}

}  // namespace
