// Texel-for-texel copies between 8-bit colour textures: in order with the
// draws recorded before them, refused for other formats and sizes.
#include "tests/host/gfx/canvas.h"

#include <gtest/gtest.h>

namespace gfx_test {
namespace {

gfx::TextureId colour_texture(gfx::Device& device, int32_t width, int32_t height, gfx::Format format)
{
    gfx::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.bind = format == gfx::Format::B5G6R5 ? gfx::BIND_SAMPLED : gfx::BIND_RENDER_TARGET | gfx::BIND_SAMPLED;
    return MUST(device.create_texture(desc));
}

}

TEST(GfxCopy, CopiesAfterRecordedDrawsAndMarksTheDestination)
{
    Canvas canvas(32, 16, 4);
    gfx::Device& device = canvas.device();
    canvas.fill_rect(4, 2, 20, 10, rgba(200, 40, 10, 255));
    canvas.fill_rect(10, 6, 30, 14, rgba(0, 90, 250, 128));
    const gfx::TextureId back = device.back_buffer();
    MUST(device.resize_back_buffer(32, 16));
    const uint64_t before = device.content_serial(back);
    // The draws are still recorded: the copy must see them.
    ASSERT_FALSE(device.copy_texture(back, canvas.target).is_error());
    EXPECT_NE(device.content_serial(back), before);
    EXPECT_EQ(canvas.read(back, 32, 16), canvas.pixels());
}

TEST(GfxCopy, RefusesOtherFormatsAndSizes)
{
    Canvas canvas(16, 16);
    gfx::Device& device = canvas.device();
    struct Case {
        const char* name;
        int32_t width, height;
        gfx::Format format;
        bool copies;
    };
    const Case CASES[] = {
        { "same size BGRA8", 16, 16, gfx::Format::Bgra8, true },
        { "same size RGBA8", 16, 16, gfx::Format::Rgba8, true },
        { "other size", 16, 8, gfx::Format::Rgba8, false },
        { "16-bit colour", 16, 16, gfx::Format::B5G6R5, false },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const gfx::TextureId other = colour_texture(device, c.width, c.height, c.format);
        EXPECT_EQ(!device.copy_texture(other, canvas.target).is_error(), c.copies);
        device.destroy_texture(other);
    }
    EXPECT_TRUE(device.copy_texture(canvas.target, canvas.target).is_error());
}

}  // namespace gfx_test
