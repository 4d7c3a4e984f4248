// Triangle coverage: pixel centres, the top-left rule, sub-pixel snapping,
// culling, clipping and the viewport.

#include "tests/host/gfx/canvas.h"

#include <cmath>
#include <limits>

namespace gfx_test {
namespace {

constexpr uint32_t ONE = rgba(1, 1, 1, 1);

struct RectCase {
    const char* name;
    float x0, y0, x1, y1;
    int32_t left, top, right, bottom; // pixels expected, right/bottom exclusive
};

constexpr float SUB = 1.0f / 1024.0f; // below the 1/256 grid

constexpr RectCase RECT_CASES[] = {
    { "integer edges", 10, 10, 20, 20, 10, 10, 20, 20 },
    // A centre on the left or top edge is in, on the right or bottom edge out.
    { "edges through centres", 10.5f, 10.5f, 20.5f, 20.5f, 10, 10, 20, 20 },
    { "edges past centres", 10.6f, 10.6f, 20.6f, 20.6f, 11, 11, 21, 21 },
    { "from 0 to 11.01", 0, 0, 11.01f, 11.01f, 0, 0, 11, 11 },
    { "sliver between centres", 10.6f, 10, 11.4f, 20, 0, 0, 0, 0 },
    // Snapping moves these edges onto the centres at x.5: in on the left, out on the right.
    { "left edge snapped onto centre", 10.5f + SUB, 10, 20, 20, 10, 10, 20, 20 },
    { "right edge snapped onto centre", 10, 10, 20.5f + SUB, 20, 10, 10, 20, 20 },
    { "bottom edge snapped onto centre", 10, 10, 20, 20.5f + SUB, 10, 10, 20, 20 },
    { "left edge one step past centre", 10.5f + 1.0f / 256.0f, 10, 20, 20, 11, 10, 20, 20 },
};

TEST(GfxRasterRules, RectangleCoverage)
{
    for (const RectCase& c : RECT_CASES) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.fill_rect(c.x0, c.y0, c.x1, c.y1, WHITE);
        EXPECT_TRUE(covers_exactly(canvas.pixels(), canvas.width(), c.left, c.top, c.right, c.bottom, WHITE));
    }
}

// A convex polygon drawn as two different fans: every pixel is drawn at most
// once (shared edges belong to one side), and both give the same pixels.
// Corners sit on pixel centres, so the shared edges run through centres too.
TEST(GfxRasterRules, SharedEdgesDrawnOnce)
{
    const float poly[][2] = { { 8.5f, 4.5f }, { 40.5f, 4.5f }, { 60.5f, 24.5f }, { 56.5f, 56.5f }, { 20.5f, 60.5f },
        { 2.5f, 32.5f } };
    const int32_t n = 6;
    const float centre[2] = { 32.5f, 32.5f };
    std::vector<uint32_t> results[2];
    for (int32_t fan = 0; fan < 2; ++fan) {
        SCOPED_TRACE(fan == 0 ? "fan from centre" : "fan from a corner");
        Canvas canvas;
        canvas.set_blend(gfx::BlendFactor::One, gfx::BlendFactor::One);
        std::vector<gfx::PlainVertex> v;
        for (int32_t i = 0; i < n; ++i) {
            if (fan == 0) {
                v.push_back({ centre[0], centre[1], 0, ONE });
                v.push_back({ poly[i][0], poly[i][1], 0, ONE });
                v.push_back({ poly[(i + 1) % n][0], poly[(i + 1) % n][1], 0, ONE });
            } else if (i >= 1 && i + 1 < n) {
                v.push_back({ poly[0][0], poly[0][1], 0, ONE });
                v.push_back({ poly[i][0], poly[i][1], 0, ONE });
                v.push_back({ poly[i + 1][0], poly[i + 1][1], 0, ONE });
            }
        }
        canvas.draw_plain(gfx::Topology::TriangleList, v);
        results[fan] = canvas.pixels();
        int32_t covered = 0;
        for (uint32_t p : results[fan]) {
            EXPECT_TRUE(p == 0 || p == ONE) << std::hex << p;
            covered += p == ONE;
        }
        EXPECT_GT(covered, 2000);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(GfxRasterRules, StripSharesEdgesAndKeepsWinding)
{
    Canvas canvas;
    canvas.set_blend(gfx::BlendFactor::One, gfx::BlendFactor::One);
    gfx::RasterizerState raster;
    raster.cull = gfx::CullMode::Back;
    canvas.device().set_rasterizer_state(raster);
    // Bottom, top, bottom...: the first triangle is clockwise, and the odd
    // ones, wound the other way in the strip, are turned back.
    std::vector<gfx::PlainVertex> v;
    for (int32_t i = 0; i < 8; ++i)
        v.push_back({ 4.3f + 7.9f * static_cast<float>(i / 2), i % 2 ? 8.2f : 40.6f, 0, ONE });
    canvas.draw_plain(gfx::Topology::TriangleStrip, v);
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 64, 4, 8, 28, 41, ONE));
}

// Long draws are shaded in chunks; a strip must keep its winding and draw
// every pixel once across the seams.
TEST(GfxRasterRules, LongStripAcrossChunks)
{
    Canvas canvas;
    canvas.set_blend(gfx::BlendFactor::One, gfx::BlendFactor::One);
    gfx::RasterizerState raster;
    raster.cull = gfx::CullMode::Back;
    canvas.device().set_rasterizer_state(raster);
    std::vector<gfx::PlainVertex> v;
    const int32_t columns = 20001; // 40002 vertices: two seams
    for (int32_t i = 0; i < columns; ++i) {
        const float x = 64.0f * static_cast<float>(i) / static_cast<float>(columns - 1);
        v.push_back({ x, 20.0f, 0, ONE });
        v.push_back({ x, 10.0f, 0, ONE });
    }
    canvas.draw_plain(gfx::Topology::TriangleStrip, v);
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 64, 0, 10, 64, 20, ONE));
}

struct CullCase {
    const char* name;
    bool clockwise;
    gfx::CullMode cull;
    bool drawn;
};

constexpr CullCase CULL_CASES[] = {
    { "clockwise, no culling", true, gfx::CullMode::None, true },
    { "counter-clockwise, no culling", false, gfx::CullMode::None, true },
    { "clockwise, cull front", true, gfx::CullMode::Front, false },
    { "counter-clockwise, cull front", false, gfx::CullMode::Front, true },
    { "clockwise, cull back", true, gfx::CullMode::Back, true },
    { "counter-clockwise, cull back", false, gfx::CullMode::Back, false },
};

TEST(GfxRasterRules, Culling)
{
    for (const CullCase& c : CULL_CASES) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        gfx::RasterizerState raster;
        raster.cull = c.cull;
        canvas.device().set_rasterizer_state(raster);
        // On screen (y down): top-left, top-right, bottom-left runs clockwise.
        const gfx::PlainVertex cw[3] = { { 0, 0, 0, WHITE }, { 64, 0, 0, WHITE }, { 0, 64, 0, WHITE } };
        const gfx::PlainVertex ccw[3] = { cw[0], cw[2], cw[1] };
        canvas.draw_plain(gfx::Topology::TriangleList, c.clockwise ? cw : ccw);
        EXPECT_EQ(canvas.pixel(2, 2), c.drawn ? WHITE : 0u);
    }
}

TEST(GfxRasterRules, HugeTrianglesAreClippedNotLost)
{
    Canvas canvas;
    canvas.set_blend(gfx::BlendFactor::One, gfx::BlendFactor::One);
    // Far outside the guard band on every side; covers the whole target once.
    const gfx::PlainVertex v[3] = { { -3.0e6f, -1.0e6f, 0, ONE }, { 5.0e6f, -2.0e6f, 0, ONE },
        { 10.0f, 4.0e6f, 0, ONE } };
    canvas.draw_plain(gfx::Topology::TriangleList, v);
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 64, 0, 0, 64, 64, ONE));
}

TEST(GfxRasterRules, DepthRangeClipsAtZeroAndNonFiniteIsDropped)
{
    Canvas canvas;
    // z runs from -1 at x = 0 to 1 at x = 64: only z >= 0 remains.
    const gfx::PlainVertex v[6] = { { 0, 0, -1, WHITE }, { 64, 0, 1, WHITE }, { 64, 64, 1, WHITE }, { 0, 0, -1, WHITE },
        { 64, 64, 1, WHITE }, { 0, 64, -1, WHITE } };
    canvas.draw_plain(gfx::Topology::TriangleList, v);
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 64, 32, 0, 64, 64, WHITE));

    Canvas broken;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const gfx::PlainVertex bad[6] = { { nan, 0, 0, WHITE }, { 64, 0, 0, WHITE }, { 0, 64, 0, WHITE },
        { 0, 0, 0, WHITE }, { inf, 0, 0, WHITE }, { 0, 64, 0, WHITE } };
    broken.draw_plain(gfx::Topology::TriangleList, bad);
    for (uint32_t p : broken.pixels())
        EXPECT_EQ(p, 0u);
}

TEST(GfxRasterRules, ViewportPlacesAndLimits)
{
    Canvas canvas;
    canvas.device().set_viewport({ 16, 8, 32, 32, 0, 1 });
    canvas.set_projection(32, 32);
    canvas.fill_rect(-10, -10, 100, 100, WHITE); // beyond the viewport on all sides
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 64, 16, 8, 48, 40, WHITE));
}

}
}
