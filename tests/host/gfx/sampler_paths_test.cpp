// The sampler's shortcuts for upright spans (one texel row, nothing to
// clamp; a copy at one texel per pixel) must give what the general path
// gives. Coordinates here are binary fractions, exact in both the plane
// and the float forms, so the two forms must agree texel for texel.

#include "host/gfx/sampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gfx = host::gfx;

struct PathCase {
    const char* name;
    gfx::Filter filter;
    float u0, du; // texels at the first pixel centre, and per pixel
    float v0;
};

TEST(GfxSamplerPaths, UprightSpansMatchTheGeneralPath)
{
    constexpr int32_t SIZE = 64;
    std::vector<uint32_t> texels(SIZE * SIZE);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u);
    gfx::TextureLevel level { texels.data(), SIZE, SIZE, SIZE - 1, SIZE - 1 };

    const PathCase cases[] = {
        { "copy on texel centres", gfx::Filter::Linear, 5.5f, 1.0f, 9.5f },
        { "one row, between columns", gfx::Filter::Linear, 5.5f + 0.375f, 1.0f, 9.5f },
        { "two rows, scaled", gfx::Filter::Linear, 3.125f, 0.8125f, 20.25f },
        { "shrinking, right to left", gfx::Filter::Linear, 60.0f, -1.25f, 7.0f },
        { "point, scaled", gfx::Filter::Point, 2.75f, 1.1875f, 30.5f },
        { "touching the edge (general path)", gfx::Filter::Linear, 0.25f, 0.5f, 62.75f },
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::SamplerBinding binding;
        binding.levels = &level;
        binding.level_count = 1;
        binding.state.mag = binding.state.min = c.filter;
        const int32_t count = 40;
        // Planes over the span: u = c + a * dx, with the span starting at dx = 0.
        const float pu[3] = { c.du / SIZE, 0.0f, c.u0 / SIZE };
        const float pv[3] = { 0.0f, 0.0f, c.v0 / SIZE };
        std::vector<uint32_t> fast(count);
        gfx::sample_span_planes(binding, { pu, pv, 0, 0 }, 0.0f, count, fast.data());

        std::vector<float> u(count);
        std::vector<float> v(count, c.v0 / SIZE);
        for (int32_t i = 0; i < count; ++i)
            u[static_cast<size_t>(i)] = (c.u0 + c.du * static_cast<float>(i)) / SIZE;
        std::vector<uint32_t> general(count);
        gfx::sample_span(binding, u.data(), v.data(), 0.0f, count, general.data());
        EXPECT_EQ(fast, general);
    }
}

}
