#pragma once
// A small render target with the built-in pairs set up for drawing in pixel
// coordinates (x right, y down), as the engine's 2D drawing uses them.

#include "host/gfx/device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gfx_test {

namespace gfx = host::gfx;

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Row-vector matrix from pixels to clip space.
inline void pixel_projection(float width, float height, float* m)
{
    const float values[16] = { 2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1 };
    std::copy(values, values + 16, m);
}

class Canvas {
public:
    explicit Canvas(int32_t width = 64, int32_t height = 64, int32_t threads = 1, bool with_depth = false)
        : m_width(width)
        , m_height(height)
    {
        gfx::DeviceOptions options;
        options.back_buffer_width = width;
        options.back_buffer_height = height;
        options.thread_count = threads;
        m_device = MUST(gfx::Device::create(options));
        gfx::TextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.bind = gfx::BIND_RENDER_TARGET | gfx::BIND_SAMPLED;
        target = MUST(m_device->create_texture(desc));
        if (with_depth) {
            gfx::TextureDesc depth_desc;
            depth_desc.width = width;
            depth_desc.height = height;
            depth_desc.format = gfx::Format::D24S8;
            depth_desc.bind = gfx::BIND_DEPTH_STENCIL;
            depth = MUST(m_device->create_texture(depth_desc));
        }
        m_vertices = MUST(m_device->create_buffer(1 << 20));
        m_matrices = MUST(m_device->create_buffer(sizeof(gfx::ModelViewProjectionConstantBuffer)));
        m_device->set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_MATRIX_SLOT, m_matrices);
        set_projection(width, height);
        bind_target(target, width, height);
        gfx::DepthStencilState no_depth;
        no_depth.depth_enable = false;
        m_device->set_depth_stencil_state(no_depth, 0);
        gfx::RasterizerState raster;
        raster.cull = gfx::CullMode::None;
        m_device->set_rasterizer_state(raster);
        m_device->clear_render_target(target, {});
    }

    gfx::Device& device() { return *m_device; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

    void bind_target(gfx::TextureId colour, int32_t width, int32_t height)
    {
        const gfx::TextureId targets[] = { colour };
        m_device->set_render_targets(targets, depth);
        m_device->set_viewport({ 0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1 });
    }

    void set_projection(int32_t width, int32_t height)
    {
        gfx::ModelViewProjectionConstantBuffer m {};
        pixel_projection(static_cast<float>(width), static_cast<float>(height), m.worldviewprojmat);
        pixel_projection(static_cast<float>(width), static_cast<float>(height), m.worldviewmat);
        MUST(m_device->write_buffer(m_matrices, 0, &m, sizeof m));
    }

    void set_blend(gfx::BlendFactor src, gfx::BlendFactor dest)
    {
        gfx::BlendState blend;
        blend.enable = true;
        blend.src = blend.src_alpha = src;
        blend.dest = blend.dest_alpha = dest;
        m_device->set_blend_state(blend);
    }

    void draw_plain(gfx::Topology topology, std::span<const gfx::PlainVertex> vertices)
    {
        m_device->set_program(gfx::PROGRAM_COLOURED);
        m_device->set_input_layout(gfx::plain_vertex_layout());
        draw(topology, vertices.data(), sizeof(gfx::PlainVertex), vertices.size());
    }

    void draw_textured(gfx::Topology topology, std::span<const gfx::TexturedVertex> vertices)
    {
        m_device->set_program(gfx::PROGRAM_TEXTURED);
        m_device->set_input_layout(gfx::textured_vertex_layout());
        draw(topology, vertices.data(), sizeof(gfx::TexturedVertex), vertices.size());
    }

    // Two triangles sharing the diagonal from top-left to bottom-right.
    void fill_rect(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        const gfx::PlainVertex v[6] = { { x0, y0, 0, colour }, { x1, y0, 0, colour }, { x1, y1, 0, colour },
            { x0, y0, 0, colour }, { x1, y1, 0, colour }, { x0, y1, 0, colour } };
        draw_plain(gfx::Topology::TriangleList, v);
    }

    // A textured quad with texture coordinates u0..u1, v0..v1.
    void blit(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour = WHITE)
    {
        const gfx::TexturedVertex v[6] = { { u0, v0, colour, x0, y0, 0 }, { u1, v0, colour, x1, y0, 0 },
            { u1, v1, colour, x1, y1, 0 }, { u0, v0, colour, x0, y0, 0 }, { u1, v1, colour, x1, y1, 0 },
            { u0, v1, colour, x0, y1, 0 } };
        draw_textured(gfx::Topology::TriangleList, v);
    }

    std::vector<uint32_t> pixels() { return read(target, m_width, m_height); }

    std::vector<uint32_t> read(gfx::TextureId texture, int32_t width, int32_t height)
    {
        std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
        MUST(m_device->read_back(texture, { 0, 0, width, height }, reinterpret_cast<uint8_t*>(out.data()),
            static_cast<size_t>(width) * 4));
        return out;
    }

    uint32_t pixel(int32_t x, int32_t y) { return pixels()[static_cast<size_t>(y * m_width + x)]; }

    gfx::TextureId make_texture(int32_t width, int32_t height, const std::vector<uint32_t>& texels,
        int32_t mip_levels = 1)
    {
        gfx::TextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.mip_levels = mip_levels;
        const gfx::TextureId texture = MUST(m_device->create_texture(desc));
        MUST(m_device->update_texture(texture, 0, { 0, 0, width, height }, texels.data(),
            static_cast<size_t>(width) * 4));
        return texture;
    }

    gfx::TextureId target {};
    gfx::TextureId depth {};

private:
    void draw(gfx::Topology topology, const void* data, size_t stride, size_t count)
    {
        MUST(m_device->write_buffer(m_vertices, 0, data, stride * count));
        m_device->set_vertex_buffer(m_vertices, static_cast<uint32_t>(stride), 0);
        ASSERT_TRUE(m_device->draw(topology, static_cast<uint32_t>(count), 0));
    }

    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<gfx::Device> m_device;
    gfx::BufferId m_vertices {};
    gfx::BufferId m_matrices {};
};

// Every pixel inside the rectangle equals `value`, and none outside does.
inline ::testing::AssertionResult covers_exactly(const std::vector<uint32_t>& pixels, int32_t width, int32_t left,
    int32_t top, int32_t right, int32_t bottom, uint32_t value)
{
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int32_t x = static_cast<int32_t>(i) % width;
        const int32_t y = static_cast<int32_t>(i) / width;
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        if ((pixels[i] == value) != inside)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << pixels[i];
    }
    return ::testing::AssertionSuccess();
}

}
