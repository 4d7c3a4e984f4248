#pragma once
// A busy, repeatable frame: overlapping textured and coloured primitives with
// blending, rotation, gradients, lines, points, scissor changes and a
// surface drawn and then sampled.

#include "tests/host/gfx/canvas.h"

#include <cmath>

namespace gfx_test {

class SceneRandom {
public:
    explicit SceneRandom(uint32_t seed)
        : m_state(seed)
    {
    }
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    float real(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 10000) / 10000.0f; }

private:
    uint32_t m_state;
};

inline void draw_busy_scene(Canvas& canvas, int32_t primitives = 120)
{
    gfx::Device& device = canvas.device();
    SceneRandom random(7);
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& t : texels)
        t = random.next() | 0x20000000u;
    const gfx::TextureId texture = canvas.make_texture(32, 32, texels);

    gfx::TextureDesc surface_desc;
    surface_desc.width = surface_desc.height = 40;
    surface_desc.bind = gfx::BIND_RENDER_TARGET | gfx::BIND_SAMPLED;
    const gfx::TextureId surface = MUST(device.create_texture(surface_desc));
    canvas.bind_target(surface, 40, 40);
    canvas.set_projection(40, 40);
    device.clear_render_target(surface, { 0.2f, 0.1f, 0.7f, 0.5f });
    canvas.fill_rect(3.3f, 4.7f, 30.2f, 20.9f, rgba(250, 200, 10, 180));
    canvas.bind_target(canvas.target, canvas.width(), canvas.height());
    canvas.set_projection(canvas.width(), canvas.height());
    device.clear_render_target(canvas.target, { 0.1f, 0.1f, 0.12f, 1.0f });

    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    for (int32_t i = 0; i < primitives; ++i) {
        const uint32_t kind = random.next() % 6;
        const float x = random.real(-20, w);
        const float y = random.real(-20, h);
        const float size = random.real(2, 70);
        const uint32_t colour = random.next() | 0x40000000u;
        canvas.set_blend(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::InvSrcAlpha);
        gfx::RasterizerState raster;
        raster.cull = gfx::CullMode::None;
        raster.scissor_enable = i % 17 == 5;
        device.set_rasterizer_state(raster);
        device.set_scissor({ 10, 12, static_cast<int32_t>(w) - 30, static_cast<int32_t>(h) - 8 });
        gfx::SamplerState sampler;
        sampler.mag = sampler.min = i % 2 ? gfx::Filter::Linear : gfx::Filter::Point;
        sampler.address_u = sampler.address_v = i % 3 ? gfx::AddressMode::Clamp : gfx::AddressMode::Wrap;
        device.set_sampler(0, sampler);
        device.set_texture(0, i % 5 == 0 ? surface : texture);
        if (kind <= 1) {
            canvas.blit(x, y, x + size, y + size * 0.6f, -0.3f, 0.1f, 1.7f, 1.2f, colour);
        } else if (kind == 2) {
            // A rotated quad with a gradient.
            const float a = random.real(0, 6.28f);
            const float c = std::cos(a) * size;
            const float s = std::sin(a) * size;
            const gfx::TexturedVertex v[4] = { { 0, 0, colour, x, y, 0 }, { 1, 0, WHITE, x + c, y + s, 0 },
                { 0, 1, rgba(0, 0, 0, 128), x - s, y + c, 0 },
                { 1, 1, colour ^ 0x00FFFFFFu, x + c - s, y + s + c, 0 } };
            canvas.draw_textured(gfx::Topology::TriangleStrip, v);
        } else if (kind == 3) {
            const gfx::PlainVertex v[3] = { { x, y, 0, colour }, { x + size, y + random.real(-9, 9), 0, WHITE },
                { x + random.real(-9, 9), y + size, 0, rgba(0, 255, 0, 90) } };
            canvas.draw_plain(gfx::Topology::TriangleList, v);
        } else if (kind == 4) {
            const gfx::PlainVertex v[4] = { { x, y, 0, colour }, { x + size, y + size * 0.3f, 0, WHITE },
                { x + size * 0.2f, y + size, 0, colour }, { x, y, 0, WHITE } };
            canvas.draw_plain(gfx::Topology::LineStrip, v);
        } else {
            gfx::PlainVertex v[8];
            for (gfx::PlainVertex& p : v)
                p = { random.real(0, w), random.real(0, h), 0, colour };
            canvas.draw_plain(gfx::Topology::PointList, v);
        }
    }
}

}
