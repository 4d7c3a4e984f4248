#include "tools/mkdatawin/graphics_assets.h"

#include <gtest/gtest.h>

#include <string>

using namespace mkdatawin;

TEST(FontAssets, LinesParseOrFailWithTheirNumber)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        size_t count;
    };
    const Case cases[] = {
        { "two fonts and a comment", "# c\nfont a 10 32 127 x.ttf\n\nfont b 12 32 255 y.ttf z.ttf bold\n", true, 2 },
        { "no file", "font a 10 32 127\n", false, 0 },
        { "range backwards", "font a 10 50 40 x.ttf\n", false, 0 },
        { "unknown keyword", "fnt a 10 32 127 x.ttf\n", false, 0 },
        { "zero size", "font a 0 32 127 x.ttf\n", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse_font_assets(c.text);
        ASSERT_EQ(!r.is_error(), c.ok);
        if (c.ok) {
            EXPECT_EQ(r.value().size(), c.count);
        }
    }
    auto r = parse_font_assets("font b 12 32 255 y.ttf z.ttf bold\n");
    ASSERT_FALSE(r.is_error());
    EXPECT_TRUE(r.value()[0].bold);
    EXPECT_EQ(r.value()[0].files, (std::vector<std::string> { "y.ttf", "z.ttf" }));
}

TEST(FontAssets, RasterisedGlyphsKeepGuttersAndTheBox)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
    };
    // DejaVu has U+25AF itself; Mono's box is drawn when no face has it.
    const Case cases[] = {
        { "with fallback", { "dejavu/DejaVuSans.ttf", "noto/NotoSansSymbols2-Regular.ttf" } },
        { "face alone", { "dejavu/DejaVuSansMono.ttf" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontAsset asset { "fnt_test", c.files, 12, false, false, 32, 127 };
        auto r = rasterise_font(asset);
        ASSERT_FALSE(r.is_error());
        const RasterFont& f = r.value();
        ASSERT_FALSE(f.glyphs.empty());
        EXPECT_EQ(f.glyphs.front().ch, 32);
        EXPECT_EQ(f.glyphs.back().ch, 0x25AF);
        EXPECT_GT(f.glyphs.back().w, 0);
        for (size_t i = 1; i < f.glyphs.size(); ++i)
            EXPECT_LT(f.glyphs[i - 1].ch, f.glyphs[i].ch);
        // A clear ring one and two texels around every cell, inside the page.
        auto alpha = [&](int32_t x, int32_t y) { return f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4 + 3]; };
        for (const RasterGlyph& g : f.glyphs) {
            ASSERT_GE(g.x, 2);
            ASSERT_GE(g.y, 2);
            ASSERT_LE(g.x + g.w + 2, f.width);
            ASSERT_LE(g.y + g.h + 2, f.height);
            for (int32_t ring = 1; ring <= 2; ++ring) {
                for (int32_t x = g.x - ring; x < g.x + g.w + ring; ++x) {
                    EXPECT_EQ(alpha(x, g.y - ring), 0) << "glyph " << g.ch;
                    EXPECT_EQ(alpha(x, g.y + g.h + ring - 1), 0) << "glyph " << g.ch;
                }
                for (int32_t y = g.y - ring; y < g.y + g.h + ring; ++y) {
                    EXPECT_EQ(alpha(g.x - ring, y), 0) << "glyph " << g.ch;
                    EXPECT_EQ(alpha(g.x + g.w + ring - 1, y), 0) << "glyph " << g.ch;
                }
            }
            for (size_t k = 1; k < g.kerning.size(); ++k)
                EXPECT_LT(g.kerning[k - 1].first, g.kerning[k].first);
        }
    }
    FontAsset missing { "fnt_missing", { "nope/none.ttf" }, 12, false, false, 32, 127 };
    EXPECT_TRUE(rasterise_font(missing).is_error());
}
