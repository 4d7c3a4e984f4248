// The engine's WELL512 generator and the random built-ins. Scripts rely on
// its exact sequences after a seed; nothing secret is drawn from it.

#include "engine/Files/Function/Function_Math.h"

#include "engine/Files/Code/Code_ValueConvert.h"

#include <cstdlib>
#include <ctime>

namespace {

RandomState g_state{};
bool g_started = false;

// Start-up state: as if seeded with 0, while the seed still reads 0.
RandomState& state() {
    if (!g_started) SeedRandom(0);
    return g_state;
}

// Non-negative 63-bit draw: low word first, high word second.
uint64_t draw63() {
    const uint64_t lo = RandomNext();
    const uint64_t hi = RandomNext();
    return ((hi << 32) | lo) & 0x7FFFFFFFFFFFFFFFull;
}

}  // namespace

void SeedRandom(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& word : g_state.words) {
        x = (x * 214013u + 2531011u) >> 16;
        word = x;
    }
    g_state.index = 0;
    g_state.seed = seed;
    g_started = true;
}

uint32_t RandomNext() {
    uint32_t* s = state().words;
    const uint32_t i = g_state.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    g_state.index = (i + 15) & 15;
    a = s[g_state.index];
    s[g_state.index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return s[g_state.index];
}

int32_t RandomBelow(int32_t n) {
    const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (range == 0) return 0;
    return static_cast<int32_t>(RandomNext() % range);
}

double RandomReal(double x) {
    const double r = RandomNext() * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

uint32_t RandomGetSeed() { return state().seed; }

void SaveRandomState(RandomState* out) { *out = state(); }

void RestoreRandomState(const RandomState& saved) {
    g_state = saved;
    g_state.index &= 15;
    g_started = true;
}

// The magnitudes are unsigned, so the ends of the 64-bit range cannot overflow.
int64_t IRandomDirect(int64_t n) {
    const uint64_t r = draw63();
    if (n >= 0) return static_cast<int64_t>(r % (static_cast<uint64_t>(n) + 1));
    const uint64_t magnitude = (0 - static_cast<uint64_t>(n)) + 1;
    return -static_cast<int64_t>(r % magnitude);
}

int64_t IRandomRangeDirect(int64_t a, int64_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    const uint64_t r = draw63();
    const uint64_t offset = span == 0 ? r : r % span;
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}

double RandomDirect(double x) { return RandomReal(1.0) * x; }

void F_random(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(RandomDirect(ArgReal(args, 0)));
}

void F_random_range(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = ArgReal(args, 0);
    const double b = ArgReal(args, 1);
    const double size = b - a < 0 ? a - b : b - a;
    result = MakeReal((a < b ? a : b) + RandomReal(1.0) * size);
}

void F_irandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = MakeReal(static_cast<double>(IRandomDirect(ArgInt64(args, 0))));
}

void F_irandom_range(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int64_t a = ArgInt64(args, 0);
    result = MakeReal(static_cast<double>(IRandomRangeDirect(a, ArgInt64(args, 1))));
}

void F_choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        result = MakeReal(0.0);
        return;
    }
    AssignValue(&result, &args[RandomBelow(argc)]);
}

void F_random_set_seed(RValue&, CInstance*, CInstance*, int, RValue* args) { SeedRandom(ArgUInt32(args, 0)); }

void F_random_get_seed(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = MakeReal(static_cast<double>(RandomGetSeed()));
}

// Folds the running timer (microseconds) into 32 bits.
void F_randomize(RValue& result, CInstance*, CInstance*, int, RValue*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t t = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    const uint32_t seed = (static_cast<uint32_t>(t >> 32) + static_cast<uint32_t>(t)) ^
                          static_cast<uint32_t>((t >> 16) & 0xFFFFu) ^ static_cast<uint32_t>((t & 0xFFFFu) << 16);
    SeedRandom(seed);
    result = MakeReal(static_cast<double>(seed));
}
