// Line and point rules: one pixel per step along the longer axis, start in,
// end out; a point lights the pixel it lies in (floor on both axes, the rule
// a line follows across its minor axis).

#include "tests/host/gfx/canvas.h"

#include <set>
#include <utility>

namespace gfx_test {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

Pixels lit(Canvas& canvas)
{
    Pixels out;
    const auto pixels = canvas.pixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != 0)
            out.insert({ static_cast<int32_t>(i) % canvas.width(), static_cast<int32_t>(i) / canvas.width() });
    }
    return out;
}

Pixels row(int32_t y, int32_t x0, int32_t x1)
{
    Pixels out;
    for (int32_t x = x0; x < x1; ++x)
        out.insert({ x, y });
    return out;
}

Pixels column(int32_t x, int32_t y0, int32_t y1)
{
    Pixels out;
    for (int32_t y = y0; y < y1; ++y)
        out.insert({ x, y });
    return out;
}

struct LineCase {
    const char* name;
    float x0, y0, x1, y1;
    Pixels want;
};

TEST(GfxLines, PixelsOfSingleLines)
{
    const LineCase cases[] = {
        { "horizontal through centres", 0.5f, 3.5f, 10.5f, 3.5f, row(3, 0, 10) },
        { "right to left", 10.5f, 3.5f, 0.5f, 3.5f, row(3, 1, 11) },
        { "edge to edge", 0.0f, 3.5f, 10.0f, 3.5f, row(3, 0, 10) },
        { "vertical", 5.5f, 2.5f, 5.5f, 12.5f, column(5, 2, 12) },
        { "diagonal", 0.5f, 0.5f, 8.5f, 8.5f,
            { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 } } },
        { "shallow", 0.0f, 0.5f, 10.0f, 3.5f,
            { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 2 }, { 6, 2 }, { 7, 2 }, { 8, 3 }, { 9, 3 } } },
        { "shorter than a pixel step", 3.6f, 3.5f, 4.4f, 3.5f, {} },
        { "clipped by the target", -20.5f, 1.5f, 3.5f, 1.5f, row(1, 0, 3) },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        const gfx::PlainVertex v[2] = { { c.x0, c.y0, 0, WHITE }, { c.x1, c.y1, 0, WHITE } };
        canvas.draw_plain(gfx::Topology::LineList, v);
        EXPECT_EQ(lit(canvas), c.want);
    }
}

TEST(GfxLines, StripDrawsSharedVerticesOnce)
{
    Canvas canvas;
    const uint32_t one = rgba(1, 1, 1, 1);
    canvas.set_blend(gfx::BlendFactor::One, gfx::BlendFactor::One);
    const gfx::PlainVertex v[5] = { { 2.5f, 2.5f, 0, one }, { 20.5f, 2.5f, 0, one }, { 20.5f, 20.5f, 0, one },
        { 2.5f, 20.5f, 0, one }, { 2.5f, 2.5f, 0, one } };
    canvas.draw_plain(gfx::Topology::LineStrip, v);
    Pixels want;
    for (const Pixels& side : { row(2, 2, 20), column(20, 2, 20), row(20, 3, 21), column(2, 3, 21) })
        want.insert(side.begin(), side.end());
    EXPECT_EQ(lit(canvas), want);
    for (uint32_t p : canvas.pixels())
        EXPECT_TRUE(p == 0 || p == one);
}

TEST(GfxLines, ValuesFollowTheLine)
{
    Canvas canvas;
    const gfx::PlainVertex v[2] = { { 0.5f, 0.5f, 0, rgba(0, 0, 0, 255) }, { 10.5f, 0.5f, 0, rgba(250, 0, 0, 255) } };
    canvas.draw_plain(gfx::Topology::LineList, v);
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(canvas.pixel(x, 0), rgba(static_cast<uint32_t>(25 * x), 0, 0, 255)) << x;
}

TEST(GfxPoints, PixelOfEachPoint)
{
    struct PointCase {
        const char* name;
        float x, y;
        Pixels want;
    };
    const PointCase cases[] = {
        { "on a centre", 10.5f, 7.5f, { { 10, 7 } } },
        // A pixel holds its top and left edges, as a line along y = 7 lights row 7.
        { "on a corner", 10.0f, 7.0f, { { 10, 7 } } },
        { "near a corner", 10.99f, 7.01f, { { 10, 7 } } },
        { "outside", -0.5f, 3.5f, {} },
        { "last pixel", 63.6f, 63.6f, { { 63, 63 } } },
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        const gfx::PlainVertex v[1] = { { c.x, c.y, 0, WHITE } };
        canvas.draw_plain(gfx::Topology::PointList, v);
        EXPECT_EQ(lit(canvas), c.want);
    }
}

TEST(GfxLines, WireframeDrawsTriangleEdges)
{
    Canvas canvas;
    gfx::RasterizerState raster;
    raster.cull = gfx::CullMode::None;
    raster.fill = gfx::FillMode::Wireframe;
    canvas.device().set_rasterizer_state(raster);
    canvas.fill_rect(2.5f, 2.5f, 12.5f, 12.5f, WHITE);
    const Pixels pixels = lit(canvas);
    EXPECT_TRUE(pixels.count({ 2, 2 }));
    EXPECT_TRUE(pixels.count({ 7, 7 })); // the shared diagonal
    EXPECT_FALSE(pixels.count({ 8, 4 })); // inside, off every edge
}

}
}
