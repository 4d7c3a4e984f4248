#include "engine/Files/Graphics_API/GraphicsTestSupport.h"

#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_TextureQuad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TextureQuadTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        SetDrawAlpha(1.0);
        // 8 x 8 page: a 4 x 4 white block at (2, 2), the rest clear.
        std::vector<uint8_t> page(8 * 8 * 4, 0);
        for (int32_t y = 2; y < 6; ++y)
            for (int32_t x = 2; x < 6; ++x)
                for (int c = 0; c < 4; ++c)
                    page[(size_t(y) * 8 + size_t(x)) * 4 + size_t(c)] = 0xFF;
        m_id = CreateTextureFromPixels(8, 8, page.data(), int32_t(page.size()));
        // The block as a trimmed image: 4 x 4 inside an 8 x 8 original, offset (2, 2).
        m_entry = { 2, 2, 4, 4, 2, 2, 4, 4, 8, 8, int16_t(m_id) };
    }
    void TearDown() override
    {
        SetCornerIdEnabled(false);
        ClearTextureTable();
        GraphicsTest::TearDown();
    }
    std::string row(int32_t y)
    {
        std::string out;
        for (int32_t x = 0; x < 24; ++x)
            out += (pixel(GetScreenTarget(), x, y) & 0xFF) > 0x80 ? '#' : '.';
        return out;
    }

public:
    int32_t m_id = -1;
    TexturePageEntry m_entry {};
};

}

TEST_F(TextureQuadTest, EmittersPlaceTexturesAndEntries)
{
    struct Case {
        const char* name;
        std::function<bool(TextureQuadTest&)> draw;
        int32_t y;
        const char* want;
    };
    const Case cases[] = {
        { "whole texture, origin and scale",
          [](TextureQuadTest& t) { return DrawTextureExt(t.m_id, 0, 0, 4, 4, 2, 2, 0, 0xFFFFFF, 1); }, 9,
          "........########........" },
        { "tiny angle stays unrotated",
          [](TextureQuadTest& t) { return DrawTextureExt(t.m_id, 0, 0, 4, 4, 2, 2, 0.0005f, 0xFFFFFF, 1); }, 9,
          "........########........" },
        { "entry lies at its offset",
          [](TextureQuadTest& t) { return DrawTexturePageEntrySimple(&t.m_entry, 10, 0); }, 3,
          "............####........" },
        { "entry part clipped to the trimmed block",
          [](TextureQuadTest& t) { return DrawTexturePageEntryPart(&t.m_entry, 0, 0, 4, 8, 10, 0, 1, 1, 0, 0xFFFFFF, 1); }, 3,
          "............##.........." },
        { "part in the trimmed margin draws nothing",
          [](TextureQuadTest& t) { return DrawTexturePageEntryPart(&t.m_entry, 6, 0, 2, 8, 10, 0, 1, 1, 0, 0xFFFFFF, 1); }, 3,
          "........................" },
        { "tiled across the area",
          [](TextureQuadTest& t) {
              return DrawTextureTiled(t.m_id, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 24, 24, 0xFFFFFF, 1);
          }, 3, "..####....####....####.." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
        EXPECT_TRUE(c.draw(*this));
        EXPECT_EQ(row(c.y), c.want);
    }
}

TEST_F(TextureQuadTest, RefusalsAndCornerIdentifiers)
{
    EXPECT_FALSE(DrawTextureTiled(m_id, 0, 0, 0, 0, 0.1f, 1, true, true, 0, 0, 10, 10, 0, 1)); // tile width 0
    EXPECT_FALSE(DrawTexturePageEntryExt(nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1));
    FreeTexture(m_id);
    EXPECT_FALSE(DrawTextureExt(m_id, 0, 0, 0, 0, 1, 1, 0, 0, 1));
    EXPECT_FALSE(DrawTexturePageEntrySimple(&m_entry, 0, 0));

    uint32_t c[4];
    CornerColours(0x000000, 1.0f, c);
    EXPECT_EQ(c[0], 0xFF000000u);
    EXPECT_EQ(c[3], 0xFF000000u);
    SetCornerIdEnabled(true);
    CornerColours(0x000000, 1.0f, c);
    const uint32_t want[4] = { 0xFF000000u, 0xFF000001u, 0xFF010000u, 0xFF010001u };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], want[i]) << i;
    // White comes from the cache, which follows the flag and the alpha.
    CornerColours(0xFFFFFF, 0.5f, c);
    EXPECT_EQ(c[1], 0x7FFEFFFFu);
    SetCornerIdEnabled(false);
    CornerColours(0xFFFFFF, 0.5f, c);
    EXPECT_EQ(c[2], 0x7FFFFFFFu);
}
