// The data-file tool's fonts read back by the font loader: records, glyphs
// in place, the box glyph, and glyph cells on the decoded texture page.

#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Image.h"

#include <gtest/gtest.h>

#include <memory>

TEST(FontDataFile, ToolFontsLoadAndPointAtTheirPage)
{
    mkdatawin::GameDescription game = test_game();
    const std::vector<mkdatawin::FontAsset> assets = {
        { "fnt_body", { "dejavu/DejaVuSans.ttf" }, 11, false, false, 32, 255 },
        { "fnt_heading", { "dejavu/DejaVuSans-Bold.ttf" }, 16, true, false, 32, 127 },
    };
    for (const auto& a : assets) {
        auto f = mkdatawin::rasterise_font(a);
        ASSERT_FALSE(f.is_error());
        game.fonts.push_back(std::move(f.value()));
    }
    const std::string image = mkdatawin::write_data_win(game);
    auto records = ParseGameData(image, test_parse_settings());
    ASSERT_FALSE(records.is_error()) << records.error().message();
    const GameDataRecords& r = records.value();
    ASSERT_EQ(r.fonts.size(), 2u);
    ASSERT_EQ(r.texturePages.size(), 2u);
    ASSERT_EQ(r.texturePageItems.size(), 2u);

    for (size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(assets[i].name);
        CFontVT font;
        ASSERT_TRUE(font.LoadFromChunk(image, r.fonts[i], r.header->bytecodeVersion));
        EXPECT_EQ(font.GetSize(), float(assets[i].size));
        EXPECT_EQ(font.GetBold(), assets[i].bold);
        EXPECT_EQ(font.GetFirst(), 32);
        EXPECT_EQ(font.GetLast(), assets[i].last);
        EXPECT_EQ(font.FindGlyph(0x4E00)->ch, 0x25AF);
        EXPECT_GT(font.TextWidth(U"hello", 0), 0);
        const TexturePageEntry* entry = font.GetTextureEntry();
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->page, int16_t(i));

        const TexturePageRecord& page = r.texturePages[size_t(entry->page)];
        int32_t w = 0, h = 0;
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(
            ReadPNGImage(reinterpret_cast<const uint8_t*>(image.data()) + page.dataOffset, int32_t(page.dataSize), &w,
                         &h, false),
            FreeDecodedPixels);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(w, entry->width);
        EXPECT_EQ(h, entry->height);
        // 'H' has ink in its cell and none in the gutter above it.
        const Glyph* g = font.FindGlyph('H');
        ASSERT_NE(g, nullptr);
        int32_t ink = 0;
        for (int32_t y = g->y; y < g->y + g->h; ++y)
            for (int32_t x = g->x; x < g->x + g->w; ++x)
                ink += pixels.get()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 128;
        EXPECT_GT(ink, 10);
        EXPECT_EQ(pixels.get()[(size_t(g->y - 1) * size_t(w) + size_t(g->x)) * 4 + 3], 0);
    }
}

TEST(FontDataFile, TableLoadsEveryRecordAndSkipsDamagedOnes)
{
    mkdatawin::GameDescription game = test_game();
    for (const char* name : { "fnt_a", "fnt_b", "fnt_c" }) {
        auto f = mkdatawin::rasterise_font({ name, { "dejavu/DejaVuSans.ttf" }, 9, false, false, 32, 127 });
        ASSERT_FALSE(f.is_error());
        game.fonts.push_back(std::move(f.value()));
    }
    std::string image = mkdatawin::write_data_win(game);
    auto records = ParseGameData(image, test_parse_settings());
    ASSERT_FALSE(records.is_error());
    std::vector<uint32_t> fonts = records.value().fonts;
    // The second record's glyph count now runs past the image.
    const uint32_t countWord = fonts[1] + 10 * 4;
    std::memcpy(&image[countWord], "\xFF\xFF\xFF\x0F", 4);
    EXPECT_EQ(LoadFontTable(image, fonts, records.value().header->bytecodeVersion), 2);
    EXPECT_EQ(FontCount(), 3);
    EXPECT_TRUE(FontExists(0));
    EXPECT_FALSE(FontExists(1));
    EXPECT_TRUE(FontExists(2));
    EXPECT_FALSE(FontExists(3));
    EXPECT_FALSE(FontExists(-1));
    EXPECT_EQ(GetFontName(2), "fnt_c");
    EXPECT_EQ(GetFontName(1), "");
    ClearFontTable();
    EXPECT_EQ(FontCount(), 0);
}
