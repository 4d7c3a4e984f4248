// Blending: factors, saturation, the write mask, and the 8-bit rounding of
// round((src * f_src + dest * f_dest) / 255).

#include "host/gfx/output_merger.h"
#include "tests/host/gfx/canvas.h"

namespace gfx_test {
namespace {

using gfx::BlendFactor;

struct BlendCase {
    const char* name;
    gfx::BlendState state;
    uint32_t dest;
    uint32_t want;
};

gfx::BlendState blend(BlendFactor src, BlendFactor dest, BlendFactor src_alpha, BlendFactor dest_alpha,
    uint8_t mask = 0xF, bool enable = true)
{
    gfx::BlendState state;
    state.enable = enable;
    state.src = src;
    state.dest = dest;
    state.src_alpha = src_alpha;
    state.dest_alpha = dest_alpha;
    state.write_mask = mask;
    return state;
}

TEST(GfxBlend, FactorsAndRounding)
{
    const uint32_t src = rgba(10, 20, 250, 128);
    const uint32_t dest = rgba(200, 100, 50, 255);
    const BlendCase cases[] = {
        { "alpha",
            blend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha),
            dest, rgba(105, 60, 150, 191) },
        { "additive saturates", blend(BlendFactor::One, BlendFactor::One, BlendFactor::One, BlendFactor::One), dest,
            rgba(210, 120, 255, 255) },
        { "premultiplied",
            blend(BlendFactor::One, BlendFactor::InvSrcAlpha, BlendFactor::One, BlendFactor::InvSrcAlpha), dest,
            rgba(110, 70, 255, 255) },
        { "multiply",
            blend(BlendFactor::DestColour, BlendFactor::Zero, BlendFactor::DestColour, BlendFactor::Zero), dest,
            rgba(8, 8, 49, 128) },
        { "source alpha saturate",
            blend(BlendFactor::SrcAlphaSaturate, BlendFactor::One, BlendFactor::SrcAlphaSaturate, BlendFactor::One),
            rgba(200, 100, 50, 100), rgba(205, 110, 175, 228) },
        { "separate alpha factors",
            blend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendFactor::One, BlendFactor::InvSrcAlpha),
            rgba(200, 100, 50, 64), rgba(105, 60, 150, 160) },
        { "blending off replaces",
            blend(BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero, BlendFactor::One, 0xF, false), dest, src },
        { "write mask keeps green and blue",
            blend(BlendFactor::One, BlendFactor::Zero, BlendFactor::One, BlendFactor::Zero, 0x1 | 0x8), dest,
            rgba(10, 100, 50, 128) },
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 8);
        const auto channel = [&](int32_t shift) { return static_cast<float>((c.dest >> shift) & 0xFF) / 255.0f; };
        canvas.device().clear_render_target(canvas.target, { channel(0), channel(8), channel(16), channel(24) });
        canvas.device().set_blend_state(c.state);
        canvas.fill_rect(0, 0, 8, 8, src);
        EXPECT_EQ(canvas.pixel(3, 3), c.want) << std::hex << canvas.pixel(3, 3);
    }
}

// The common alpha blend has its own path; it must give the general formula
// for every alpha.
TEST(GfxBlend, AlphaPathMatchesFormulaForEveryAlpha)
{
    const gfx::BlendSetup setup = gfx::make_blend_setup(
        blend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha));
    const uint32_t values[] = { 0, 1, 2, 127, 128, 129, 253, 254, 255 };
    for (uint32_t a = 0; a < 256; ++a) {
        uint32_t src[81];
        uint32_t dest[81];
        uint8_t keep[81];
        int32_t n = 0;
        for (uint32_t s : values) {
            for (uint32_t d : values) {
                src[n] = rgba(s, 255 - s, s / 2, a);
                dest[n] = rgba(d, d / 3, 255 - d, 255 - d);
                keep[n] = 1;
                ++n;
            }
        }
        uint32_t out[81];
        std::copy(dest, dest + n, out);
        setup.run(setup, src, keep, n, out);
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t shift = 0; shift < 32; shift += 8) {
                const uint32_t s = (src[i] >> shift) & 0xFF;
                const uint32_t d = (dest[i] >> shift) & 0xFF;
                const uint32_t want = (2 * (s * a + d * (255 - a)) + 255) / 510;
                ASSERT_EQ((out[i] >> shift) & 0xFF, want) << "alpha " << a << " src " << s << " dest " << d;
            }
        }
    }
}

TEST(GfxBlend, DiscardedPixelsAreNotWritten)
{
    const gfx::BlendSetup setup = gfx::make_blend_setup(blend(BlendFactor::One, BlendFactor::Zero, BlendFactor::One,
        BlendFactor::Zero));
    const uint32_t src[2] = { WHITE, WHITE };
    const uint8_t keep[2] = { 1, 0 };
    uint32_t dest[2] = { 7, 7 };
    setup.run(setup, src, keep, 2, dest);
    EXPECT_EQ(dest[0], WHITE);
    EXPECT_EQ(dest[1], 7u);
}

}
}
