#include "host/gfx/output_merger.h"

#include <algorithm>
#include <cmath>

namespace host::gfx {

namespace {

// round(x / 255) for x up to 2 * 255 * 255: x / 255 is never exactly half way.
uint32_t div255_round(uint32_t x) { return (x + 127) / 255; }

// Channels spread into 16-bit lanes (red, blue, green, alpha).
constexpr uint64_t LANES = 0x00FF00FF00FF00FFull;

uint64_t spread(uint32_t c) { return (c | (static_cast<uint64_t>(c) << 24)) & LANES; }

uint32_t pack(uint64_t lanes) { return static_cast<uint32_t>((lanes & 0x00FF00FFu) | ((lanes >> 24) & 0xFF00FF00u)); }

// floor(x / 255) per lane, for lane values up to 65152.
uint64_t div255_lanes(uint64_t x) { return ((x + 0x0001000100010001ull + ((x >> 8) & LANES)) >> 8) & LANES; }

uint32_t channel(uint32_t pixel, int32_t c) { return (pixel >> (8 * c)) & 0xFFu; }

uint32_t factor(BlendFactor f, int32_t c, uint32_t src, uint32_t dest, uint32_t constant)
{
    const uint32_t src_alpha = src >> 24;
    const uint32_t dest_alpha = dest >> 24;
    switch (f) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::SrcColour:
        return channel(src, c);
    case BlendFactor::InvSrcColour:
        return 255 - channel(src, c);
    case BlendFactor::SrcAlpha:
        return src_alpha;
    case BlendFactor::InvSrcAlpha:
        return 255 - src_alpha;
    case BlendFactor::DestAlpha:
        return dest_alpha;
    case BlendFactor::InvDestAlpha:
        return 255 - dest_alpha;
    case BlendFactor::DestColour:
        return channel(dest, c);
    case BlendFactor::InvDestColour:
        return 255 - channel(dest, c);
    case BlendFactor::SrcAlphaSaturate:
        return c == 3 ? 255 : std::min(src_alpha, 255 - dest_alpha);
    case BlendFactor::BlendFactor:
        return channel(constant, c);
    case BlendFactor::InvBlendFactor:
        return 255 - channel(constant, c);
    }
    return 0;
}

void blend_off(const BlendSetup& setup, const uint32_t* src, const uint8_t* keep, int32_t count, uint32_t* dest)
{
    const uint32_t protect = setup.keep_mask;
    for (int32_t i = 0; i < count; ++i) {
        if (keep[i])
            dest[i] = (src[i] & ~protect) | (dest[i] & protect);
    }
}

// Source alpha and its inverse for colour and alpha alike: the common case.
void blend_alpha(const BlendSetup& setup, const uint32_t* src, const uint8_t* keep, int32_t count, uint32_t* dest)
{
    const uint32_t protect = setup.keep_mask;
    for (int32_t i = 0; i < count; ++i) {
        if (!keep[i])
            continue;
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        const uint32_t d = dest[i];
        uint32_t out;
        if (a == 255) {
            out = s;
        } else if (a == 0) {
            out = d;
        } else {
            const uint64_t sum = spread(s) * a + spread(d) * (255 - a) + 0x007F007F007F007Full;
            out = pack(div255_lanes(sum));
        }
        dest[i] = (out & ~protect) | (d & protect);
    }
}

void blend_general(const BlendSetup& setup, const uint32_t* src, const uint8_t* keep, int32_t count, uint32_t* dest)
{
    const BlendState& state = setup.state;
    const uint32_t protect = setup.keep_mask;
    for (int32_t i = 0; i < count; ++i) {
        if (!keep[i])
            continue;
        const uint32_t s = src[i];
        const uint32_t d = dest[i];
        uint32_t out = 0;
        for (int32_t c = 0; c < 4; ++c) {
            const BlendFactor fs = c == 3 ? state.src_alpha : state.src;
            const BlendFactor fd = c == 3 ? state.dest_alpha : state.dest;
            const uint32_t value = channel(s, c) * factor(fs, c, s, d, setup.constant)
                + channel(d, c) * factor(fd, c, s, d, setup.constant);
            out |= std::min(div255_round(value), 255u) << (8 * c);
        }
        dest[i] = (out & ~protect) | (d & protect);
    }
}

bool passes(Comparison func, uint32_t value, uint32_t stored)
{
    switch (func) {
    case Comparison::Never:
        return false;
    case Comparison::Less:
        return value < stored;
    case Comparison::Equal:
        return value == stored;
    case Comparison::LessEqual:
        return value <= stored;
    case Comparison::Greater:
        return value > stored;
    case Comparison::NotEqual:
        return value != stored;
    case Comparison::GreaterEqual:
        return value >= stored;
    case Comparison::Always:
        return true;
    }
    return true;
}

uint32_t stencil_apply(StencilOp op, uint32_t stored, uint32_t ref)
{
    switch (op) {
    case StencilOp::Keep:
        return stored;
    case StencilOp::Zero:
        return 0;
    case StencilOp::Replace:
        return ref;
    case StencilOp::IncrementSaturate:
        return std::min(stored + 1, 255u);
    case StencilOp::DecrementSaturate:
        return stored == 0 ? 0 : stored - 1;
    case StencilOp::Invert:
        return ~stored & 0xFFu;
    case StencilOp::Increment:
        return (stored + 1) & 0xFFu;
    case StencilOp::Decrement:
        return (stored - 1) & 0xFFu;
    }
    return stored;
}

}

BlendSetup make_blend_setup(const BlendState& state)
{
    BlendSetup setup;
    setup.state = state;
    setup.constant = pack_unorm8(state.blend_factor[0], state.blend_factor[1], state.blend_factor[2],
        state.blend_factor[3]);
    for (int32_t c = 0; c < 4; ++c) {
        if (!(state.write_mask & (1u << c)))
            setup.keep_mask |= 0xFFu << (8 * c);
    }
    const bool is_alpha_blend = state.src == BlendFactor::SrcAlpha && state.dest == BlendFactor::InvSrcAlpha
        && state.src_alpha == BlendFactor::SrcAlpha && state.dest_alpha == BlendFactor::InvSrcAlpha;
    if (!state.enable)
        setup.run = blend_off;
    else if (is_alpha_blend)
        setup.run = blend_alpha;
    else
        setup.run = blend_general;
    return setup;
}

uint32_t depth_to_unorm24(float z)
{
    if (!(z > 0.0f))
        return 0;
    if (z >= 1.0f)
        return DEPTH_MASK;
    return static_cast<uint32_t>(static_cast<double>(z) * DEPTH_MASK + 0.5);
}

void depth_stencil_span(const DepthStencilState& state, uint8_t ref, const uint32_t* z24, int32_t count, uint8_t* keep,
    uint32_t* ds)
{
    const uint32_t read_mask = state.stencil_read_mask;
    const uint32_t write_mask = state.stencil_write_mask;
    const uint32_t masked_ref = ref & read_mask;
    for (int32_t i = 0; i < count; ++i) {
        if (!keep[i])
            continue;
        const uint32_t stored = ds[i];
        uint32_t depth = stored & DEPTH_MASK;
        const uint32_t stencil = stored >> 24;
        uint32_t new_stencil = stencil;
        bool is_kept = true;
        if (state.stencil_enable && !passes(state.stencil_func, masked_ref, stencil & read_mask)) {
            new_stencil = stencil_apply(state.stencil_fail, stencil, ref);
            is_kept = false;
        } else if (state.depth_enable && !passes(state.depth_func, z24[i], depth)) {
            if (state.stencil_enable)
                new_stencil = stencil_apply(state.stencil_depth_fail, stencil, ref);
            is_kept = false;
        } else {
            if (state.stencil_enable)
                new_stencil = stencil_apply(state.stencil_pass, stencil, ref);
            if (state.depth_enable && state.depth_write)
                depth = z24[i];
        }
        new_stencil = (new_stencil & write_mask) | (stencil & ~write_mask);
        ds[i] = (new_stencil << 24) | depth;
        keep[i] = is_kept;
    }
}

uint32_t pack_unorm8(float r, float g, float b, float a)
{
    const auto one = [](float value) -> uint32_t {
        if (!(value > 0.0f))
            return 0;
        if (value >= 1.0f)
            return 255;
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    };
    return one(r) | (one(g) << 8) | (one(b) << 16) | (one(a) << 24);
}

}
