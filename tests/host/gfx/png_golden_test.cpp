// Read-back as PNG: a round trip, and a small frame against its reviewed
// golden image (KOVLA_UPDATE_GOLDEN=1 writes it anew).

#include "host/gfx/png.h"
#include "tests/host/gfx/canvas.h"
#include "support/golden_image.h"
#include "support/source_path.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace gfx_test {
namespace {

std::vector<uint8_t> bytes_of(const std::vector<uint32_t>& pixels)
{
    const auto* first = reinterpret_cast<const uint8_t*>(pixels.data());
    return { first, first + pixels.size() * 4 };
}

TEST(GfxPng, RoundTripKeepsEveryByte)
{
    std::vector<uint8_t> bytes(7 * 5 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    TempDir dir;
    const std::string path = dir / "frame.png";
    MUST(gfx::write_png_file(path, 7, 5, bytes));
    const gfx::Image image = MUST(gfx::read_png_file(path));
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.rgba, bytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_TRUE(gfx::read_png_file(dir / "missing.png").is_error());
    EXPECT_TRUE(gfx::write_png_file(dir / "no/such/dir.png", 7, 5, bytes).is_error());
    EXPECT_TRUE(gfx::write_png_file(path, 8, 5, bytes).is_error());

    // A render target straight to a file, drawing still pending.
    Canvas canvas(6, 4);
    canvas.fill_rect(0, 0, 3, 4, rgba(10, 20, 30, 255));
    MUST(gfx::write_texture_png(canvas.device(), canvas.target, path));
    EXPECT_EQ(MUST(gfx::read_png_file(path)).rgba, bytes_of(canvas.pixels()));
}

// A panel like the program's windows: a title band with a gradient, an icon
// with soft edges, a framed box, a diagonal and a few points.
void draw_panel(Canvas& canvas)
{
    gfx::Device& device = canvas.device();
    device.clear_render_target(canvas.target, { 0.93f, 0.93f, 0.95f, 1.0f });
    const gfx::PlainVertex band[4] = { { 0, 0, 0, rgba(40, 90, 200, 255) }, { 64, 0, 0, rgba(90, 40, 160, 255) },
        { 0, 12.5f, 0, rgba(40, 90, 200, 255) }, { 64, 12.5f, 0, rgba(90, 40, 160, 255) } };
    canvas.draw_plain(gfx::Topology::TriangleStrip, band);

    std::vector<uint32_t> icon(8 * 8);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t d = std::abs(2 * x - 7) + std::abs(2 * y - 7);
            const uint32_t alpha = d < 8 ? 255 : d < 11 ? 110 : 0;
            icon[static_cast<size_t>(y * 8 + x)] = alpha ? rgba(250, 170, 30, alpha) : 0;
        }
    }
    device.set_texture(0, canvas.make_texture(8, 8, icon));
    device.set_sampler(0, {});
    canvas.set_blend(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::InvSrcAlpha);
    canvas.blit(6.25f, 18.5f, 30.25f, 42.5f, 0, 0, 1, 1);

    canvas.fill_rect(36, 20, 58, 40, rgba(255, 255, 255, 200));
    const gfx::PlainVertex frame[5] = { { 36.5f, 20.5f, 0, BLACK }, { 57.5f, 20.5f, 0, BLACK },
        { 57.5f, 39.5f, 0, BLACK }, { 36.5f, 39.5f, 0, BLACK }, { 36.5f, 20.5f, 0, BLACK } };
    canvas.draw_plain(gfx::Topology::LineStrip, frame);
    const gfx::PlainVertex diagonal[2] = { { 4, 60, 0, rgba(200, 0, 0, 255) }, { 60, 47, 0, rgba(0, 120, 0, 255) } };
    canvas.draw_plain(gfx::Topology::LineList, diagonal);
    const gfx::PlainVertex dots[3] = { { 40.5f, 44.5f, 0, BLACK }, { 44.5f, 44.5f, 0, BLACK },
        { 48.5f, 44.5f, 0, BLACK } };
    canvas.draw_plain(gfx::Topology::PointList, dots);
}

TEST(GfxPng, PanelMatchesGolden)
{
    Canvas canvas(64, 64, 4);
    draw_panel(canvas);
    EXPECT_FRAME_MATCHES_GOLDEN(canvas.device(), canvas.target, 64, 64,
        test_source_dir(__FILE__) / "golden" / "panel.png");
}

}
}
