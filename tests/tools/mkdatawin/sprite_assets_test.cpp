#include "tools/mkdatawin/sprite_assets.h"

#include <gtest/gtest.h>

#include <string>

using namespace mkdatawin;

TEST(SpriteAssets, LinesParseOrFail)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        size_t count;
    };
    const Case cases[] = {
        { "two sprites and a comment", "# c\nsprite a 12 12 6 6 disc ring\n\nsprite b 16 8 0 0 arrow\n", true, 2 },
        { "no frame", "sprite a 12 12 6 6\n", false, 0 },
        { "missing origin", "sprite a 12 12 6\n", false, 0 },
        { "zero width", "sprite a 0 12 0 0 disc\n", false, 0 },
        { "too tall", "sprite a 12 257 0 0 disc\n", false, 0 },
        { "unknown keyword", "sprit a 12 12 0 0 disc\n", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parse_sprite_assets(c.text);
        ASSERT_EQ(!r.is_error(), c.ok);
        if (c.ok) {
            EXPECT_EQ(r.value().size(), c.count);
        }
    }
    auto r = parse_sprite_assets("sprite spr_a 12 10 3 4 disc ring\n");
    ASSERT_FALSE(r.is_error());
    const SpriteAsset& a = r.value()[0];
    EXPECT_EQ(a.name, "spr_a");
    EXPECT_EQ(a.width, 12);
    EXPECT_EQ(a.height, 10);
    EXPECT_EQ(a.xorigin, 3);
    EXPECT_EQ(a.yorigin, 4);
    EXPECT_EQ(a.frames, (std::vector<std::string> { "disc", "ring" }));
}

TEST(SpriteAssets, FramesSitSideBySideWithClearGuttersAndAnOpaqueBox)
{
    struct Case {
        const char* shape;
        int32_t box[4];  // left, top, right, bottom of the opaque texels
    };
    const Case cases[] = {
        { "checker", { 0, 0, 15, 15 } },
        { "corners", { 0, 0, 15, 15 } },
        { "disc", { 1, 1, 14, 14 } },
        { "arrow", { 0, 0, 14, 15 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        auto r = rasterise_sprite({ "spr", 16, 16, 8, 8, { c.shape, c.shape, c.shape } });
        ASSERT_FALSE(r.is_error());
        const RasterSprite& s = r.value();
        ASSERT_EQ(s.frameX.size(), 3u);
        EXPECT_EQ(s.pageWidth, SPRITE_GUTTER + 3 * (16 + SPRITE_GUTTER));
        EXPECT_EQ(s.pageHeight, 16 + 2 * SPRITE_GUTTER);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(s.box[i], c.box[i]) << i;
        // Every texel outside the frames is clear.
        for (int32_t y = 0; y < s.pageHeight; ++y)
            for (int32_t x = 0; x < s.pageWidth; ++x) {
                bool inFrame = y >= SPRITE_GUTTER && y < SPRITE_GUTTER + 16;
                bool inColumn = false;
                for (int32_t left : s.frameX)
                    inColumn = inColumn || (x >= left && x < left + 16);
                if (!(inFrame && inColumn)) {
                    ASSERT_EQ(s.rgba[(size_t(y) * size_t(s.pageWidth) + size_t(x)) * 4 + 3], 0) << x << "," << y;
                }
            }
    }
    EXPECT_TRUE(rasterise_sprite({ "spr", 8, 8, 0, 0, { "disc", "star" } }).is_error());
}
