// State blocks: depth test and write, stencil, scissor.

#include "tests/host/gfx/canvas.h"

namespace gfx_test {
namespace {

constexpr uint32_t RED = rgba(255, 0, 0, 255);
constexpr uint32_t GREEN = rgba(0, 255, 0, 255);

void fill_at_depth(Canvas& canvas, float x0, float y0, float x1, float y1, float z, uint32_t colour)
{
    const gfx::PlainVertex v[6] = { { x0, y0, z, colour }, { x1, y0, z, colour }, { x1, y1, z, colour },
        { x0, y0, z, colour }, { x1, y1, z, colour }, { x0, y1, z, colour } };
    canvas.draw_plain(gfx::Topology::TriangleList, v);
}

struct DepthCase {
    const char* name;
    float cleared;
    gfx::Comparison func;
    bool first_writes;
    float second_z;
    uint32_t want;
};

TEST(GfxState, DepthTestAndWrite)
{
    const DepthCase cases[] = {
        { "less keeps the nearer", 1.0f, gfx::Comparison::Less, true, 0.7f, RED },
        { "less takes a nearer one", 1.0f, gfx::Comparison::Less, true, 0.3f, GREEN },
        { "equal depth fails less", 1.0f, gfx::Comparison::Less, true, 0.5f, RED },
        { "equal depth passes less-equal", 1.0f, gfx::Comparison::LessEqual, true, 0.5f, GREEN },
        { "greater", 0.0f, gfx::Comparison::Greater, true, 0.7f, GREEN },
        { "without depth writes the far one wins", 1.0f, gfx::Comparison::Less, false, 0.7f, GREEN },
        { "never", 1.0f, gfx::Comparison::Never, true, 0.1f, 0u },
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16, 1, true);
        canvas.device().clear_depth_stencil(canvas.depth, gfx::CLEAR_DEPTH | gfx::CLEAR_STENCIL, c.cleared, 0);
        gfx::DepthStencilState state;
        state.depth_func = c.func;
        state.depth_write = c.first_writes;
        canvas.device().set_depth_stencil_state(state, 0);
        fill_at_depth(canvas, 0, 0, 10, 10, 0.5f, RED);
        state.depth_write = true;
        canvas.device().set_depth_stencil_state(state, 0);
        fill_at_depth(canvas, 5, 5, 16, 16, c.second_z, GREEN);
        const uint32_t first_only = c.func == gfx::Comparison::Never ? 0u : RED;
        const uint32_t second_only = c.func == gfx::Comparison::Never ? 0u : GREEN;
        EXPECT_EQ(canvas.pixel(2, 2), first_only);
        EXPECT_EQ(canvas.pixel(7, 7), c.want);
        EXPECT_EQ(canvas.pixel(12, 12), second_only);
    }
}

TEST(GfxState, StencilMasksLaterDrawing)
{
    Canvas canvas(16, 16, 1, true);
    canvas.device().clear_depth_stencil(canvas.depth, gfx::CLEAR_STENCIL, 1.0f, 0);
    gfx::DepthStencilState mark;
    mark.depth_enable = false;
    mark.stencil_enable = true;
    mark.stencil_pass = gfx::StencilOp::IncrementSaturate;
    canvas.device().set_depth_stencil_state(mark, 0);
    gfx::BlendState no_colour;
    no_colour.write_mask = 0;
    canvas.device().set_blend_state(no_colour);
    fill_at_depth(canvas, 0, 0, 8, 16, 0, WHITE); // left half: 1
    fill_at_depth(canvas, 4, 0, 8, 16, 0, WHITE); // middle strip: 2

    gfx::DepthStencilState test;
    test.depth_enable = false;
    test.stencil_enable = true;
    test.stencil_func = gfx::Comparison::Equal;
    canvas.device().set_depth_stencil_state(test, 2);
    canvas.device().set_blend_state({});
    fill_at_depth(canvas, 0, 0, 16, 16, 0, GREEN);
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 16, 4, 0, 8, 16, GREEN));
}

struct ScissorCase {
    const char* name;
    bool enable;
    gfx::Rect rect;
    gfx::Rect want;
};

TEST(GfxState, Scissor)
{
    const ScissorCase cases[] = {
        { "inside", true, { 3, 4, 10, 12 }, { 3, 4, 10, 12 } },
        { "past the target", true, { -5, -5, 50, 8 }, { 0, 0, 16, 8 } },
        { "empty", true, { 6, 6, 6, 9 }, { 0, 0, 0, 0 } },
        { "off", false, { 3, 4, 10, 12 }, { 0, 0, 16, 16 } },
    };
    for (const ScissorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16);
        gfx::RasterizerState raster;
        raster.cull = gfx::CullMode::None;
        raster.scissor_enable = c.enable;
        canvas.device().set_rasterizer_state(raster);
        canvas.device().set_scissor(c.rect);
        canvas.fill_rect(0, 0, 16, 16, WHITE);
        const gfx::PlainVertex line[2] = { { 0, 6.5f, 0, WHITE }, { 16, 6.5f, 0, WHITE } };
        canvas.draw_plain(gfx::Topology::LineList, line);
        EXPECT_TRUE(covers_exactly(canvas.pixels(), 16, c.want.left, c.want.top, c.want.right, c.want.bottom, WHITE));
    }
}

}
}
