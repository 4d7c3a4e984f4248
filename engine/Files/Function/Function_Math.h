#pragma once
// The maths, random, array and type built-ins (handlers named F_<built-in
// name>), the comparison epsilon and the direct entries compiled scripts
// call instead of the table.
//
// [SECTION] Registration
// [SECTION] Epsilon
// [SECTION] Random generator
// [SECTION] Direct entries
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// [SECTION] Registration
void RegisterMathBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// [SECTION] Epsilon
// Two reals compare equal when they differ by less than this.
extern double MathEpsilon;
// -1 when a orders before b, 0 equal, 1 after, -2 when the pair cannot be
// ordered (undefined against a number). Numbers are equal within epsilon.
// With raise off only unset operands raise an error.
int32_t CompareValues(const RValue* a, const RValue* b, double epsilon, bool raise);

// [SECTION] Random generator
// WELL512; the state starts as if seeded with 0.
uint32_t RandomNext();
// 0 .. |n| - 1; n must not be 0.
int32_t RandomBelow(int32_t n);
// RandomNext() * 2^-32, times x unless x is exactly 1: [0, x).
double RandomReal(double x);
void SeedRandom(uint32_t seed);
uint32_t RandomGetSeed();
// The 16 state words, the index and the seed, for the rollback sessions.
struct RandomState {
    uint32_t words[16];
    uint32_t index;
    uint32_t seed;
};
void SaveRandomState(RandomState* out);
void RestoreRandomState(const RandomState& state);

// [SECTION] Direct entries
double AbsDirect(double x);
double CosDirect(double x);
double SignDirect(double x);
void MinDirect(RValue* result, int32_t count, const RValue* values);
void MaxDirect(RValue* result, int32_t count, const RValue* values);
double RandomDirect(double x);
int64_t IRandomDirect(int64_t n);
int64_t IRandomRangeDirect(int64_t a, int64_t b);
double PointDirectionDirect(double x1, double y1, double x2, double y2);
double DegreesToRadians(double x);

// [SECTION] Built-ins
#define MATH_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

MATH_BUILTIN(abs);
MATH_BUILTIN(round);
MATH_BUILTIN(floor);
MATH_BUILTIN(ceil);
MATH_BUILTIN(frac);
MATH_BUILTIN(sign);
MATH_BUILTIN(sqr);
MATH_BUILTIN(sqrt);
MATH_BUILTIN(exp);
MATH_BUILTIN(ln);
MATH_BUILTIN(log10);
MATH_BUILTIN(log2);
MATH_BUILTIN(logn);
MATH_BUILTIN(power);
MATH_BUILTIN(clamp);
MATH_BUILTIN(lerp);
MATH_BUILTIN(min);
MATH_BUILTIN(max);
MATH_BUILTIN(mean);
MATH_BUILTIN(median);
MATH_BUILTIN(sin);
MATH_BUILTIN(cos);
MATH_BUILTIN(tan);
MATH_BUILTIN(arcsin);
MATH_BUILTIN(arccos);
MATH_BUILTIN(arctan);
MATH_BUILTIN(arctan2);
MATH_BUILTIN(dsin);
MATH_BUILTIN(dcos);
MATH_BUILTIN(dtan);
MATH_BUILTIN(darcsin);
MATH_BUILTIN(darccos);
MATH_BUILTIN(darctan);
MATH_BUILTIN(darctan2);
MATH_BUILTIN(degtorad);
MATH_BUILTIN(radtodeg);
MATH_BUILTIN(point_distance);
MATH_BUILTIN(point_distance_3d);
MATH_BUILTIN(point_direction);
MATH_BUILTIN(lengthdir_x);
MATH_BUILTIN(lengthdir_y);
MATH_BUILTIN(angle_difference);
MATH_BUILTIN(dot_product);
MATH_BUILTIN(dot_product_3d);
MATH_BUILTIN(dot_product_normalised);
MATH_BUILTIN(dot_product_3d_normalised);
MATH_BUILTIN(math_get_epsilon);
MATH_BUILTIN(math_set_epsilon);
MATH_BUILTIN(random);
MATH_BUILTIN(random_range);
MATH_BUILTIN(irandom);
MATH_BUILTIN(irandom_range);
MATH_BUILTIN(choose);
MATH_BUILTIN(random_set_seed);
MATH_BUILTIN(random_get_seed);
MATH_BUILTIN(randomize);

#undef MATH_BUILTIN
