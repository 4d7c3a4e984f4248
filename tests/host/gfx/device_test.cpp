// The device as a whole: refused resources, stale handles, the lost-device
// switch, and presenting into the host window.

#include "host/desktop/window.h"
#include "host/gfx/present.h"
#include "support/scoped_env.h"
#include "tests/host/gfx/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace gfx_test {
namespace {

struct RefusedCase {
    const char* name;
    gfx::TextureDesc desc;
};

TEST(GfxDevice, RefusesTexturesItCannotMake)
{
    const auto desc = [](int32_t w, int32_t h, gfx::Format format, uint8_t bind, int32_t mips = 1,
                          int32_t samples = 1) {
        gfx::TextureDesc d;
        d.width = w;
        d.height = h;
        d.format = format;
        d.bind = bind;
        d.mip_levels = mips;
        d.sample_count = samples;
        return d;
    };
    const RefusedCase cases[] = {
        { "multisampled", desc(64, 64, gfx::Format::Rgba8, gfx::BIND_RENDER_TARGET, 1, 4) },
        { "too wide", desc(gfx::MAX_TEXTURE_SIZE + 1, 4, gfx::Format::Rgba8, gfx::BIND_SAMPLED) },
        { "empty", desc(0, 4, gfx::Format::Rgba8, gfx::BIND_SAMPLED) },
        { "too many levels", desc(8, 8, gfx::Format::Rgba8, gfx::BIND_SAMPLED, 5) },
        { "565 target", desc(8, 8, gfx::Format::B5G6R5, gfx::BIND_RENDER_TARGET) },
        { "sampled depth", desc(8, 8, gfx::Format::D24S8, gfx::BIND_DEPTH_STENCIL | gfx::BIND_SAMPLED) },
        { "colour as depth", desc(8, 8, gfx::Format::Rgba8, gfx::BIND_DEPTH_STENCIL) },
    };
    auto device = MUST(gfx::Device::create({}));
    EXPECT_EQ(device->max_texture_size(), 16384);
    EXPECT_TRUE(device->supports_sample_count(1));
    for (const int32_t samples : { 2, 4, 8, 16 })
        EXPECT_FALSE(device->supports_sample_count(samples));
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(device->create_texture(c.desc).is_error());
    }
    EXPECT_FALSE(device->create_texture(desc(8, 8, gfx::Format::Rgba8, gfx::BIND_SAMPLED, 4)).is_error());
}

TEST(GfxDevice, StaleHandlesAreRecognised)
{
    auto device = MUST(gfx::Device::create({}));
    const gfx::TextureId first = MUST(device->create_texture({ 4, 4 }));
    device->destroy_texture(first);
    const gfx::TextureId second = MUST(device->create_texture({ 4, 4 })); // reuses the slot
    EXPECT_EQ(first.slot, second.slot);
    EXPECT_EQ(device->texture_desc(first), nullptr);
    EXPECT_NE(device->texture_desc(second), nullptr);
    const uint32_t texel = 0;
    EXPECT_TRUE(device->update_texture(first, 0, { 0, 0, 1, 1 }, &texel, 4).is_error());
    EXPECT_TRUE(device->update_texture(second, 0, { 3, 3, 2, 1 }, &texel, 4).is_error()); // past the edge
    const gfx::BufferId buffer = MUST(device->create_buffer(16));
    device->destroy_buffer(buffer);
    EXPECT_TRUE(device->write_buffer(buffer, 0, &texel, 4).is_error());
}

TEST(GfxDevice, LostDeviceIsReportedAndStaysLost)
{
    for (const gfx::DeviceStatus loss : { gfx::DeviceStatus::Removed, gfx::DeviceStatus::Reset }) {
        SCOPED_TRACE(loss == gfx::DeviceStatus::Removed ? "removed" : "reset");
        Canvas canvas(8, 8);
        gfx::Device& device = canvas.device();
        canvas.fill_rect(0, 0, 8, 8, WHITE);
        EXPECT_EQ(MUST(device.present(nullptr, 0)), gfx::PresentStatus::Presented);

        device.inject_device_loss(loss);
        EXPECT_EQ(device.status(), gfx::DeviceStatus::Ready); // reported by the next operation
        const auto want = loss == gfx::DeviceStatus::Removed ? gfx::PresentStatus::DeviceRemoved
                                                             : gfx::PresentStatus::DeviceReset;
        EXPECT_EQ(MUST(device.present(nullptr, 0)), want);
        EXPECT_EQ(device.status(), loss);
        EXPECT_TRUE(device.create_texture({ 4, 4 }).is_error());
        EXPECT_TRUE(device.create_buffer(16).is_error());
        device.set_texture(0, canvas.target);
        EXPECT_FALSE(device.draw(gfx::Topology::TriangleList, 3, 0));
        EXPECT_EQ(MUST(device.present(nullptr, 0)), want);

        // Recovery is a new device.
        Canvas fresh(8, 8);
        fresh.fill_rect(0, 0, 8, 8, WHITE);
        EXPECT_EQ(fresh.pixel(4, 4), WHITE);
    }

    auto device = MUST(gfx::Device::create({}));
    device->inject_device_loss(gfx::DeviceStatus::Removed);
    EXPECT_TRUE(device->create_texture({ 4, 4 }).is_error()); // a creation reports it too
    EXPECT_EQ(device->status(), gfx::DeviceStatus::Removed);
}

TEST(GfxDevice, PresentsIntoTheHostWindow)
{
    auto device = MUST(gfx::Device::create({ 32, 24, 2 }));
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    host::stop_video();
    {
        gfx::Presenter presenter;
        // Before any window exists presenting still succeeds; nothing is shown.
        EXPECT_EQ(MUST(device->present(&presenter, 0)), gfx::PresentStatus::Presented);
        EXPECT_EQ(presenter.frames_shown(), 0u);

        MUST(host::create_window({ "gfx", 0, 0, 32, 24, host::WindowFrame::Fixed }));
        device->clear_render_target(device->back_buffer(), { 0.0f, 0.5f, 1.0f, 1.0f });
        for (int32_t frame = 0; frame < 3; ++frame)
            EXPECT_EQ(MUST(device->present(&presenter, frame % 2)), gfx::PresentStatus::Presented);
        MUST(device->resize_back_buffer(40, 30));
        EXPECT_EQ(MUST(device->present(&presenter, 0)), gfx::PresentStatus::Presented);
        EXPECT_EQ(presenter.frames_presented(), 5u);
        EXPECT_EQ(presenter.frames_shown(), 4u); // the offscreen driver's software renderer
    }
    host::stop_video();
}

// Runs the test in a fresh working folder, removed afterwards.
class ScopedWorkFolder {
public:
    ScopedWorkFolder()
        : m_old(std::filesystem::current_path())
    {
        char name[] = "/tmp/kovla-present-XXXXXX";
        m_path = mkdtemp(name);
        std::filesystem::current_path(m_path);
    }
    ~ScopedWorkFolder()
    {
        std::filesystem::current_path(m_old);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path last_file() const
    {
        std::filesystem::path last;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            last = std::max(last, entry.path());
        return last;
    }
    size_t file_count() const
    {
        const auto files = std::filesystem::directory_iterator(m_path);
        return static_cast<size_t>(std::distance(std::filesystem::begin(files), std::filesystem::end(files)));
    }

private:
    std::filesystem::path m_old;
    std::filesystem::path m_path;
};

TEST(GfxDevice, ShowsAFrameOnlyWhenItChangedOrTheWindowAsks)
{
    auto device = MUST(gfx::Device::create({ 32, 24, 2 }));
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    // The offscreen window then writes each frame it is given to a file.
    ScopedEnv save("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1");
    ScopedWorkFolder folder;
    host::stop_video();
    {
        gfx::Presenter presenter;
        MUST(host::create_window({ "gfx", 0, 0, 32, 24, host::WindowFrame::Fixed }));
        SDL_Window* window = nullptr;
        for (uint32_t id = 1; id < 4096 && window == nullptr; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        const auto expose = [&] {
            SDL_Event event {};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_EXPOSED;
            event.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&event);
        };
        const auto clear = [&](float red, float blue) {
            device->clear_render_target(device->back_buffer(), { red, 0.0f, blue, 1.0f });
        };
        struct Step {
            const char* name;
            std::function<void()> before;
            uint64_t want_shown;
        };
        const Step steps[] = {
            { "first frame", [&] { clear(1, 0); }, 1 },
            { "same pixels", [] {}, 1 },
            { "same pixels again", [] {}, 1 },
            { "new pixels", [&] { clear(0, 1); }, 2 },
            { "idle", [] {}, 2 },
            { "the window lost its pixels", expose, 3 },
            { "idle after the repaint", [] {}, 3 },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.before();
            EXPECT_EQ(MUST(device->present(&presenter, 1)), gfx::PresentStatus::Presented);
            EXPECT_EQ(presenter.frames_shown(), step.want_shown);
            EXPECT_EQ(folder.file_count(), step.want_shown);
        }
        EXPECT_EQ(presenter.frames_presented(), 7u);
        // The window holds the frame's colours, not a blend over what was there.
        SDL_Surface* shown = SDL_LoadBMP(folder.last_file().c_str());
        ASSERT_NE(shown, nullptr);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(*static_cast<const uint32_t*>(shown->pixels), shown->format, &r, &g, &b);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(b, 255);
        SDL_FreeSurface(shown);
    }
    host::stop_video();
}

TEST(GfxDevice, ContentSerialChangesWithEveryWriteOnly)
{
    auto device = MUST(gfx::Device::create({ 8, 8, 1 }));
    auto other = MUST(gfx::Device::create({ 8, 8, 1 }));
    const gfx::TextureId back = device->back_buffer();
    uint64_t serial = device->content_serial(back);
    EXPECT_NE(serial, 0u);
    EXPECT_NE(serial, other->content_serial(other->back_buffer())); // a presenter may see both

    uint8_t rgba[4] {};
    MUST(device->read_back(back, { 0, 0, 1, 1 }, rgba, 4));
    EXPECT_EQ(MUST(device->present(nullptr, 0)), gfx::PresentStatus::Presented);
    EXPECT_EQ(device->content_serial(back), serial);

    device->clear_render_target(back, { 1.0f, 0.0f, 0.0f, 1.0f });
    EXPECT_NE(device->content_serial(back), serial);
    serial = device->content_serial(back);

    gfx::TextureDesc desc;
    desc.width = 2;
    desc.height = 2;
    const gfx::TextureId texture = MUST(device->create_texture(desc));
    const uint64_t before = device->content_serial(texture);
    const uint32_t texels[4] {};
    MUST(device->update_texture(texture, 0, { 0, 0, 2, 2 }, texels, 8));
    EXPECT_NE(device->content_serial(texture), before);
    EXPECT_EQ(device->content_serial(back), serial);

    MUST(device->resize_back_buffer(4, 4));
    EXPECT_NE(device->content_serial(back), serial);
    device->destroy_texture(texture);
    EXPECT_EQ(device->content_serial(texture), 0u);
}

}
}
