#pragma once
// Texture sampling with fixed arithmetic, inside the device.
//
// Point: texel floor(u * width), floor(v * height).
// Linear: t = u * width - 0.5 rounded to 1/256 texel; texels floor(t) and
// floor(t) + 1 weighted by the 8-bit fraction f: first across,
// (a * (256 - f) + b * f + 128) >> 8 per channel, then down the same way.
// Coordinates given as planes (affine primitives) are evaluated in 1/2^24
// texel: each plane term is rounded once, then summed exactly.
// Wrap repeats the texture, clamp repeats its edge texel.
// Level of detail: log2 of the larger screen-space footprint of one pixel in
// level-0 texels, plus the bias, clamped to the sampler's range. At or below
// 0 the magnification filter reads level 0; above, the minification filter
// reads the nearest level (mip point) or blends the two nearest with an
// 8-bit weight (mip linear).

#include <cstdint>

#include "host/gfx/types.h"

namespace host::gfx {

struct TextureLevel {
    const uint32_t* texels = nullptr; // RGBA8, rows of `width`
    int32_t width = 0;
    int32_t height = 0;
    int32_t mask_x = -1; // width - 1 when a power of two, else -1
    int32_t mask_y = -1;
};

struct SamplerBinding {
    const TextureLevel* levels = nullptr; // null: samples as transparent black
    int32_t level_count = 0;
    SamplerState state;
};

// u and v as planes over the screen (a, b, c: see Prim in device_state.h),
// and the span's first pixel relative to the primitive's.
struct PlaneCoords {
    const float* u;
    const float* v;
    int32_t dx;
    int32_t dy;
};

// Screen-space derivatives of u and v.
float lod_from_gradients(const SamplerBinding& binding, float du_dx, float dv_dx, float du_dy, float dv_dy);

void sample_span(const SamplerBinding& binding, const float* u, const float* v, float lod, int32_t count,
    uint32_t* out);
void sample_span_planes(const SamplerBinding& binding, const PlaneCoords& coords, float lod, int32_t count,
    uint32_t* out);
// One level of detail per pixel.
void sample_span_per_pixel(const SamplerBinding& binding, const float* u, const float* v, const float* lod,
    int32_t count, uint32_t* out);

}
