// The software device drawing a UI frame at 1280x720: a full-screen clear,
// 2,000 textured quads with alpha (buttons and icons of 16 to 64 pixels
// from 512x512 texture pages, near their own size, in runs of 25 per page)
// and 200 glyph-sized quads, then the frame is finished as a present does. Reports frames per second and the heap
// allocations per frame after warm-up (should be 0).
#include "host/gfx/device.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts every operator new of the benchmark program; shared with the other
// frame benchmarks.
std::atomic<uint64_t> g_allocations { 0 };

// Out of line, so the compiler never pairs the malloc and free inside them.
[[gnu::noinline]] void* operator new(std::size_t bytes)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t bytes) { return operator new(bytes); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace gfx = host::gfx;

constexpr int32_t WIDTH = 1280;
constexpr int32_t HEIGHT = 720;
constexpr int32_t QUADS = 2000;
constexpr int32_t GLYPHS = 200;
constexpr int32_t QUADS_PER_RUN = 25;
constexpr int32_t TEXTURES = 4;
constexpr int32_t PAGE = 512;

class Random {
public:
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    float real(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 65536) / 65536.0f; }

private:
    uint32_t m_state = 12345;
};

void add_quad(std::vector<gfx::TexturedVertex>& out, float x, float y, float w, float h, float u0, float v0, float u1,
    float v1, uint32_t colour)
{
    out.push_back({ u0, v0, colour, x, y, 0 });
    out.push_back({ u1, v0, colour, x + w, y, 0 });
    out.push_back({ u1, v1, colour, x + w, y + h, 0 });
    out.push_back({ u0, v0, colour, x, y, 0 });
    out.push_back({ u1, v1, colour, x + w, y + h, 0 });
    out.push_back({ u0, v1, colour, x, y + h, 0 });
}

class UiFrame {
public:
    explicit UiFrame(int32_t threads)
    {
        m_device = gfx::Device::create({ WIDTH, HEIGHT, threads }).release_value();
        Random random;
        for (gfx::TextureId& texture : m_textures)
            texture = make_texture(PAGE, PAGE, 64, random);
        m_glyphs = make_texture(256, 256, 8, random);

        for (int32_t i = 0; i < QUADS; ++i) {
            const float size = random.real(16, 64);
            const float height = size * random.real(0.5f, 1.0f);
            const uint32_t colour = i % 4 ? 0xFFFFFFFFu : (random.next() | 0x80000000u);
            // A 64-texel icon cell of the page, shown at 0.8 to 1.25 times the quad's size.
            const float scale = random.real(0.8f, 1.25f) / PAGE;
            const float u = static_cast<float>(random.next() % (PAGE / 64)) * 64.0f / PAGE;
            const float v = static_cast<float>(random.next() % (PAGE / 64)) * 64.0f / PAGE;
            add_quad(m_quads, random.real(-16, WIDTH), random.real(-16, HEIGHT), size, height, u, v,
                u + std::min(size * scale, 64.0f / PAGE), v + std::min(height * scale, 64.0f / PAGE), colour);
        }
        for (int32_t i = 0; i < GLYPHS; ++i) {
            const float u = static_cast<float>(random.next() % 32) / 32.0f;
            const float v = static_cast<float>(random.next() % 16) / 16.0f;
            add_quad(m_text, 40.0f + static_cast<float>(i % 50) * 9.0f, 600.0f + static_cast<float>(i / 50) * 16.0f, 8,
                16, u, v, u + 1.0f / 32.0f, v + 1.0f / 16.0f, 0xFF202020u);
        }
        m_vertices = m_device->create_buffer(m_quads.size() * sizeof(gfx::TexturedVertex)).release_value();
        m_text_vertices = m_device->create_buffer(m_text.size() * sizeof(gfx::TexturedVertex)).release_value();

        gfx::ModelViewProjectionConstantBuffer matrices {};
        const float projection[16] = { 2.0f / WIDTH, 0, 0, 0, 0, -2.0f / HEIGHT, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1 };
        std::copy(projection, projection + 16, matrices.worldviewprojmat);
        m_matrices = m_device->create_buffer(sizeof matrices).release_value();
        (void)m_device->write_buffer(m_matrices, 0, &matrices, sizeof matrices);
    }

    void draw()
    {
        gfx::Device& d = *m_device;
        const gfx::TextureId targets[] = { d.back_buffer() };
        d.set_render_targets(targets, {});
        d.set_viewport({ 0, 0, WIDTH, HEIGHT, 0, 1 });
        d.clear_render_target(d.back_buffer(), { 0.93f, 0.93f, 0.95f, 1.0f });
        d.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_MATRIX_SLOT, m_matrices);
        gfx::DepthStencilState no_depth;
        no_depth.depth_enable = false;
        d.set_depth_stencil_state(no_depth, 0);
        gfx::RasterizerState raster;
        raster.cull = gfx::CullMode::None;
        raster.scissor_enable = true;
        d.set_rasterizer_state(raster);
        d.set_scissor({ 0, 0, WIDTH, HEIGHT });
        gfx::BlendState blend;
        blend.enable = true;
        blend.src = blend.src_alpha = gfx::BlendFactor::SrcAlpha;
        blend.dest = blend.dest_alpha = gfx::BlendFactor::InvSrcAlpha;
        d.set_blend_state(blend);
        d.set_sampler(0, {});
        d.set_program(gfx::PROGRAM_TEXTURED);
        d.set_input_layout(gfx::textured_vertex_layout());

        // The engine's batch writes its vertices and draws each run of one texture.
        (void)d.write_buffer(m_vertices, 0, m_quads.data(), m_quads.size() * sizeof(gfx::TexturedVertex));
        d.set_vertex_buffer(m_vertices, sizeof(gfx::TexturedVertex), 0);
        for (int32_t run = 0; run < QUADS / QUADS_PER_RUN; ++run) {
            d.set_texture(0, m_textures[run % TEXTURES]);
            d.draw(gfx::Topology::TriangleList, QUADS_PER_RUN * 6, static_cast<uint32_t>(run * QUADS_PER_RUN * 6));
        }
        gfx::SamplerState point;
        point.mag = point.min = gfx::Filter::Point;
        d.set_sampler(0, point);
        d.set_texture(0, m_glyphs);
        (void)d.write_buffer(m_text_vertices, 0, m_text.data(), m_text.size() * sizeof(gfx::TexturedVertex));
        d.set_vertex_buffer(m_text_vertices, sizeof(gfx::TexturedVertex), 0);
        d.draw(gfx::Topology::TriangleList, static_cast<uint32_t>(m_text.size()), 0);
        (void)d.present(nullptr, 0);
    }

    gfx::Device& device() { return *m_device; }

private:
    // Cells of `cell` texels: opaque middles, soft edges, transparent corners.
    gfx::TextureId make_texture(int32_t width, int32_t height, int32_t cell, Random& random)
    {
        std::vector<uint32_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t dx = std::abs(2 * (x % cell) - cell + 1);
                const int32_t dy = std::abs(2 * (y % cell) - cell + 1);
                const int32_t d = std::max(dx, dy) * 255 / cell;
                const uint32_t alpha = d < 200 ? 255u : d < 240 ? static_cast<uint32_t>(255 - (d - 200) * 6) : 0u;
                texels[static_cast<size_t>(y * width + x)] = (random.next() & 0x00FFFFFFu) | (alpha << 24);
            }
        }
        gfx::TextureDesc desc;
        desc.width = width;
        desc.height = height;
        const gfx::TextureId texture = m_device->create_texture(desc).release_value();
        const size_t pitch = static_cast<size_t>(width) * 4;
        (void)m_device->update_texture(texture, 0, { 0, 0, width, height }, texels.data(), pitch);
        return texture;
    }

    std::unique_ptr<gfx::Device> m_device;
    gfx::TextureId m_textures[TEXTURES];
    gfx::TextureId m_glyphs;
    gfx::BufferId m_vertices;
    gfx::BufferId m_text_vertices;
    gfx::BufferId m_matrices;
    std::vector<gfx::TexturedVertex> m_quads;
    std::vector<gfx::TexturedVertex> m_text;
};

double process_cpu_ms()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0
        + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// Argument: rendering threads (0: every core).
void BM_GfxUiFrame1280x720(benchmark::State& state)
{
    UiFrame frame(static_cast<int32_t>(state.range(0)));
    for (int32_t i = 0; i < 3; ++i)
        frame.draw();
    const uint64_t allocations = g_allocations.load();
    const double cpu_before = process_cpu_ms();
    for (auto _ : state)
        frame.draw();
    const double allocated = static_cast<double>(g_allocations.load() - allocations);
    const double frames = static_cast<double>(state.iterations());
    // Every thread's CPU, spinning workers included: what a frame costs the
    // machine, beside the wall time it takes.
    state.counters["cpu_ms_per_frame"] = (process_cpu_ms() - cpu_before) / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = allocated / frames;
    state.counters["threads"] = frame.device().thread_count();
}
BENCHMARK(BM_GfxUiFrame1280x720)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}
