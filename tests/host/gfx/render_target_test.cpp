// Render targets: switching, sampling a finished target, ordering of
// clears and texture writes against recorded draws, read-back.

#include "tests/host/gfx/canvas.h"

namespace gfx_test {
namespace {

constexpr uint32_t RED = rgba(255, 0, 0, 255);
constexpr uint32_t GREEN = rgba(0, 255, 0, 255);

gfx::TextureId make_surface(gfx::Device& device, int32_t width, int32_t height)
{
    gfx::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.bind = gfx::BIND_RENDER_TARGET | gfx::BIND_SAMPLED;
    return MUST(device.create_texture(desc));
}

TEST(GfxRenderTargets, DrawIntoSurfaceThenSampleIt)
{
    Canvas canvas(32, 32);
    gfx::Device& device = canvas.device();
    const gfx::TextureId surface = make_surface(device, 16, 16);
    canvas.bind_target(surface, 16, 16);
    canvas.set_projection(16, 16);
    device.clear_render_target(surface, { 0, 0, 1, 1 });
    canvas.fill_rect(0, 0, 8, 16, RED);

    canvas.bind_target(canvas.target, 32, 32);
    canvas.set_projection(32, 32);
    device.set_texture(0, surface);
    device.set_sampler(0, {});
    canvas.blit(16, 16, 32, 32, 0, 0, 1, 1);
    const auto pixels = canvas.pixels();
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[20 * 32 + 17], RED);
    EXPECT_EQ(pixels[20 * 32 + 30], rgba(0, 0, 255, 255));
}

TEST(GfxRenderTargets, TargetIsNeverSampledWhileBound)
{
    Canvas canvas(8, 8);
    gfx::Device& device = canvas.device();
    const gfx::TextureId surface = make_surface(device, 8, 8);
    device.clear_render_target(surface, { 1, 1, 1, 1 });
    device.set_texture(0, surface);
    canvas.bind_target(surface, 8, 8); // unbinds the stage
    canvas.blit(0, 0, 8, 8, 0, 0, 1, 1);
    EXPECT_EQ(canvas.read(surface, 8, 8)[0], 0u); // an empty stage samples transparent black

    device.set_texture(0, surface); // refused while bound
    canvas.fill_rect(0, 0, 8, 8, RED);
    canvas.blit(0, 0, 8, 8, 0, 0, 1, 1);
    EXPECT_EQ(canvas.read(surface, 8, 8)[0], 0u);
}

TEST(GfxRenderTargets, ClearsAndTextureWritesKeepDrawOrder)
{
    Canvas canvas(16, 16);
    gfx::Device& device = canvas.device();
    canvas.fill_rect(0, 0, 16, 16, RED);
    device.clear_render_target(canvas.target, { 0, 0, 0, 1 }); // after the red fill, before the next
    canvas.fill_rect(0, 0, 4, 4, GREEN);

    const gfx::TextureId texture = canvas.make_texture(1, 1, { RED });
    device.set_texture(0, texture);
    canvas.blit(8, 0, 12, 4, 0, 0, 1, 1);
    MUST(device.update_texture(texture, 0, { 0, 0, 1, 1 }, &GREEN, 4)); // the recorded blit still sees red
    canvas.blit(12, 0, 16, 4, 0, 0, 1, 1);

    const auto pixels = canvas.pixels();
    EXPECT_EQ(pixels[1], GREEN);
    EXPECT_EQ(pixels[5], BLACK);
    EXPECT_EQ(pixels[9], RED);
    EXPECT_EQ(pixels[13], GREEN);
    EXPECT_EQ(pixels[15 * 16], BLACK);
}

TEST(GfxRenderTargets, ReadBackBoxesAndBgraBackBuffer)
{
    Canvas canvas(16, 16);
    gfx::Device& device = canvas.device();
    canvas.fill_rect(4, 4, 8, 8, RED);
    uint32_t box[3 * 2];
    MUST(device.read_back(canvas.target, { 6, 7, 3, 2 }, reinterpret_cast<uint8_t*>(box), 12));
    EXPECT_EQ(box[0], RED);
    EXPECT_EQ(box[1], RED);
    EXPECT_EQ(box[2], 0u);
    EXPECT_EQ(box[3], 0u);
    EXPECT_TRUE(device.read_back(canvas.target, { 14, 14, 3, 2 }, reinterpret_cast<uint8_t*>(box), 12).is_error());

    // The back buffer takes BGRA bytes in and still reads back as RGBA.
    const gfx::TextureId back = device.back_buffer();
    device.clear_render_target(back, { 1.0f, 0.5f, 0.0f, 1.0f });
    uint32_t read = 0;
    MUST(device.read_back(back, { 0, 0, 1, 1 }, reinterpret_cast<uint8_t*>(&read), 4));
    EXPECT_EQ(read, rgba(255, 128, 0, 255));
    const uint8_t bgra[4] = { 1, 2, 3, 4 };
    MUST(device.update_texture(back, 0, { 2, 2, 1, 1 }, bgra, 4));
    MUST(device.read_back(back, { 2, 2, 1, 1 }, reinterpret_cast<uint8_t*>(&read), 4));
    EXPECT_EQ(read, rgba(3, 2, 1, 4));
}

TEST(GfxRenderTargets, DestroyingABoundTargetUnbindsIt)
{
    Canvas canvas(8, 8);
    gfx::Device& device = canvas.device();
    const gfx::TextureId surface = make_surface(device, 8, 8);
    canvas.bind_target(surface, 8, 8);
    canvas.fill_rect(0, 0, 8, 8, RED);
    device.destroy_texture(surface);
    EXPECT_EQ(device.texture_desc(surface), nullptr);
    canvas.fill_rect(0, 0, 8, 8, RED); // no target: nothing happens
    uint32_t read = 0;
    EXPECT_TRUE(device.read_back(surface, { 0, 0, 1, 1 }, reinterpret_cast<uint8_t*>(&read), 4).is_error());
    EXPECT_EQ(canvas.pixel(0, 0), 0u);
}

}
}
