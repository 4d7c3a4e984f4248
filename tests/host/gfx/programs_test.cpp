// Programs: the built-in pairs' alpha test, fog and lighting, and a
// registered native program.

#include "tests/host/gfx/canvas.h"

#include <cstring>

namespace gfx_test {
namespace {

template<class T>
gfx::BufferId constant_buffer(gfx::Device& device, const T& value)
{
    const gfx::BufferId buffer = MUST(device.create_buffer(sizeof(T)));
    MUST(device.write_buffer(buffer, 0, &value, sizeof(T)));
    return buffer;
}

TEST(GfxPrograms, AlphaTestDiscardsAtOrBelowTheReference)
{
    Canvas canvas(4, 1);
    gfx::Device& device = canvas.device();
    gfx::PixelMaterialConstantBuffer material {};
    material.alphatestenable = 1;
    material.alpharef = 0.5f;
    device.set_constant_buffer(gfx::ShaderStage::Pixel, gfx::BUILTIN_PIXEL_MATERIAL_SLOT,
        constant_buffer(device, material));
    const gfx::TextureId texture = canvas.make_texture(4, 1,
        { rgba(1, 1, 1, 127), rgba(2, 2, 2, 128), rgba(3, 3, 3, 255), rgba(4, 4, 4, 0) });
    device.set_texture(0, texture);
    gfx::SamplerState point;
    point.mag = point.min = gfx::Filter::Point;
    device.set_sampler(0, point);
    canvas.blit(0, 0, 4, 1, 0, 0, 1, 1);
    const auto pixels = canvas.pixels();
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], rgba(2, 2, 2, 128));
    EXPECT_EQ(pixels[2], rgba(3, 3, 3, 255));
    EXPECT_EQ(pixels[3], 0u);
}

TEST(GfxPrograms, FogMixesTowardsTheFogColour)
{
    Canvas canvas(4, 4);
    gfx::Device& device = canvas.device();
    gfx::VertexMaterialConstantBuffer vertex_material { 0, 1, 0.0f, 1.0f };
    gfx::PixelMaterialConstantBuffer pixel_material {};
    pixel_material.fogenable = 1;
    pixel_material.fogcol[0] = pixel_material.fogcol[1] = pixel_material.fogcol[2] = 1.0f;
    device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_VERTEX_MATERIAL_SLOT,
        constant_buffer(device, vertex_material));
    device.set_constant_buffer(gfx::ShaderStage::Pixel, gfx::BUILTIN_PIXEL_MATERIAL_SLOT,
        constant_buffer(device, pixel_material));
    // The canvas's view matrix passes z through: fog = (z - 0) * 1.
    const gfx::PlainVertex v[3] = { { 0, 0, 0.5f, BLACK }, { 8, 0, 0.5f, BLACK }, { 0, 8, 0.5f, BLACK } };
    canvas.draw_plain(gfx::Topology::TriangleList, v);
    EXPECT_EQ(canvas.pixel(1, 1), rgba(128, 128, 128, 255)); // 0 + 0.5 * (255 - 0), alpha unfogged
}

TEST(GfxPrograms, LitPairAddsDirectionalLightAndAmbient)
{
    Canvas canvas(4, 4);
    gfx::Device& device = canvas.device();
    gfx::ModelViewProjectionConstantBuffer matrices {};
    pixel_projection(4, 4, matrices.worldviewprojmat);
    for (int32_t i = 0; i < 4; ++i)
        matrices.worldmat[i * 5] = 1.0f;
    device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_MATRIX_SLOT, constant_buffer(device, matrices));
    device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_VERTEX_MATERIAL_SLOT,
        constant_buffer(device, gfx::VertexMaterialConstantBuffer { 1, 0, 0.0f, 1.0f }));
    gfx::LightingConstantBuffer lights {};
    lights.ambientcol[0] = lights.ambientcol[1] = lights.ambientcol[2] = 0.25f;
    const float light[8] = { 0, 0, 1, 0, 1, 0.5f, 0, 1 }; // shining along +z, red and half green
    std::memcpy(lights.m_dirlights[0], light, sizeof light);
    device.set_constant_buffer(gfx::ShaderStage::Vertex, gfx::BUILTIN_LIGHTING_SLOT, constant_buffer(device, lights));
    device.set_texture(0, canvas.make_texture(1, 1, { WHITE }));

    const uint32_t grey = rgba(128, 128, 128, 200);
    const gfx::NormalVertex v[3] = { { 0, 0, 0, 0, 0, -1, grey, 0, 0 }, { 8, 0, 0, 0, 0, -1, grey, 0, 0 },
        { 0, 8, 0, 0, 0, -1, grey, 0, 0 } };
    const gfx::BufferId buffer = MUST(device.create_buffer(sizeof v));
    MUST(device.write_buffer(buffer, 0, v, sizeof v));
    device.set_program(gfx::PROGRAM_LIT);
    device.set_input_layout(gfx::normal_vertex_layout());
    device.set_vertex_buffer(buffer, sizeof(gfx::NormalVertex), 0);
    ASSERT_TRUE(device.draw(gfx::Topology::TriangleList, 3, 0));
    // min(L * c + ambient, 1): red 1 * 0.502 + 0.25, green 0.5 * 0.502 + 0.25, blue 0.25.
    EXPECT_EQ(canvas.pixel(1, 1), rgba(192, 128, 64, 200));
}

// A native program in the shape of the data file's clip shader: textured and
// coloured, drawing only where the drawing position lies inside u_bounds.
constexpr int32_t VARYING_X = 7;
constexpr int32_t VARYING_Y = 8;

void clip_vertex(const gfx::ConstantView& constants, std::span<const gfx::VertexInput> in,
    std::span<gfx::VertexOutput> out)
{
    const gfx::ProgramDesc* textured = gfx::builtin_program(gfx::PROGRAM_TEXTURED);
    textured->vertex(constants, in, out);
    for (size_t i = 0; i < in.size(); ++i) {
        out[i].varyings[VARYING_X] = in[i].position[0];
        out[i].varyings[VARYING_Y] = in[i].position[1];
    }
}

void clip_pixel(gfx::PixelSpan& span)
{
    gfx::builtin_program(gfx::PROGRAM_TEXTURED)->pixel(span);
    const float* bounds = reinterpret_cast<const float*>(span.constants().bytes(0).data());
    const float* x = span.varying(VARYING_X);
    const float* y = span.varying(VARYING_Y);
    for (int32_t i = 0; i < span.count(); ++i) {
        if (x[i] < bounds[0] || y[i] < bounds[1] || x[i] > bounds[2] || y[i] > bounds[3])
            span.keep[i] = 0;
    }
}

TEST(GfxPrograms, NativeProgramReadsConstantsAndDiscards)
{
    Canvas canvas(16, 16);
    gfx::Device& device = canvas.device();
    const gfx::ProgramId clip { gfx::NATIVE_PROGRAM_BASE };
    const gfx::ProgramDesc desc { "clip_bounds", clip_vertex, clip_pixel, 9,
        gfx::INPUT_POSITION | gfx::INPUT_COLOUR | gfx::INPUT_TEXCOORD0 };
    MUST(device.register_program(clip, desc));
    EXPECT_TRUE(device.register_program(clip, desc).is_error());
    EXPECT_TRUE(device.register_program(gfx::PROGRAM_TEXTURED, desc).is_error());
    EXPECT_TRUE(device.register_program({ gfx::MAX_PROGRAMS }, desc).is_error());
    EXPECT_FALSE(device.accepts_layout(clip, gfx::plain_vertex_layout()));
    EXPECT_TRUE(device.accepts_layout(clip, gfx::textured_vertex_layout()));

    const float bounds[4] = { 4, 2, 10, 12 };
    device.set_constant_buffer(gfx::ShaderStage::Pixel, 0, constant_buffer(device, bounds));
    device.set_texture(0, canvas.make_texture(1, 1, { WHITE }));
    device.set_program(clip);
    device.set_input_layout(gfx::textured_vertex_layout());
    const gfx::TexturedVertex v[6] = { { 0, 0, WHITE, 0, 0, 0 }, { 0, 0, WHITE, 16, 0, 0 }, { 0, 0, WHITE, 16, 16, 0 },
        { 0, 0, WHITE, 0, 0, 0 }, { 0, 0, WHITE, 16, 16, 0 }, { 0, 0, WHITE, 0, 16, 0 } };
    const gfx::BufferId buffer = MUST(device.create_buffer(sizeof v));
    MUST(device.write_buffer(buffer, 0, v, sizeof v));
    device.set_vertex_buffer(buffer, sizeof(gfx::TexturedVertex), 0);
    ASSERT_TRUE(device.draw(gfx::Topology::TriangleList, 6, 0));
    // Centres x.5 inside 4..10 and 2..12.
    EXPECT_TRUE(covers_exactly(canvas.pixels(), 16, 4, 2, 10, 12, WHITE));

    device.set_input_layout(gfx::plain_vertex_layout());
    EXPECT_FALSE(device.draw(gfx::Topology::TriangleList, 6, 0));
}

}
}
