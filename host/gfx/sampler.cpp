#include "host/gfx/sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// [SECTION] Texel fetch and blending
// [SECTION] Float coordinates
// [SECTION] Plane coordinates
// [SECTION] Levels of detail

namespace host::gfx {

namespace {

// [SECTION] Texel fetch and blending

template<bool Wrap>
int32_t address(int64_t i, int32_t size, int32_t mask)
{
    if constexpr (Wrap) {
        if (mask >= 0)
            return static_cast<int32_t>(i & mask);
        const int64_t r = i % size;
        return static_cast<int32_t>(r < 0 ? r + size : r);
    } else {
        (void)mask;
        return static_cast<int32_t>(std::clamp<int64_t>(i, 0, size - 1));
    }
}

// Channels spread into 16-bit lanes (red, blue, green, alpha), so one 64-bit
// multiply-add weighs all four.
constexpr uint64_t LANES = 0x00FF00FF00FF00FFull;

uint64_t spread(uint32_t c) { return (c | (static_cast<uint64_t>(c) << 24)) & LANES; }

uint32_t pack(uint64_t lanes) { return static_cast<uint32_t>((lanes & 0x00FF00FFu) | ((lanes >> 24) & 0xFF00FF00u)); }

// (a * (256 - f) + b * f + 128) >> 8 per lane; a lane never passes 65408.
uint64_t lerp_lanes(uint64_t a, uint64_t b, uint64_t f)
{
    return ((a * (256 - f) + b * f + 0x0080008000800080ull) >> 8) & LANES;
}

uint32_t lerp8(uint32_t a, uint32_t b, uint32_t f) { return pack(lerp_lanes(spread(a), spread(b), f)); }

// Point: tx, ty are texel indices. Linear: positions in 1/256 texel with the
// half texel already taken off.
template<bool Linear, bool WrapU, bool WrapV>
uint32_t fetch(const TextureLevel& level, int64_t tx, int64_t ty)
{
    const uint32_t* texels = level.texels;
    const size_t width = static_cast<size_t>(level.width);
    if constexpr (!Linear) {
        const int32_t x = address<WrapU>(tx, level.width, level.mask_x);
        const int32_t y = address<WrapV>(ty, level.height, level.mask_y);
        return texels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
    } else {
        const int32_t x0 = address<WrapU>(tx >> 8, level.width, level.mask_x);
        const int32_t x1 = address<WrapU>((tx >> 8) + 1, level.width, level.mask_x);
        const size_t y0 = static_cast<size_t>(address<WrapV>(ty >> 8, level.height, level.mask_y));
        const size_t y1 = static_cast<size_t>(address<WrapV>((ty >> 8) + 1, level.height, level.mask_y));
        const uint32_t* row0 = texels + y0 * width;
        const uint32_t* row1 = texels + y1 * width;
        const uint64_t fx = static_cast<uint64_t>(tx) & 255u;
        const uint64_t fy = static_cast<uint64_t>(ty) & 255u;
        const uint64_t top = lerp_lanes(spread(row0[x0]), spread(row0[x1]), fx);
        const uint64_t bottom = lerp_lanes(spread(row1[x0]), spread(row1[x1]), fx);
        return pack(lerp_lanes(top, bottom, fy));
    }
}

// [SECTION] Float coordinates

// Coordinates are held within this many texels of 0 before conversion, so
// huge or non-finite values stay defined.
constexpr double COORD_LIMIT = 1048576.0;

// floor() without a library call: shifted positive, truncation rounds down.
// The shift is just above the clamp, so the sum keeps the fraction's bits.
constexpr double FLOOR_SHIFT = 2.0 * COORD_LIMIT;

// Held within the limits; NaN goes to the lower one.
double limit(double value)
{
    value = value > -COORD_LIMIT ? value : -COORD_LIMIT;
    return value < COORD_LIMIT ? value : COORD_LIMIT;
}

int64_t floor_texel(float coord, float size)
{
    return static_cast<int64_t>(limit(static_cast<double>(coord) * size) + FLOOR_SHIFT)
        - static_cast<int64_t>(FLOOR_SHIFT);
}

// coord * size - 0.5 in 1/256 texel, rounded.
int64_t fixed_texel(float coord, float size)
{
    const double t = limit(static_cast<double>(coord) * size - 0.5);
    return static_cast<int64_t>(t * 256.0 + 0.5 + FLOOR_SHIFT * 256.0) - static_cast<int64_t>(FLOOR_SHIFT * 256.0);
}

using FloatLevelFn = void (*)(const TextureLevel& level, const float* u, const float* v, int32_t count, uint32_t* out);

template<bool Linear, bool WrapU, bool WrapV>
void sample_floats(const TextureLevel& level, const float* u, const float* v, int32_t count, uint32_t* out)
{
    const float fw = static_cast<float>(level.width);
    const float fh = static_cast<float>(level.height);
    for (int32_t i = 0; i < count; ++i) {
        if constexpr (Linear)
            out[i] = fetch<true, WrapU, WrapV>(level, fixed_texel(u[i], fw), fixed_texel(v[i], fh));
        else
            out[i] = fetch<false, WrapU, WrapV>(level, floor_texel(u[i], fw), floor_texel(v[i], fh));
    }
}

constexpr FloatLevelFn FLOAT_FNS[2][2][2] = {
    { { sample_floats<false, false, false>, sample_floats<false, false, true> },
        { sample_floats<false, true, false>, sample_floats<false, true, true> } },
    { { sample_floats<true, false, false>, sample_floats<true, false, true> },
        { sample_floats<true, true, false>, sample_floats<true, true, true> } },
};

// [SECTION] Plane coordinates
// Positions in 1/2^24 texel, rounded once per span from the planes and then
// stepped exactly, so each pixel's position depends on the pixel alone.

constexpr int32_t FRACTION_BITS = 24;
constexpr double FIXED_ONE = 1 << FRACTION_BITS;
constexpr double START_LIMIT = 17592186044416.0; // 2^44: 2^20 texels
constexpr double STEP_LIMIT = 1099511627776.0;   // 2^40: 2^16 texels per pixel

// Rounded half up; NaN goes to the lower bound.
int64_t to_fixed(double value, double bound)
{
    value = value > -bound ? value : -bound;
    value = (value < bound ? value : bound) + 0.5;
    const int64_t truncated = static_cast<int64_t>(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

struct FixedAxis {
    int64_t at;   // at the span's first pixel
    int64_t step; // per pixel to the right
};

FixedAxis fixed_axis(const float* plane, int32_t dx, int32_t dy, int32_t size, bool is_linear)
{
    const double scale = static_cast<double>(size) * FIXED_ONE;
    const int64_t c = to_fixed((static_cast<double>(plane[2]) * size - (is_linear ? 0.5 : 0.0)) * FIXED_ONE,
        START_LIMIT);
    const int64_t a = to_fixed(static_cast<double>(plane[0]) * scale, STEP_LIMIT);
    const int64_t b = to_fixed(static_cast<double>(plane[1]) * scale, STEP_LIMIT);
    return { c + a * dx + b * dy, a };
}

using PlaneLevelFn = void (*)(const TextureLevel& level, FixedAxis u, FixedAxis v, int32_t count, uint32_t* out);

// A span whose texels all lie inside the level along u, on one texel row
// (or row pair): the common case of an upright quad. The address arithmetic
// drops out, and a span at one texel per pixel on texel centres is a copy.
template<bool Linear, bool WrapV>
bool sample_upright(const TextureLevel& level, FixedAxis u, FixedAxis v, int32_t count, uint32_t* out)
{
    constexpr int32_t TO_TEXEL = Linear ? FRACTION_BITS - 8 : FRACTION_BITS;
    constexpr int64_t HALF = Linear ? int64_t { 1 } << (TO_TEXEL - 1) : 0;
    constexpr int32_t SUB = Linear ? 8 : 0;
    if (v.step != 0)
        return false;
    const int64_t last = u.at + u.step * (count - 1);
    const int64_t first_texel = (std::min(u.at, last) + HALF) >> TO_TEXEL >> SUB;
    const int64_t last_texel = (std::max(u.at, last) + HALF) >> TO_TEXEL >> SUB;
    if (first_texel < 0 || last_texel + (Linear ? 1 : 0) >= level.width)
        return false;
    const size_t width = static_cast<size_t>(level.width);
    const int64_t ty = (v.at + HALF) >> TO_TEXEL;
    if constexpr (!Linear) {
        const size_t y = static_cast<size_t>(address<WrapV>(ty, level.height, level.mask_y));
        const uint32_t* row = level.texels + y * width;
        for (int32_t i = 0; i < count; ++i, u.at += u.step)
            out[i] = row[u.at >> TO_TEXEL];
        return true;
    } else {
        const size_t y0 = static_cast<size_t>(address<WrapV>(ty >> 8, level.height, level.mask_y));
        const size_t y1 = static_cast<size_t>(address<WrapV>((ty >> 8) + 1, level.height, level.mask_y));
        const uint32_t* row0 = level.texels + y0 * width;
        const uint32_t* row1 = level.texels + y1 * width;
        const uint64_t fy = static_cast<uint64_t>(ty) & 255u;
        const int64_t tx0 = (u.at + HALF) >> TO_TEXEL;
        if (fy == 0 && (tx0 & 255) == 0 && u.step == (int64_t { 1 } << FRACTION_BITS)) {
            std::memcpy(out, row0 + (tx0 >> 8), static_cast<size_t>(count) * sizeof(uint32_t));
            return true;
        }
        for (int32_t i = 0; i < count; ++i, u.at += u.step) {
            const int64_t tx = (u.at + HALF) >> TO_TEXEL;
            const size_t x = static_cast<size_t>(tx >> 8);
            const uint64_t fx = static_cast<uint64_t>(tx) & 255u;
            const uint64_t top = lerp_lanes(spread(row0[x]), spread(row0[x + 1]), fx);
            if (fy == 0) {
                out[i] = pack(top);
                continue;
            }
            const uint64_t bottom = lerp_lanes(spread(row1[x]), spread(row1[x + 1]), fx);
            out[i] = pack(lerp_lanes(top, bottom, fy));
        }
        return true;
    }
}

template<bool Linear, bool WrapU, bool WrapV>
void sample_planes(const TextureLevel& level_ref, FixedAxis u, FixedAxis v, int32_t count, uint32_t* out)
{
    constexpr int32_t TO_TEXEL = Linear ? FRACTION_BITS - 8 : FRACTION_BITS;
    constexpr int64_t HALF = Linear ? int64_t { 1 } << (TO_TEXEL - 1) : 0;
    const TextureLevel level = level_ref; // a copy: stores to out cannot alias it
    if (sample_upright<Linear, WrapV>(level, u, v, count, out))
        return;
    for (int32_t i = 0; i < count; ++i) {
        out[i] = fetch<Linear, WrapU, WrapV>(level, (u.at + HALF) >> TO_TEXEL, (v.at + HALF) >> TO_TEXEL);
        u.at += u.step;
        v.at += v.step;
    }
}

constexpr PlaneLevelFn PLANE_FNS[2][2][2] = {
    { { sample_planes<false, false, false>, sample_planes<false, false, true> },
        { sample_planes<false, true, false>, sample_planes<false, true, true> } },
    { { sample_planes<true, false, false>, sample_planes<true, false, true> },
        { sample_planes<true, true, false>, sample_planes<true, true, true> } },
};

// [SECTION] Levels of detail

// Picks the filter and level(s) and has `run(level, filter, out)` sample one level.
template<class RunLevel>
void filter_levels(const SamplerBinding& binding, float lod, int32_t count, uint32_t* out, const RunLevel& run)
{
    const SamplerState& s = binding.state;
    const Filter mag = s.anisotropic ? Filter::Linear : s.mag;
    const Filter min = s.anisotropic ? Filter::Linear : s.min;
    const Filter mip = s.anisotropic ? Filter::Linear : s.mip;
    if (binding.level_count == 1 && mag == min) {
        run(0, mag, out);
        return;
    }
    float lambda = lod + s.lod_bias;
    lambda = std::isnan(lambda) ? s.min_lod : std::clamp(lambda, s.min_lod, s.max_lod);
    if (lambda <= 0.0f) {
        run(0, mag, out);
        return;
    }
    const int32_t last = binding.level_count - 1;
    if (mip == Filter::Point) {
        run(std::min(static_cast<int32_t>(std::floor(lambda + 0.5f)), last), min, out);
        return;
    }
    const int32_t level0 = std::min(static_cast<int32_t>(std::floor(lambda)), last);
    const uint32_t weight = level0 == last
        ? 0u
        : static_cast<uint32_t>(std::floor((lambda - static_cast<float>(level0)) * 256.0f + 0.5f));
    if (weight == 0) {
        run(level0, min, out);
        return;
    }
    if (weight >= 256) {
        run(level0 + 1, min, out);
        return;
    }
    uint32_t upper[TILE_SIZE];
    run(level0, min, out);
    run(level0 + 1, min, upper);
    for (int32_t i = 0; i < count; ++i)
        out[i] = lerp8(out[i], upper[i], weight);
}

}

float lod_from_gradients(const SamplerBinding& binding, float du_dx, float dv_dx, float du_dy, float dv_dy)
{
    if (binding.levels == nullptr)
        return 0.0f;
    const float width = static_cast<float>(binding.levels[0].width);
    const float height = static_cast<float>(binding.levels[0].height);
    const float ax = du_dx * width;
    const float ay = dv_dx * height;
    const float bx = du_dy * width;
    const float by = dv_dy * height;
    const float rho = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    return std::log2(rho);
}

void sample_span(const SamplerBinding& binding, const float* u, const float* v, float lod, int32_t count,
    uint32_t* out)
{
    if (binding.levels == nullptr) {
        std::memset(out, 0, static_cast<size_t>(count) * sizeof(uint32_t));
        return;
    }
    const bool wrap_u = binding.state.address_u == AddressMode::Wrap;
    const bool wrap_v = binding.state.address_v == AddressMode::Wrap;
    filter_levels(binding, lod, count, out, [&](int32_t level, Filter filter, uint32_t* dst) {
        FLOAT_FNS[filter == Filter::Linear][wrap_u][wrap_v](binding.levels[level], u, v, count, dst);
    });
}

void sample_span_per_pixel(const SamplerBinding& binding, const float* u, const float* v, const float* lod,
    int32_t count, uint32_t* out)
{
    for (int32_t i = 0; i < count; ++i)
        sample_span(binding, u + i, v + i, lod[i], 1, out + i);
}

void sample_span_planes(const SamplerBinding& binding, const PlaneCoords& coords, float lod, int32_t count,
    uint32_t* out)
{
    if (binding.levels == nullptr) {
        std::memset(out, 0, static_cast<size_t>(count) * sizeof(uint32_t));
        return;
    }
    const bool wrap_u = binding.state.address_u == AddressMode::Wrap;
    const bool wrap_v = binding.state.address_v == AddressMode::Wrap;
    filter_levels(binding, lod, count, out, [&](int32_t level, Filter filter, uint32_t* dst) {
        const TextureLevel& texels = binding.levels[level];
        const bool is_linear = filter == Filter::Linear;
        const FixedAxis u = fixed_axis(coords.u, coords.dx, coords.dy, texels.width, is_linear);
        const FixedAxis v = fixed_axis(coords.v, coords.dx, coords.dy, texels.height, is_linear);
        PLANE_FNS[is_linear][wrap_u][wrap_v](texels, u, v, count, dst);
    });
}

}
