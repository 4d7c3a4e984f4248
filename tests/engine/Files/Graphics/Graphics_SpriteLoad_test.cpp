// Sprites loaded from picture files through sprite_add on the software
// device: the three formats drawn into a surface and read back, strips cut
// into frames, origins, background removal, deleting, and files that are
// missing, damaged, truncated or declare absurd sizes.
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_Surface.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Surface.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics/ImageEncode.h"
#include "engine/Files/Graphics/SurfaceBuiltinCalls.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "support/builtin_call.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

using image_encode::Bytes;

using surface_calls::call;
using surface_calls::n;
using surface_calls::num;

// RGBA rows of a w x h image whose pixel colour (byte 0 red) `at` decides.
template<typename F>
Bytes rgba(int32_t w, int32_t h, F at)
{
    Bytes out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = at(x, y);
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(c >> (8 * i)));
        }
    return out;
}

Bytes png_of(int32_t w, int32_t h, const Bytes& rows)
{
    image_encode::PngImage s;
    s.width = w;
    s.height = h;
    s.rows = rows;
    return image_encode::png(s);
}

// Red on the left half, blue on the right.
uint32_t halves(int32_t x, int32_t w) { return x < w / 2 ? RED : BLUE; }

class SpriteLoadTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        SetViewport(0, 0, SIZE, SIZE);
        SetupViewProjection(0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f);
        SandboxPlaces places;
        places.workingFolder = places.saveArea = places.gameDataFolder = m_dir.path();
        places.sandboxOff = false;
        SetSandboxPlaces(places);
    }
    void TearDown() override
    {
        ClearSpriteTable();
        SurfaceFreeAll();
        ClearTextureTable();
        ResetSandboxPlaces();
        GraphicsTest::TearDown();
    }
    std::string write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return m_dir / name;
    }
    double add(const std::string& path, int32_t frames = 0, bool removeBack = false, int32_t xo = 0, int32_t yo = 0)
    {
        return num(call("sprite_add", { Value::string(path), n(frames), n(removeBack), n(0), n(xo), n(yo) }));
    }
    // The sprite's frame drawn at (x, y) into a fresh 64 x 64 surface.
    int32_t drawn(double sprite, int32_t frame, int32_t x, int32_t y)
    {
        const int32_t id = int32_t(num(call("surface_create", { n(SIZE), n(SIZE) })));
        call("surface_set_target", { n(id) });
        call("draw_sprite_ext", { n(sprite), n(frame), n(x), n(y), n(1), n(1), n(0), n(-1), n(1) });
        call("surface_reset_target", {});
        return id;
    }
    uint32_t at(int32_t surface, int32_t x, int32_t y)
    {
        return uint32_t(num(call("surface_getpixel_ext", { n(surface), n(x), n(y) })));
    }
    TempDir m_dir;
};

// Within the loss of a JPEG encoding.
bool near(uint32_t got, uint32_t want)
{
    for (int i = 0; i < 32; i += 8)
        if (std::abs(int(got >> i & 0xFF) - int(want >> i & 0xFF)) > 12)
            return false;
    return true;
}

}

TEST_F(SpriteLoadTest, EachFormatIsDrawnWithItsPixels)
{
    // Halves of a whole chroma block each, so a JPEG keeps them apart.
    constexpr int32_t W = 32, H = 8;
    Bytes rgb;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t c = halves(x, W);
            rgb.insert(rgb.end(), { uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16) });
        }
    image_encode::GifImage gif;
    gif.screenWidth = gif.width = W;
    gif.screenHeight = gif.height = H;
    gif.colours = { { 255, 0, 0 }, { 0, 0, 255 } };
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            gif.indices.push_back(x < W / 2 ? 0 : 1);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "pic.png", png_of(W, H, rgba(W, H, [](int32_t x, int32_t) { return halves(x, W); })) },
        { "pic.jpg", image_encode::jpeg(W, H, 3, rgb, 100) },
        { "pic.gif", image_encode::gif(gif) },
        // The first bytes decide, not the name.
        { "png.jpg", png_of(W, H, rgba(W, H, [](int32_t x, int32_t) { return halves(x, W); })) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double sprite = add(write(c.name, c.bytes));
        ASSERT_GE(sprite, 0);
        EXPECT_EQ(num(call("sprite_get_width", { n(sprite) })), W);
        EXPECT_EQ(num(call("sprite_get_height", { n(sprite) })), H);
        EXPECT_EQ(GetSprite(int32_t(sprite))->GetName(), "__newsprite" + std::to_string(int32_t(sprite)));
        const int32_t surface = drawn(sprite, 0, 2, 3);
        EXPECT_PRED2(near, at(surface, 2, 3), RED);
        EXPECT_PRED2(near, at(surface, 2 + W / 2 - 3, 3 + H - 1), RED);
        EXPECT_PRED2(near, at(surface, 2 + W / 2 + 2, 3), BLUE);
        EXPECT_PRED2(near, at(surface, 2 + W - 1, 3 + H - 1), BLUE);
        EXPECT_EQ(at(surface, 2 + W, 3), 0u);
        EXPECT_EQ(at(surface, 2, 3 + H), 0u);
        EXPECT_EQ(at(surface, 1, 3), 0u);
        call("surface_free", { n(surface) });
    }
}

TEST_F(SpriteLoadTest, StripsAreCutIntoFramesAroundTheOrigin)
{
    // Three frames in 100 columns: red, green, blue, and a white last column
    // that no frame uses.
    const Bytes rows = rgba(100, 2, [](int32_t x, int32_t) {
        return x < 33 ? RED : x < 66 ? GREEN
            : x < 99                 ? BLUE
                                     : 0xFFFFFFFFu;
    });
    const double sprite = add(write("strip.png", png_of(100, 2, rows)), 3, false, 5, 1);
    ASSERT_GE(sprite, 0);
    const CSprite* s = GetSprite(int32_t(sprite));
    EXPECT_EQ(s->GetFrameCount(), 3);
    EXPECT_EQ(s->GetWidth(), 33);
    EXPECT_EQ(s->GetXOrigin(), 5);
    EXPECT_EQ(s->GetYOrigin(), 1);
    const struct {
        int32_t frame;
        uint32_t colour;
    } cases[] = { { 0, RED }, { 1, GREEN }, { 2, BLUE }, { 3, RED } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const int32_t surface = drawn(sprite, c.frame, 10, 10);
        EXPECT_EQ(at(surface, 5, 9), c.colour);
        EXPECT_EQ(at(surface, 37, 10), c.colour);
        EXPECT_EQ(at(surface, 38, 10), 0u);
        EXPECT_EQ(at(surface, 4, 9), 0u);
        EXPECT_EQ(at(surface, 5, 8), 0u);
        call("surface_free", { n(surface) });
    }
    // More frames than columns would make frames narrower than a pixel.
    EXPECT_EQ(add(write("narrow.png", png_of(2, 2, rgba(2, 2, [](int32_t, int32_t) { return RED; }))), 3), -1);
}

TEST_F(SpriteLoadTest, RemovingTheBackgroundClearsTheBottomLeftColour)
{
    const Bytes rows = rgba(4, 4, [](int32_t x, int32_t y) { return x == 0 && y == 3 ? BLUE : x == 3 ? BLUE
                                                                                                     : RED; });
    const std::string path = write("keyed.png", png_of(4, 4, rows));
    const struct {
        bool removeBack;
        uint32_t right;
    } cases[] = { { false, BLUE }, { true, 0u } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removeBack);
        const double sprite = add(path, 1, c.removeBack);
        ASSERT_GE(sprite, 0);
        const int32_t surface = drawn(sprite, 0, 0, 0);
        EXPECT_EQ(at(surface, 3, 1), c.right);
        EXPECT_EQ(at(surface, 1, 1), RED);
        call("surface_free", { n(surface) });
    }
}

TEST_F(SpriteLoadTest, DeletedSlotsStayEmptyAndFailedOnesAreGivenBack)
{
    const std::string path = write("one.png", png_of(1, 1, rgba(1, 1, [](int32_t, int32_t) { return RED; })));
    const double first = add(path);
    ASSERT_GE(first, 0);
    EXPECT_EQ(add(m_dir / "missing.png"), -1);
    const double second = add(path);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(num(call("sprite_delete", { n(first) })), 1);
    EXPECT_EQ(num(call("sprite_delete", { n(first) })), -1);
    EXPECT_EQ(num(call("sprite_exists", { n(first) })), 0);
    EXPECT_EQ(num(call("sprite_delete", { n(-1) })), -1);
    EXPECT_EQ(add(path), second + 1);
    EXPECT_EQ(num(call("sprite_exists", { n(second) })), 1);
}

TEST_F(SpriteLoadTest, DamagedFilesGiveNoSpriteAndNoSlot)
{
    const Bytes good = png_of(8, 8, rgba(8, 8, [](int32_t x, int32_t) { return halves(x, 8); }));
    // Every prefix that cuts into the picture fails cleanly; one that only
    // loses the closing chunk (12 bytes) still holds the whole picture.
    const size_t pictureEnd = good.size() - 12;
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        const double sprite = add(write("cut.png", Bytes(good.begin(), good.begin() + std::ptrdiff_t(length))));
        if (length < pictureEnd) {
            EXPECT_EQ(sprite, -1);
            continue;
        }
        ASSERT_GE(sprite, 0);
        const int32_t surface = drawn(sprite, 0, 0, 0);
        EXPECT_EQ(at(surface, 7, 7), BLUE);
        call("surface_free", { n(surface) });
        call("sprite_delete", { n(sprite) });
    }
    const int32_t slots = SpriteCount();
    Bytes huge = good, wide = good, flipped = good;
    image_encode::png_set_size(huge, 16384, 16384);
    image_encode::png_set_size(wide, 0x7FFFFFFF, 1);
    flipped[good.size() - 20] ^= 0xFF;
    image_encode::GifImage gif;
    gif.screenWidth = 60000;
    gif.screenHeight = 60000;
    gif.colours = { { 255, 0, 0 }, { 0, 0, 255 } };
    gif.indices = { 0 };
    const std::string bytes = "just some text";
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "huge.png", huge },
        { "wide.png", wide },
        { "flipped.png", flipped },
        { "huge.gif", image_encode::gif(gif) },
        { "text.png", Bytes(bytes.begin(), bytes.end()) },
        { "jpeg-signature-only.jpg", Bytes { 0xFF, 0xD8, 0xFF, 0xE0, 0, 0 } },
        { "gif-signature-only.gif", Bytes { 'G', 'I', 'F', '8', '9', 'a' } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(add(write(c.name, c.bytes)), -1);
    }
    EXPECT_EQ(add(m_dir / "missing.png"), -1);
    EXPECT_EQ(add(""), -1);
    EXPECT_EQ(add("https://127.0.0.1/pic.png"), -1);
    EXPECT_EQ(SpriteCount(), slots);
    EXPECT_EQ(add(write("good.png", good)), slots);
}
