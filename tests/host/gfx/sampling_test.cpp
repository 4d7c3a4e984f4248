// Texture sampling: point and linear filters, wrap and clamp, levels of
// detail, modulation by the vertex colour, and texel formats.

#include "tests/host/gfx/canvas.h"

#include <array>

namespace gfx_test {
namespace {

gfx::SamplerState sampler(gfx::Filter filter, gfx::AddressMode address)
{
    gfx::SamplerState s;
    s.mag = s.min = s.mip = filter;
    s.address_u = s.address_v = address;
    return s;
}

TEST(GfxSampling, OneToOneCopyIsExact)
{
    std::vector<uint32_t> texels(16 * 16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u);
    for (const gfx::Filter filter : { gfx::Filter::Point, gfx::Filter::Linear }) {
        SCOPED_TRACE(filter == gfx::Filter::Point ? "point" : "linear");
        Canvas canvas;
        const gfx::TextureId texture = canvas.make_texture(16, 16, texels);
        canvas.device().set_texture(0, texture);
        canvas.device().set_sampler(0, sampler(filter, gfx::AddressMode::Clamp));
        canvas.blit(8, 8, 24, 24, 0, 0, 1, 1);
        const auto pixels = canvas.pixels();
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x)
                ASSERT_EQ(pixels[static_cast<size_t>((y + 8) * 64 + x + 8)], texels[static_cast<size_t>(y * 16 + x)]);
        }
    }
}

struct FilterCase {
    const char* name;
    gfx::Filter filter;
    gfx::AddressMode address;
    float u1; // the quad's u runs 0..u1 over four pixels
    std::array<uint32_t, 4> want;
};

TEST(GfxSampling, FiltersAndAddressing)
{
    const uint32_t a = rgba(0, 0, 0, 255);
    const uint32_t b = rgba(255, 100, 3, 255);
    // Pixel centres fall at texel coordinates -0.25, 0.25, 0.75, 1.25 (u1 = 1).
    const FilterCase cases[] = {
        { "point clamp", gfx::Filter::Point, gfx::AddressMode::Clamp, 1.0f, { a, a, b, b } },
        { "linear clamp", gfx::Filter::Linear, gfx::AddressMode::Clamp, 1.0f,
            { a, rgba(64, 25, 1, 255), rgba(191, 75, 2, 255), b } },
        { "linear wrap", gfx::Filter::Linear, gfx::AddressMode::Wrap, 1.0f,
            { rgba(64, 25, 1, 255), rgba(64, 25, 1, 255), rgba(191, 75, 2, 255), rgba(191, 75, 2, 255) } },
        { "point wrap repeats", gfx::Filter::Point, gfx::AddressMode::Wrap, 2.0f, { a, b, a, b } },
        { "point clamp holds the edge", gfx::Filter::Point, gfx::AddressMode::Clamp, 2.0f, { a, b, b, b } },
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(4, 1);
        const gfx::TextureId texture = canvas.make_texture(2, 1, { a, b });
        canvas.device().set_texture(0, texture);
        canvas.device().set_sampler(0, sampler(c.filter, c.address));
        canvas.blit(0, 0, 4, 1, 0, 0.5f, c.u1, 0.5f);
        const auto pixels = canvas.pixels();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(pixels[i], c.want[i]) << i << ": " << std::hex << pixels[i];
    }
}

struct LodCase {
    const char* name;
    float size;     // on-screen size of the 8x8 texture
    float lod_bias;
    float max_lod;
    uint32_t want;
};

TEST(GfxSampling, LevelOfDetail)
{
    const uint32_t level_colours[4] = { rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), WHITE };
    const LodCase cases[] = {
        { "full size reads level 0", 8, 0, 1000, level_colours[0] },
        { "half size reads level 1", 4, 0, 1000, level_colours[1] },
        { "quarter size reads level 2", 2, 0, 1000, level_colours[2] },
        { "bias blends levels 1 and 2", 4, 0.5f, 1000, rgba(0, 128, 128, 255) },
        { "max lod holds level 0", 2, 0, 0, level_colours[0] },
    };
    for (const LodCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16);
        gfx::TextureDesc desc;
        desc.width = desc.height = 8;
        desc.mip_levels = 4;
        const gfx::TextureId texture = MUST(canvas.device().create_texture(desc));
        for (int32_t level = 0; level < 4; ++level) {
            const int32_t side = 8 >> level;
            const std::vector<uint32_t> texels(static_cast<size_t>(side * side), level_colours[level]);
            MUST(canvas.device().update_texture(texture, level, { 0, 0, side, side }, texels.data(),
                static_cast<size_t>(side) * 4));
        }
        gfx::SamplerState s = sampler(gfx::Filter::Linear, gfx::AddressMode::Clamp);
        s.lod_bias = c.lod_bias;
        s.max_lod = c.max_lod;
        canvas.device().set_texture(0, texture);
        canvas.device().set_sampler(0, s);
        canvas.blit(0, 0, c.size, c.size, 0, 0, 1, 1);
        EXPECT_EQ(canvas.pixel(0, 0), c.want) << std::hex << canvas.pixel(0, 0);
    }
}

TEST(GfxSampling, VertexColourModulates)
{
    Canvas canvas(4, 1);
    const gfx::TextureId texture = canvas.make_texture(1, 1, { rgba(200, 100, 255, 200) });
    canvas.device().set_texture(0, texture);
    canvas.device().set_sampler(0, sampler(gfx::Filter::Point, gfx::AddressMode::Clamp));
    // Flat colour: round(t * k / 255) per channel.
    canvas.blit(0, 0, 2, 1, 0, 0, 1, 1, rgba(255, 128, 0, 128));
    EXPECT_EQ(canvas.pixel(0, 0), rgba(200, 50, 0, 100));
    // A varying colour takes the same arithmetic in floats.
    const uint32_t top = rgba(255, 128, 0, 128);
    const gfx::TexturedVertex v[3] = { { 0, 0, top, 2, 0, 0 }, { 0, 0, top, 4, 0, 0 }, { 0, 0, 0, 2, 4, 0 } };
    canvas.draw_textured(gfx::Topology::TriangleList, v);
    const uint32_t p = canvas.pixel(2, 0); // colour at y = 0.5: 7/8 of the top
    EXPECT_EQ(p & 0xFF, 175u);            // 200 * 255 * 7/8 / 255
}

struct FormatCase {
    const char* name;
    gfx::Format format;
    std::vector<uint8_t> bytes; // one texel
    uint32_t want;
};

TEST(GfxSampling, TexelFormatsReadAsRgba8)
{
    const FormatCase cases[] = {
        { "bgra8", gfx::Format::Bgra8, { 1, 2, 3, 4 }, rgba(3, 2, 1, 4) },
        { "565 red", gfx::Format::B5G6R5, { 0x00, 0xF8 }, rgba(255, 0, 0, 255) },
        { "565 green", gfx::Format::B5G6R5, { 0xE0, 0x07 }, rgba(0, 255, 0, 255) },
        { "565 low values", gfx::Format::B5G6R5, { 0x41, 0x08 }, rgba(8, 8, 8, 255) },
        { "half float", gfx::Format::R16Float, { 0x00, 0x38 }, rgba(128, 0, 0, 255) },
        { "float", gfx::Format::R32Float, { 0x00, 0x00, 0x80, 0x3E }, rgba(64, 0, 0, 255) },
        { "float above one", gfx::Format::R32Float, { 0x00, 0x00, 0x00, 0x40 }, rgba(255, 0, 0, 255) },
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(2, 2);
        gfx::TextureDesc desc;
        desc.width = desc.height = 1;
        desc.format = c.format;
        const gfx::TextureId texture = MUST(canvas.device().create_texture(desc));
        MUST(canvas.device().update_texture(texture, 0, { 0, 0, 1, 1 }, c.bytes.data(), c.bytes.size()));
        uint32_t read = 0;
        MUST(canvas.device().read_back(texture, { 0, 0, 1, 1 }, reinterpret_cast<uint8_t*>(&read), 4));
        EXPECT_EQ(read, c.want) << std::hex << read;
        canvas.device().set_texture(0, texture);
        canvas.blit(0, 0, 2, 2, 0, 0, 1, 1);
        EXPECT_EQ(canvas.pixel(1, 1), c.want);
    }
}

}
}
