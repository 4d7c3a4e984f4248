// Strings drawn through the software device and read back: a font whose
// glyph cells are solid blocks, so every covered pixel is known exactly.

#include "engine/Files/Graphics_API/GraphicsTestSupport.h"

#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_Texture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

class FontDrawTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // A 32 x 8 page: cells of 4 x 4 solid white at x 2 ('A'), 8 ('V'),
        // 14 (U+25AF, 2 wide) and 20 (space, empty); clear gutters between.
        std::vector<uint8_t> page(32 * 8 * 4, 0);
        auto block = [&](int32_t x0, int32_t w) {
            for (int32_t y = 2; y < 6; ++y)
                for (int32_t x = x0; x < x0 + w; ++x)
                    std::memset(&page[(size_t(y) * 32 + size_t(x)) * 4], 0xFF, 4);
        };
        block(2, 4);
        block(8, 4);
        block(14, 2);
        m_texture = CreateTextureFromPixels(32, 8, page.data(), int32_t(page.size()));
        ASSERT_GE(m_texture, 0);

        auto u16 = [&](uint16_t v) { m_image.push_back(char(v)); m_image.push_back(char(v >> 8)); };
        auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
        m_image.assign(8, '\0');
        const uint32_t entry = uint32_t(m_image.size());
        for (uint16_t v : { 0, 0, 32, 8, 0, 0, 32, 8, 32, 8 })
            u16(v);
        u16(uint16_t(m_texture));
        u16(0);
        const uint32_t glyphs[4] = { uint32_t(m_image.size()), 0, 0, 0 };
        std::vector<uint32_t> at;
        auto glyph = [&](uint16_t ch, uint16_t x, uint16_t w, int16_t shift, std::vector<GlyphKerning> k) {
            at.push_back(uint32_t(m_image.size()));
            for (uint16_t v : { ch, x, uint16_t(2), w, uint16_t(4), uint16_t(shift), uint16_t(0), uint16_t(k.size()) })
                u16(v);
            for (const GlyphKerning& p : k) {
                u16(uint16_t(p.other));
                u16(uint16_t(p.amount));
            }
        };
        (void)glyphs;
        glyph(' ', 20, 0, 3, {});
        glyph('A', 2, 4, 5, {});
        glyph('V', 8, 4, 5, { { 'A', -2 } });
        glyph(0x25AF, 14, 2, 3, {});
        m_record = uint32_t(m_image.size());
        const float one = 1.0f;
        uint32_t oneBits;
        std::memcpy(&oneBits, &one, 4);
        for (uint32_t w : { 0u, 0u, oneBits, 0u, 0u, 32u, 127u, entry, oneBits, oneBits, 0u, 0u, 4u })
            u32(w);
        for (uint32_t a : at)
            u32(a);
        ASSERT_TRUE(m_font.LoadFromChunk(m_image, m_record, 17));
    }

    void TearDown() override
    {
        m_font.Clear();
        ClearTextureTable();
        GraphicsTest::TearDown();
    }

    // One row of the screen as '#' (lit), '+' (partly) and '.' (black).
    std::string row(int32_t y, int32_t x0, int32_t x1)
    {
        std::string out;
        for (int32_t x = x0; x < x1; ++x) {
            const uint32_t p = pixel(GetScreenTarget(), x, y) & 0xFF;
            out += p == 0xFF ? '#' : p == 0 ? '.' : '+';
        }
        return out;
    }

    std::string m_image;
    uint32_t m_record = 0;
    int32_t m_texture = -1;
    CFontVT m_font;
};

}

TEST_F(FontDrawTest, StringsPlaceGlyphsByAdvanceKerningAndSpacing)
{
    struct Case {
        const char* name;
        std::function<void(CFontVT&)> draw;
        int32_t y;
        const char* want; // pixels 0..31 of row y
    };
    const Case cases[] = {
        { "kerning pulls V into A", [](CFontVT& f) { f.DrawString(2, 10, U"AV", WHITE, 1); }, 12,
          "..#######......................." },
        { "no kerning after a space", [](CFontVT& f) { f.DrawString(2, 10, U"A V", WHITE, 1); }, 12,
          "..####....####.................." },
        { "missing glyph draws the box", [](CFontVT& f) { f.DrawString(2, 10, U"AQ", WHITE, 1); }, 12,
          "..####.##......................." },
        // Spaced text hangs from the line's top: y + height - ascender.
        { "spacing and space extra", [](CFontVT& f) { f.DrawStringSpaced(2, 10, U"A A", WHITE, 1, 1, 2); }, 15,
          "..####........####.............." },
        { "scaled twice as wide", [](CFontVT& f) { f.DrawStringTransformed(2, 10, U"A", 2, 1, 0, WHITE, 1); }, 12,
          ".++######++....................." }, // filtered at the stretched gutters
        { "half alpha", [](CFontVT& f) { f.DrawString(2, 10, U"A", WHITE, 0.5f); }, 12, "..++++.........................." },
        { "line above the glyphs stays clear", [](CFontVT& f) { f.DrawString(2, 10, U"AVA", WHITE, 1); }, 9,
          "................................" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
        c.draw(m_font);
        EXPECT_EQ(row(c.y, 0, 32), c.want);
    }
}

TEST_F(FontDrawTest, ColouredStringsBlendAcrossTheWholeWidth)
{
    // Red to blue over "AA" (width 10): the first glyph starts red, the
    // second ends blue; with one colour per corner pair the left edge stays red.
    m_font.DrawStringColoured(2, 10, U"AA", 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
    const uint32_t left = pixel(GetScreenTarget(), 2, 11);
    const uint32_t right = pixel(GetScreenTarget(), 10, 11);
    EXPECT_GT(left & 0xFF, 0xC0u);
    EXPECT_LT((left >> 16) & 0xFF, 0x40u);
    EXPECT_GT((right >> 16) & 0xFF, 0xC0u);
    EXPECT_LT(right & 0xFF, 0x40u);
}

TEST_F(FontDrawTest, QuarterTurnDrawsDownward)
{
    // The whole glyph lands, turned, and nothing else is drawn.
    m_font.DrawStringTransformed(20, 40, U"A", 1, 1, -90, WHITE, 1);
    int32_t lit = 0;
    for (int32_t y = 30; y < 50; ++y)
        for (int32_t x = 10; x < 30; ++x)
            lit += (pixel(GetScreenTarget(), x, y) & 0xFF) == 0xFF;
    EXPECT_EQ(lit, 16);
}
