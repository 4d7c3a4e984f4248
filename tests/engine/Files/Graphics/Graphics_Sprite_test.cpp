// Sprites: their records in the data file (written by the data-file tool or
// by hand), frame selection, culling, the error lines of failed draws, and a
// golden frame of stretched, part, tinted and rotated sprites.

#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "engine/Files/Graphics/Graphics_DataFile.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_TextureQuad.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "support/golden_image.h"
#include "support/source_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// A hand-made image: words appended, patched by offset.
struct Image {
    std::string bytes = std::string(8, '\0');
    uint32_t at() const { return uint32_t(bytes.size()); }
    uint32_t u32(uint32_t v)
    {
        const uint32_t where = at();
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return where;
    }
    void f32(float v)
    {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        u32(w);
    }
    uint32_t text(const char* s)
    {
        const uint32_t where = at();
        bytes.append(s, std::strlen(s) + 1);
        while (bytes.size() % 4)
            bytes.push_back('\0');
        return where;
    }
    uint32_t entry(int16_t x)
    {
        const uint32_t where = at();
        const int16_t e[12] = { x, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0, 0 };
        bytes.append(reinterpret_cast<const char*>(e), sizeof e);
        return where;
    }
};

// The 60-byte head: name, 12 x 10, box 1..10 x 2..8, origin 3, 4.
uint32_t record_head(Image& image, uint32_t name, int32_t frames, uint32_t collision = 1)
{
    const uint32_t where = image.u32(name);
    for (uint32_t v : { 12u, 10u, 1u, 10u, 8u, 2u, 1u, 0u, 1u, 0u })
        image.u32(v);
    image.u32(collision);
    image.u32(3);
    image.u32(4);
    image.u32(uint32_t(frames));
    return where;
}

}

TEST(SpriteRecord, FormsKindsAndDamage)
{
    struct Case {
        const char* name;
        bool version2;
        bool ok;
        int32_t frames;
        int32_t kind;
        float speed;
        int32_t masks;
        bool maskPerFrame;
        std::function<uint32_t(Image&, uint32_t name, uint32_t e0, uint32_t e1)> write;
    };
    const Case cases[] = {
        { "plain, two frames", true, true, 2, SPRITE_BITMAP, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t e1) {
              const uint32_t r = record_head(im, n, 2);
              im.u32(e0);
              im.u32(e1);
              im.u32(0);
              return r;
          } },
        { "extended version 1: speed, then the count word", true, true, 2, SPRITE_BITMAP, 15, 0, true,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t e1) {
              const uint32_t r = record_head(im, n, -1);
              im.u32(1);
              im.u32(SPRITE_BITMAP);
              im.f32(15);
              im.u32(1);
              im.u32(2);
              im.u32(e0);
              im.u32(e1);
              im.u32(0);
              return r;
          } },
        { "extended version 3 steps over sequence and nine-slice words", true, true, 1, SPRITE_BITMAP, 30, 1, true,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t) {
              const uint32_t r = record_head(im, n, -1);
              for (uint32_t v : { 3u, 0u })
                  im.u32(v);
              im.f32(30);
              for (uint32_t v : { 0u, 0u, 0u, 1u, e0, 1u, 0xFFu })
                  im.u32(v);
              return r;
          } },
        { "one packed mask for two frames is shared", true, true, 2, SPRITE_BITMAP, 30, 1, false,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t e1) {
              const uint32_t r = record_head(im, n, 2);
              for (uint32_t v : { e0, e1, 1u, 0xFFu })
                  im.u32(v);
              return r;
          } },
        { "older extended record: the part at 68, no count word", false, true, 0, SPRITE_BITMAP, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t, uint32_t) {
              const uint32_t r = record_head(im, n, -1);
              for (uint32_t v : { 1u, 0u, 0u })
                  im.u32(v);
              return r;
          } },
        { "vector sprite keeps no frames", true, true, 0, SPRITE_VECTOR, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t, uint32_t) {
              const uint32_t r = record_head(im, n, -1);
              im.u32(1);
              im.u32(SPRITE_VECTOR);
              im.f32(30);
              im.u32(0);
              return r;
          } },
        { "skeleton sprite", true, true, 0x7FFFFFFF, SPRITE_SKELETON, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t, uint32_t) {
              const uint32_t r = record_head(im, n, -1);
              im.u32(1);
              im.u32(SPRITE_SKELETON);
              im.f32(30);
              im.u32(0);
              return r;
          } },
        { "frame count past the image", true, false, 0, 0, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t) {
              const uint32_t r = record_head(im, n, 1000000);
              im.u32(e0);
              return r;
          } },
        { "entry outside the image", true, false, 0, 0, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t, uint32_t) {
              const uint32_t r = record_head(im, n, 1);
              im.u32(0x7FFFFFF0u);
              im.u32(0);
              return r;
          } },
        { "odd entry offset", true, false, 0, 0, 30, 0, true,
          [](Image& im, uint32_t n, uint32_t e0, uint32_t) {
              const uint32_t r = record_head(im, n, 1);
              im.u32(e0 + 1);
              im.u32(0);
              return r;
          } },
        { "name outside the image", true, false, 0, 0, 30, 0, true,
          [](Image& im, uint32_t, uint32_t e0, uint32_t) {
              const uint32_t r = record_head(im, 0x7FFFFFF0u, 1);
              im.u32(e0);
              im.u32(0);
              return r;
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image im;
        const uint32_t name = im.text("spr_case");
        const uint32_t e0 = im.entry(0), e1 = im.entry(8);
        while (im.bytes.size() % 4)
            im.bytes.push_back('\0');
        const uint32_t record = c.write(im, name, e0, e1);
        CSprite sprite;
        ASSERT_EQ(sprite.LoadFromGameData(im.bytes, record, c.version2), c.ok);
        if (!c.ok) {
            EXPECT_EQ(sprite.GetFrameCount(), 0);
            continue;
        }
        EXPECT_EQ(sprite.GetName(), "spr_case");
        EXPECT_EQ(sprite.GetFrameCount(), c.frames);
        EXPECT_EQ(sprite.GetKind(), c.kind);
        EXPECT_EQ(sprite.GetPlaybackSpeed(), c.speed);
        EXPECT_EQ(sprite.GetPackedMaskCount(), c.masks);
        EXPECT_EQ(sprite.IsMaskPerFrame(), c.maskPerFrame);
        if (c.kind != SPRITE_BITMAP) {
            EXPECT_EQ(sprite.GetFrameTexture(0), -1);
            continue;
        }
        EXPECT_EQ(sprite.GetWidth(), 12);
        EXPECT_EQ(sprite.GetXOrigin(), 3);
        EXPECT_EQ(sprite.GetYOrigin(), 4);
        EXPECT_TRUE(sprite.IsPrecise());
        float box[4];
        sprite.GetBBox(box);
        EXPECT_EQ(box[0], 1);
        EXPECT_EQ(box[1], 2);
        EXPECT_EQ(box[2], 10);
        EXPECT_EQ(box[3], 8);
        // Origin (3, 4) in 12 x 10: the far corner is sqrt(81 + 36) away.
        EXPECT_EQ(sprite.GetCullRadius(), 11);
        if (c.frames > 0) {
            // No pages loaded: the frames read their entries in place; -1 wraps to the last.
            EXPECT_EQ(sprite.GetFrameEntry(0), reinterpret_cast<const TexturePageEntry*>(im.bytes.data() + e0));
            EXPECT_EQ(sprite.GetFrameEntry(-1),
                      reinterpret_cast<const TexturePageEntry*>(im.bytes.data() + (c.frames == 2 ? e1 : e0)));
        }
    }
}

namespace {

class SpriteDrawTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        SetupViewProjection(0, 0, SIZE, SIZE, 0);
        ResetDrawColourState(false);
        SetDrawColour(0xFFFFFF);
        SetDrawAlpha(1.0);
        SetSpriteCullBypass(false);
    }
    void TearDown() override
    {
        m_sprite.Free();
        ClearTextureTable();
        SetSpriteCullBypass(false);
        GraphicsTest::TearDown();
    }

    // Four frames 16 x 16, origin (8, 8), each one solid colour.
    void make_frames()
    {
        std::vector<int32_t> ids;
        for (uint32_t colour : FRAME_COLOURS) {
            std::vector<uint32_t> px(16 * 16, colour);
            ids.push_back(CreateTextureFromPixels(16, 16, reinterpret_cast<const uint8_t*>(px.data()), 16 * 16 * 4));
        }
        m_sprite.SetFrameTextures(ids, 16, 16, 8, 8);
    }

    static constexpr uint32_t FRAME_COLOURS[4] = { 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu };
    CSprite m_sprite;
};

}

TEST_F(SpriteDrawTest, FrameNumbersWrapIntoTheFrames)
{
    make_frames();
    ASSERT_EQ(m_sprite.GetCullRadius(), 12);
    struct Case {
        const char* name;
        std::function<void(CSprite&)> draw;
        int32_t frame;
    };
    const Case cases[] = {
        { "-1 is the last", [](CSprite& s) { s.Draw(-1, 32, 32); }, 3 },
        { "5 of 4 is 1", [](CSprite& s) { s.Draw(5, 32, 32); }, 1 },
        { "-0.5 floors to the last", [](CSprite& s) { s.DrawExt(-0.5f, 32, 32, 1, 1, 0, 0xFFFFFF, 1); }, 3 },
        { "instance index -0.5 truncates to 0",
          [](CSprite& s) {
              CInstance* inst = new CInstance(32, 32, 100001, 0, true);
              inst->imageIndex = -0.5f;
              s.DrawInstance(*inst);
              inst->imageIndex = -1.5f; // -1: the last frame, drawn on top
              s.DrawInstanceSimple(*inst);
          },
          3 },
        { "instance index 6.7 of 4 is 2",
          [](CSprite& s) {
              CInstance* inst = new CInstance(32, 32, 100002, 0, true);
              inst->imageIndex = 6.7f;
              s.DrawInstance(*inst);
          },
          2 },
        { "2.9 floors to 2", [](CSprite& s) { s.DrawExt(2.9f, 32, 32, 1, 1, 0, 0xFFFFFF, 1); }, 2 },
        { "stretched -2", [](CSprite& s) { s.DrawStretched(-2, 24, 24, 16, 16, 0xFFFFFF, 1); }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
        c.draw(m_sprite);
        EXPECT_EQ(pixel(GetScreenTarget(), 32, 32), FRAME_COLOURS[c.frame]);
    }
}

TEST_F(SpriteDrawTest, CullingByRadiusScaleAndBypassAndErrorLines)
{
    make_frames();
    // Freed frame textures make every draw that is not culled say so.
    for (int32_t f = 0; f < 4; ++f)
        FreeTexture(int32_t(m_sprite.GetFrameTexture(f)));
    struct Case {
        const char* name;
        bool bypass;
        std::function<void(CSprite&)> draw;
        const char* line; // null: culled, nothing said
    };
    const Case cases[] = {
        { "radius 12 reaches from x -12", false, [](CSprite& s) { s.Draw(0, -12, 32); },
          "Error attempting to draw sprite (6) \n" },
        { "x -12.5 is culled", false, [](CSprite& s) { s.Draw(0, -12.5f, 32); }, nullptr },
        { "below the bottom", false, [](CSprite& s) { s.Draw(0, 32, 76.5f); }, nullptr },
        { "x scale -2 doubles the radius", false,
          [](CSprite& s) { s.DrawExt(0, -24, 32, -2, 1, 0, 0xFFFFFF, 1); }, "Error attempting to draw sprite \n" },
        { "x scale -2 at -24.5", false, [](CSprite& s) { s.DrawExt(0, -24.5f, 32, -2, 1, 0, 0xFFFFFF, 1); },
          nullptr },
        { "instance scaled by 2 reaches from -24", false,
          [](CSprite& s) {
              CInstance* inst = new CInstance(-24, 32, 100003, 0, true);
              inst->imageXScale = 2;
              s.DrawInstance(*inst);
              inst->x = -24.5f;
              s.DrawInstance(*inst);
          },
          "Error attempting to draw sprite (4) \n" },
        { "simple instance culls with the radius", false,
          [](CSprite& s) {
              CInstance* inst = new CInstance(-12, 32, 100004, 0, true);
              s.DrawInstanceSimple(*inst);
              inst->x = -12.5f;
              s.DrawInstanceSimple(*inst);
          },
          "Error attempting to draw sprite (8) \n" },
        { "bypass draws far away", true, [](CSprite& s) { s.Draw(0, -500, 32); },
          "Error attempting to draw sprite (6) \n" },
        { "stretched is never culled", false, [](CSprite& s) { s.DrawStretched(0, -500, 0, 4, 4, 0xFFFFFF, 1); },
          "Error attempting to draw sprite (11) \n" },
        { "stretched to width 0 draws nothing", false,
          [](CSprite& s) { s.DrawStretched(0, 0, 0, 0, 4, 0xFFFFFF, 1); }, nullptr },
        { "part", false, [](CSprite& s) { s.DrawPart(0, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1); },
          "Error attempting to draw sprite (13) \n" },
        { "general culls its part", false,
          [](CSprite& s) { s.DrawGeneral(0, 0, 0, 4, 4, -20, 0, 1, 1, 0, 0, 0, 0, 0, 1); }, nullptr },
        { "general", false, [](CSprite& s) { s.DrawGeneral(0, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1); },
          "Error attempting to draw sprite (15) \n" },
        { "pos needs page entries", false,
          [](CSprite& s) { s.DrawPos(0, 0, 0, 4, 0, 4, 4, 0, 4, 0xFFFFFF, 1); }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSpriteCullBypass(c.bypass);
        debug.text.clear();
        c.draw(m_sprite);
        EXPECT_EQ(debug.text, c.line ? c.line : "");
    }
}

namespace {

constexpr int32_t GW = 128, GH = 64;

class SpriteGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open_screen_device(GW, GH));
        SetupViewProjection(0, 0, GW, GH, 0);
        ResetDrawColourState(false);
        SetDrawColour(0xFFFFFF);
        SetDrawAlpha(1.0);
        ClearTargets(0xFF302010u, 1.0f, 0, 3);
    }
    void TearDown() override
    {
        FreeDataFileGraphics();
        ShutdownTextureTable();
        GraphicsDestroyDevice();
        free_all_gpu_textures();
    }
    std::string m_image;
};

}

TEST_F(SpriteGoldenTest, DataFileSpritesStretchedPartTintedRotated)
{
    mkdatawin::GameDescription game = test_game();
    const mkdatawin::SpriteAsset assets[] = {
        { "spr_dot", 12, 12, 6, 6, { "disc", "ring" } },
        { "spr_checker", 16, 16, 0, 0, { "checker" } },
        { "spr_frame", 16, 16, 8, 8, { "corners" } },
        { "spr_arrow", 16, 16, 8, 8, { "arrow" } },
    };
    for (const auto& a : assets) {
        auto s = mkdatawin::rasterise_sprite(a);
        ASSERT_FALSE(s.is_error());
        game.sprites.push_back(std::move(s.value()));
    }
    m_image = mkdatawin::write_data_win(game);
    auto records = ParseGameData(m_image, test_parse_settings());
    ASSERT_FALSE(records.is_error());
    const DataFileGraphicsCounts counts = LoadDataFileGraphics(m_image, records.value());
    ASSERT_EQ(counts.sprites, 4);
    ASSERT_EQ(SpriteCount(), 4);
    CSprite& dot = *GetSprite(0);
    CSprite& checker = *GetSprite(1);
    CSprite& frame = *GetSprite(2);
    CSprite& arrow = *GetSprite(3);
    EXPECT_EQ(frame.GetName(), "spr_frame");
    EXPECT_EQ(dot.GetFrameCount(), 2);
    // The frames name the loaded entries, whose pages are textures.
    ASSERT_NE(frame.GetFrameEntry(0), nullptr);
    EXPECT_TRUE(TextureExists(frame.GetFrameEntry(0)->page));

    dot.Draw(0, 8, 8);
    dot.Draw(1, 24, 8);
    dot.DrawExt(0, 40, 8, 1, 1, 0, 0x00FF00, 1);   // tinted green
    dot.DrawExt(1, 56, 8, 1.5f, 1.5f, 0, 0xFF00FF, 0.5f); // tinted, half alpha
    checker.DrawStretched(0, 2, 20, 40, 20, 0xFFFFFF, 1);
    checker.DrawPart(0, 4, 4, 8, 8, 48, 24, 2, 2, 0xFFFFFF, 1);
    frame.Draw(0, 80, 12);
    frame.DrawExt(0, 104, 12, 1, 1, 90, 0xFFFFFF, 1);
    frame.DrawExt(0, 80, 44, 1, 1, 45, 0xFFFF00, 1);
    arrow.DrawExt(0, 108, 44, -1, 1, 0, 0x0080FF, 1);
    checker.DrawGeneral(0, 0, 0, 16, 16, 2, 44, 1, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    FlushVertexBatch();

    GPUTexture* screen = GetScreenTarget();
    EXPECT_FRAME_MATCHES_GOLDEN(*GetGraphicsDevice(), screen->objects->texture, GW, GH,
        test_source_dir(__FILE__) / "golden" / "sprites.png");
}

namespace {

class SpriteTiledTest : public SpriteDrawTest {
protected:
    void SetUp() override
    {
        SpriteDrawTest::SetUp();
        mkdatawin::GameDescription game = test_game();
        auto s = mkdatawin::rasterise_sprite({ "spr_checker", 16, 16, 0, 0, { "checker" } });
        ASSERT_FALSE(s.is_error());
        game.sprites.push_back(std::move(s.value()));
        m_image = mkdatawin::write_data_win(game);
        auto records = ParseGameData(m_image, test_parse_settings());
        ASSERT_FALSE(records.is_error());
        ASSERT_EQ(LoadDataFileGraphics(m_image, records.value()).sprites, 1);
    }
    void TearDown() override
    {
        FreeDataFileGraphics();
        SpriteDrawTest::TearDown();
    }
    std::string m_image;
};

}

TEST_F(SpriteTiledTest, TilesCoverTheViewAcrossDownOrOnce)
{
    CSprite& checker = *GetSprite(0);
    // Tiles start at (5, 3); each is the 16 x 16 checker of 4 x 4 cells,
    // light where the cell's column and row add up to an even number.
    auto expected = [](int32_t x, int32_t y, bool across, bool down) -> uint32_t {
        const int32_t lx = x - 5, ly = y - 3;
        if ((!across && (lx < 0 || lx >= 16)) || (!down && (ly < 0 || ly >= 16)))
            return 0xFF000000u;
        const int32_t cx = ((lx % 16 + 16) % 16) / 4, cy = ((ly % 16 + 16) % 16) / 4;
        return (cx + cy) % 2 == 0 ? 0xFFFFFFFFu : 0xFF606060u;
    };
    struct Case {
        const char* name;
        bool across, down;
    };
    const Case cases[] = { { "both", true, true }, { "across", true, false }, { "down", false, true },
                           { "once", false, false } };
    std::vector<uint8_t> frame(size_t(SIZE) * SIZE * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
        checker.DrawTiled(0, 5, 3, 1, 1, c.across, c.down, 0, 0, SIZE, SIZE, 0xFFFFFF, 1);
        FlushVertexBatch();
        ASSERT_FALSE(GetGraphicsDevice()
                         ->read_back(GetScreenTarget()->objects->texture, { 0, 0, SIZE, SIZE }, frame.data(), SIZE * 4)
                         .is_error());
        int32_t wrong = 0;
        for (int32_t y = 0; y < SIZE; ++y)
            for (int32_t x = 0; x < SIZE; ++x) {
                uint32_t got;
                std::memcpy(&got, &frame[(size_t(y) * SIZE + size_t(x)) * 4], 4);
                wrong += got != expected(x, y, c.across, c.down);
            }
        EXPECT_EQ(wrong, 0);
    }
    const TexturePageEntry* e = checker.GetFrameEntry(0);
    EXPECT_FALSE(DrawTexturePageEntryTiled(e, 0, 0, 0, 0, 0.00005f, 1, true, true, 0xFFFFFF, 1));
    EXPECT_FALSE(DrawTexturePageEntryTiled(nullptr, 0, 0, 0, 0, 1, 1, true, true, 0xFFFFFF, 1));
    FreeTexture(e->page);
    debug.text.clear();
    checker.DrawTiled(0, 5, 3, 1, 1, true, true, 0, 0, SIZE, SIZE, 0xFFFFFF, 1);
    checker.Draw(0, 5, 3);
    EXPECT_EQ(debug.text, "Error attempting to draw sprite (16) spr_checker\n"
                          "Error attempting to draw sprite (7) spr_checker\n");
}
