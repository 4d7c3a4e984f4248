// Rounding, powers, trigonometry, geometry and the epsilon built-ins.
//
// [SECTION] Helpers
// [SECTION] Rounding and arithmetic
// [SECTION] Trigonometry
// [SECTION] Geometry
// [SECTION] Epsilon
// [SECTION] Registration

#include "engine/Files/Function/Function_Math.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <cmath>
#include <cstdlib>

double MathEpsilon = 1e-05;

namespace {

// [SECTION] Helpers
constexpr double PI = 3.141592653589793;
constexpr float PI_F = 3.1415927f;

void set_real(RValue& result, double d) { result = MakeReal(d); }

// Results this close to zero are exactly zero, so sin(pi) compares equal to 0.
double snap(double r) { return MathEpsilon > std::fabs(r) ? 0.0 : r; }

// The whole-number snap of the length-direction pair: 3.00005 becomes 3.
float snap_whole(float v) {
    float whole = 0.0f;
    const float part = std::modf(v, &whole);
    return std::fabs(part) < 0.0001f ? whole : v;
}

bool outside_unit_range(double x) { return x < -1.0 - MathEpsilon || x > 1.0 + MathEpsilon; }

// The clamped, snapped arc sine or cosine, or false after the error.
bool arc(const RValue* args, bool cosine, double* out) {
    double x = ArgReal(args, 0);
    if (outside_unit_range(x)) {
        ReportRuntimeErrorText(cosine ? "Error in function arccos()." : "Error in function arcsin().");
        return false;
    }
    x = std::fmin(1.0, std::fmax(-1.0, x));
    *out = cosine ? std::acos(x) : std::asin(x);
    return true;
}

int compare_reals(const void* pa, const void* pb) {
    const double d = *static_cast<const double*>(pa) - *static_cast<const double*>(pb);
    if (d < 0) return -1;
    return d == 0 ? 0 : 1;  // NaN sorts as greater
}

float float_length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

// [SECTION] Rounding and arithmetic
double AbsDirect(double x) { return std::fabs(x); }
double SignDirect(double x) {
    if (x > 0) return 1.0;
    return x == 0 ? 0.0 : -1.0;
}
double DegreesToRadians(double x) { return x * PI / 180.0; }

void F_abs(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, AbsDirect(ArgReal(args, 0))); }

void F_round(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0);
    // llrint has no answer for NaN, infinities and values past 64 bits.
    const bool inRange = x >= -9223372036854775808.0 && x < 9223372036854775808.0;
    set_real(result, inRange ? static_cast<double>(std::llrint(x)) : 0.0);
}

void F_floor(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, std::floor(ArgReal(args, 0))); }
void F_ceil(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, std::ceil(ArgReal(args, 0))); }

void F_frac(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double whole = 0.0;
    set_real(result, std::modf(ArgReal(args, 0), &whole));
}

void F_sign(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, SignDirect(ArgReal(args, 0))); }

void F_sqr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0);
    set_real(result, x * x);
}

void F_sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0);
    set_real(result, 0.0);
    if (std::isnan(x)) return ReportRuntimeErrorText("Cannot apply sqrt to NaN");
    if (x < 0) return ReportRuntimeErrorText("Cannot apply sqrt to negative number.");
    set_real(result, std::sqrt(x));
}

void F_exp(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, std::exp(ArgReal(args, 0))); }
void F_ln(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, std::log(ArgReal(args, 0))); }
void F_log10(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, std::log10(ArgReal(args, 0))); }
void F_log2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, std::log(ArgReal(args, 0)) / std::log(2.0));
}
void F_logn(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double n = ArgReal(args, 0);
    set_real(result, std::log(ArgReal(args, 1)) / std::log(n));
}
void F_power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0);
    set_real(result, std::pow(x, ArgReal(args, 1)));
}

void F_clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double val = ArgReal(args, 0);
    const double lo = ArgReal(args, 1);
    const double hi = ArgReal(args, 2);
    const double atLeast = val > lo ? val : lo;
    set_real(result, hi < atLeast ? hi : atLeast);
}

void F_lerp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = ArgReal(args, 0);
    const double b = ArgReal(args, 1);
    set_real(result, a + (b - a) * ArgReal(args, 2));
}

namespace {

// The earliest argument with the smallest (largest) real value, kind kept.
void pick_extreme(RValue* result, int32_t count, const RValue* values, bool largest) {
    if (count <= 0) {
        *result = MakeReal(0.0);
        return;
    }
    AssignValue(result, &values[0]);
    double best = ArgReal(values, 0);
    for (int32_t i = 1; i < count; ++i) {
        const double v = ArgReal(values, i);
        if (largest ? v > best : v < best) {
            AssignValue(result, &values[i]);
            best = v;
        }
    }
}

}  // namespace

void MinDirect(RValue* result, int32_t count, const RValue* values) { pick_extreme(result, count, values, false); }
void MaxDirect(RValue* result, int32_t count, const RValue* values) { pick_extreme(result, count, values, true); }

void F_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MinDirect(&result, argc, args); }
void F_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MaxDirect(&result, argc, args); }

void F_mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += ArgReal(args, i);
    set_real(result, argc > 0 ? sum / argc : 0.0);
}

void F_median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) return set_real(result, 0.0);
    double* values = static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(argc)));
    for (int i = 0; i < argc; ++i) values[i] = ArgReal(args, i);
    // qsort stays inside the block even though NaN makes the order inconsistent.
    std::qsort(values, static_cast<size_t>(argc), sizeof(double), compare_reals);
    const double m = values[argc / 2];
    std::free(values);
    set_real(result, m);
}

// [SECTION] Trigonometry
double CosDirect(double x) { return snap(std::cos(x)); }

void F_sin(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, snap(std::sin(ArgReal(args, 0)))); }
void F_cos(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, CosDirect(ArgReal(args, 0))); }
void F_tan(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, snap(std::tan(ArgReal(args, 0)))); }

void F_arcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double r = 0.0;
    set_real(result, arc(args, false, &r) ? snap(r) : 0.0);
}
void F_arccos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double r = 0.0;
    set_real(result, arc(args, true, &r) ? snap(r) : 0.0);
}
void F_arctan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, snap(std::atan(ArgReal(args, 0))));
}
void F_arctan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double y = ArgReal(args, 0);
    set_real(result, snap(std::atan2(y, ArgReal(args, 1))));
}

void F_dsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, snap(std::sin(DegreesToRadians(ArgReal(args, 0)))));
}
void F_dcos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, snap(std::cos(DegreesToRadians(ArgReal(args, 0)))));
}
void F_dtan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, snap(std::tan(DegreesToRadians(ArgReal(args, 0)))));
}
void F_darcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double r = 0.0;
    set_real(result, arc(args, false, &r) ? snap(r * 180.0 / PI) : 0.0);
}
void F_darccos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double r = 0.0;
    set_real(result, arc(args, true, &r) ? snap(r * 180.0 / PI) : 0.0);
}
void F_darctan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, snap(std::atan(ArgReal(args, 0)) * 180.0 / PI));
}
void F_darctan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double y = ArgReal(args, 0);
    set_real(result, snap(std::atan2(y, ArgReal(args, 1)) * 180.0 / PI));
}
void F_degtorad(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, DegreesToRadians(ArgReal(args, 0)));
}
void F_radtodeg(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, ArgReal(args, 0) * 180.0 / PI);
}

// [SECTION] Geometry
void F_point_distance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float dx = ArgFloat(args, 2) - ArgFloat(args, 0);
    const float dy = ArgFloat(args, 3) - ArgFloat(args, 1);
    set_real(result, float_length(dx, dy, 0.0f));
}

void F_point_distance_3d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float dx = ArgFloat(args, 3) - ArgFloat(args, 0);
    const float dy = ArgFloat(args, 4) - ArgFloat(args, 1);
    const float dz = ArgFloat(args, 5) - ArgFloat(args, 2);
    set_real(result, float_length(dx, dy, dz));
}

// Degrees counter-clockwise, with y growing downwards.
double PointDirectionDirect(double x1, double y1, double x2, double y2) {
    const float dx = static_cast<float>(x2) - static_cast<float>(x1);
    const float dy = static_cast<float>(y2) - static_cast<float>(y1);
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0;
        return dy < 0.0f ? 90.0 : 0.0;
    }
    const float r = std::atan2(dy, dx) * 180.0f / PI_F;
    return r <= 0.0f ? -r : 360.0f - r;
}

void F_point_direction(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = ArgFloat(args, 0);
    const float y1 = ArgFloat(args, 1);
    const float x2 = ArgFloat(args, 2);
    set_real(result, PointDirectionDirect(x1, y1, x2, ArgFloat(args, 3)));
}

void F_lengthdir_x(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float len = ArgFloat(args, 0);
    set_real(result, snap_whole(len * std::cos(ArgFloat(args, 1) * PI_F / 180.0f)));
}

void F_lengthdir_y(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float len = ArgFloat(args, 0);
    set_real(result, snap_whole(-len * std::sin(ArgFloat(args, 1) * PI_F / 180.0f)));
}

void F_angle_difference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float a = ArgFloat(args, 0);
    const float b = ArgFloat(args, 1);
    set_real(result, std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

void F_dot_product(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, ArgReal(args, 0) * ArgReal(args, 2) + ArgReal(args, 1) * ArgReal(args, 3));
}

void F_dot_product_3d(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    set_real(result, ArgReal(args, 0) * ArgReal(args, 3) + ArgReal(args, 1) * ArgReal(args, 4) +
                         ArgReal(args, 2) * ArgReal(args, 5));
}

void F_dot_product_normalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = ArgFloat(args, 0), y1 = ArgFloat(args, 1);
    const float x2 = ArgFloat(args, 2), y2 = ArgFloat(args, 3);
    set_real(result, (x1 * x2 + y1 * y2) / (float_length(x1, y1, 0.0f) * float_length(x2, y2, 0.0f)));
}

void F_dot_product_3d_normalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x1 = ArgFloat(args, 0), y1 = ArgFloat(args, 1), z1 = ArgFloat(args, 2);
    const float x2 = ArgFloat(args, 3), y2 = ArgFloat(args, 4), z2 = ArgFloat(args, 5);
    set_real(result,
             (x1 * x2 + y1 * y2 + z1 * z2) / (float_length(x1, y1, z1) * float_length(x2, y2, z2)));
}

// [SECTION] Epsilon
void F_math_get_epsilon(RValue& result, CInstance*, CInstance*, int, RValue*) { set_real(result, MathEpsilon); }

void F_math_set_epsilon(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double x = ArgReal(args, 0);
    if (x >= 0.0 && x < 1.0) MathEpsilon = x == 0.0 ? 1e-11 : x;
}

// [SECTION] Registration
void RegisterMathBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"abs", F_abs, 1}, {"round", F_round, 1}, {"floor", F_floor, 1}, {"ceil", F_ceil, 1},
        {"frac", F_frac, 1}, {"sign", F_sign, 1}, {"sqr", F_sqr, 1}, {"sqrt", F_sqrt, 1},
        {"exp", F_exp, 1}, {"ln", F_ln, 1}, {"log10", F_log10, 1}, {"log2", F_log2, 1},
        {"logn", F_logn, 2}, {"power", F_power, 2}, {"clamp", F_clamp, 3}, {"lerp", F_lerp, 3},
        {"min", F_min, -1}, {"max", F_max, -1}, {"mean", F_mean, -1}, {"median", F_median, -1},
        {"sin", F_sin, 1}, {"cos", F_cos, 1}, {"tan", F_tan, 1}, {"arcsin", F_arcsin, 1},
        {"arccos", F_arccos, 1}, {"arctan", F_arctan, 1}, {"arctan2", F_arctan2, 2},
        {"dsin", F_dsin, 1}, {"dcos", F_dcos, 1}, {"dtan", F_dtan, 1}, {"darcsin", F_darcsin, 1},
        {"darccos", F_darccos, 1}, {"darctan", F_darctan, 1}, {"darctan2", F_darctan2, 2},
        {"degtorad", F_degtorad, 1}, {"radtodeg", F_radtodeg, 1},
        {"point_distance", F_point_distance, 4}, {"point_distance_3d", F_point_distance_3d, 6},
        {"point_direction", F_point_direction, 4}, {"lengthdir_x", F_lengthdir_x, 2},
        {"lengthdir_y", F_lengthdir_y, 2}, {"angle_difference", F_angle_difference, 2},
        {"dot_product", F_dot_product, 4}, {"dot_product_3d", F_dot_product_3d, 6},
        {"dot_product_normalised", F_dot_product_normalised, 4},
        {"dot_product_normalized", F_dot_product_normalised, 4},
        {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6},
        {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6},
        {"math_get_epsilon", F_math_get_epsilon, 0}, {"math_set_epsilon", F_math_set_epsilon, 1},
        {"random", F_random, 1}, {"random_range", F_random_range, 2}, {"irandom", F_irandom, 1},
        {"irandom_range", F_irandom_range, 2}, {"choose", F_choose, -1},
        {"random_set_seed", F_random_set_seed, 1}, {"random_get_seed", F_random_get_seed, 0},
        {"randomize", F_randomize, 0}, {"randomise", F_randomize, 0},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea MATH_AREA(RegisterMathBuiltins);
