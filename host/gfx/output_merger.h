#pragma once
// Depth-stencil test and blending of one span, inside the device.
//
// Blending works on 8-bit unorm values: each factor is a byte (inverse =
// 255 - x; source alpha saturate = min(source alpha, 255 - dest alpha), one
// for alpha), and each channel is round((src * src_factor + dest *
// dest_factor) / 255), at most 255. The write mask keeps masked channels.
// Depth is 24-bit unorm: round(clamp(z, 0, 1) * 0xFFFFFF).

#include <cstdint>

#include "host/gfx/types.h"

namespace host::gfx {

struct BlendSetup;
using BlendSpanFn = void (*)(const BlendSetup& setup, const uint32_t* src, const uint8_t* keep, int32_t count,
    uint32_t* dest);

struct BlendSetup {
    BlendState state;
    uint32_t constant = 0;   // the blend factor as RGBA8
    uint32_t keep_mask = 0;  // bits of dest the write mask protects
    BlendSpanFn run = nullptr;
};

BlendSetup make_blend_setup(const BlendState& state);

// Packed depth-stencil texel: stencil in bits 24-31, depth in 0-23.
constexpr uint32_t DEPTH_MASK = 0x00FFFFFF;

uint32_t depth_to_unorm24(float z);

// Tests and updates `ds` for the pixels still kept; clears keep where the
// test fails.
void depth_stencil_span(const DepthStencilState& state, uint8_t ref, const uint32_t* z24, int32_t count, uint8_t* keep,
    uint32_t* ds);

// One RGBA8 value from float channels, each round(clamp(c, 0, 1) * 255).
uint32_t pack_unorm8(float r, float g, float b, float a);

}
