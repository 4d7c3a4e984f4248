// Fonts made from a sprite: glyphs from frames, the added space, the range
// the font reports, and strings drawn as the sprite's frames.

#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "engine/Files/Function/Function_Text.h"
#include "engine/Files/Graphics/Graphics_DataFile.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

// A sprite 10 x 12 of three frames whose entries keep columns 2..6 (x
// offset 2, crop width 5), read in place from a hand-made image.
std::string three_frame_image(uint32_t* record)
{
    std::string image(8, '\0');
    auto u32 = [&](uint32_t v) { image.append(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t name = uint32_t(image.size());
    image.append("spr_letters\0", 12);
    std::vector<uint32_t> entries;
    for (int i = 0; i < 3; ++i) {
        entries.push_back(uint32_t(image.size()));
        const int16_t e[12] = { int16_t(10 * i), 0, 5, 12, 2, 0, 5, 12, 10, 12, 0, 0 };
        image.append(reinterpret_cast<const char*>(e), sizeof e);
    }
    *record = uint32_t(image.size());
    u32(name);
    for (uint32_t v : { 10u, 12u, 0u, 9u, 11u, 0u, 1u, 0u, 1u, 0u, 0u, 0u, 0u, 3u })
        u32(v);
    for (uint32_t e : entries)
        u32(e);
    u32(0);
    return image;
}

class SpriteFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uint32_t record = 0;
        m_image = three_frame_image(&record);
        const uint32_t records[2] = { 0, record };
        ASSERT_EQ(LoadSpriteTable(m_image, records, true), 1);
    }
    void TearDown() override
    {
        ClearFontTable();
        ClearSpriteTable();
        ClearTextureTable();
    }
    std::string m_image;
};

}

TEST_F(SpriteFontTest, GlyphsFromFramesWithTheAddedSpace)
{
    struct Case {
        const char* name;
        const char* characters;
        bool proportional;
        int32_t separation;
        int32_t glyphs, first, last;
        int32_t letterShift, letterOffset, spaceShift;
    };
    const Case cases[] = {
        // "ABC" has no space: one is added, as wide as the widest letter.
        { "proportional letters", "ABC", true, 1, 4, 32, 36, 6, -2, 6 },
        { "fixed width", "ABC", false, 1, 4, 32, 36, 11, 0, 11 },
        // More characters than frames: only the first three count.
        { "cut to the frames", "ABCDE", false, 0, 4, 32, 36, 10, 0, 10 },
        // A space of the caller's keeps its own measure (frame 1's).
        { "own space", "A C", true, 0, 3, 32, 35, 5, -2, 5 },
        { "nothing but the added space", "", true, 0, 1, 32, 33, 0, 0, -999 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFontVT font(1, c.characters, c.proportional, c.separation);
        ASSERT_TRUE(font.IsValid());
        EXPECT_EQ(font.GetName(), "spr_letters");
        EXPECT_EQ(font.GetSpriteIndex(), 1);
        EXPECT_EQ(font.GetGlyphCount(), c.glyphs);
        EXPECT_EQ(font.GetFirst(), c.first);
        EXPECT_EQ(font.GetLast(), c.last);
        EXPECT_EQ(font.GetHeight(), 12);
        const Glyph* space = font.FindGlyph(' ');
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->shift, c.spaceShift);
        if (c.glyphs > 1) {
            const Glyph* a = font.FindGlyph('A');
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->w, 0) << "frame index";
            EXPECT_EQ(a->shift, c.letterShift);
            EXPECT_EQ(a->offset, c.letterOffset);
            EXPECT_EQ(font.FindGlyph('C')->w, 2);
        }
    }
}

TEST_F(SpriteFontTest, MissingSpriteOrFramesWithoutEntriesMakeAnInvalidFont)
{
    EXPECT_FALSE(CFontVT(0, "AB", true, 0).IsValid());
    EXPECT_FALSE(CFontVT(7, "AB", true, 0).IsValid());
    CFontVT valid(1, "AB", true, 0);
    EXPECT_TRUE(valid.IsValid());
}

namespace {

class SpriteFontDrawTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        SetupViewProjection(0, 0, SIZE, SIZE, 0);
        ResetDrawColourState(false);
        SetDrawColour(0xFFFFFF);
        SetDrawAlpha(1.0);
    }
    void TearDown() override
    {
        FreeDataFileGraphics();
        ClearTextureTable();
        GraphicsTest::TearDown();
    }
    std::string m_image;
};

}

TEST_F(SpriteFontDrawTest, EachCharacterDrawsItsFrameAlongThePen)
{
    mkdatawin::GameDescription game = test_game();
    auto sprite = mkdatawin::rasterise_sprite({ "spr_glyphs", 8, 8, 0, 0, { "corners", "checker" } });
    ASSERT_FALSE(sprite.is_error());
    game.sprites.push_back(std::move(sprite.value()));
    m_image = mkdatawin::write_data_win(game);
    auto records = ParseGameData(m_image, test_parse_settings());
    ASSERT_FALSE(records.is_error());
    ASSERT_EQ(LoadDataFileGraphics(m_image, records.value()).sprites, 1);

    CFontVT font(0, "ab", false, 2);
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.TextWidth(U"ab", 0), 20);
    struct Case {
        const char* name;
        std::function<void()> draw;
        uint32_t at4_4, at14_4, at24_4; // frame texels where "b", "a" and " " land
    };
    const uint32_t red = 0xFF0000FFu, white = 0xFFFFFFFFu, black = 0xFF000000u, green = 0xFF00FF00u;
    const Case cases[] = {
        // "ba ": b (checker) at 4, a (corners, red top-left) at 14, the space draws nothing.
        { "plain", [&] { font.DrawString(4, 4, U"ba ", 0xFFFFFF, 1); }, white, red, black },
        { "tinted", [&] { font.DrawStringTransformed(4, 4, U"ba ", 1, 1, 0, 0x00FF00, 1); }, green, black, black },
        { "gradient of one colour", [&] { font.DrawStringColoured(4, 4, U"ba ", 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 1); },
          green, black, black },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
        c.draw();
        EXPECT_EQ(pixel(GetScreenTarget(), 4, 4), c.at4_4);
        EXPECT_EQ(pixel(GetScreenTarget(), 14, 4), c.at14_4);
        EXPECT_EQ(pixel(GetScreenTarget(), 24, 4), c.at24_4);
    }
}

namespace {

RValue* member(const RValue& v, const char* name)
{
    return KindOf(v) == VALUE_OBJECT ? GetMemberByName(v.obj, name) : nullptr;
}

}

TEST_F(SpriteFontTest, TableAddsReplacesAndDeletesSpriteFontsAndInfoNamesTheirFrames)
{
    ClearFontTable();
    // Three frames from 'A': the letters A to C.
    const int32_t added = FontAddSprite(1, 'A', true, 1);
    ASSERT_EQ(added, 0);
    EXPECT_EQ(GetFontName(added), "__newfont0");
    EXPECT_EQ(GetFont(added)->FindGlyph('C')->w, 2);
    EXPECT_EQ(FontAddSprite(0, 'A', true, 1), -1) << "an empty sprite slot";
    EXPECT_EQ(FontAddSpriteExt(7, "xyz", true, 1), -1) << "no such sprite";
    EXPECT_EQ(FontCount(), 1) << "failed fonts leave no slot";
    const int32_t ext = FontAddSpriteExt(1, "\xC3\xA9" "b", false, 0);
    ASSERT_EQ(ext, 1);
    EXPECT_EQ(GetFont(ext)->FindGlyph(0xE9)->w, 0);

    // The replacement keeps the slot and its name.
    EXPECT_TRUE(FontReplaceSpriteExt(added, 1, "xyz", false, 0));
    EXPECT_EQ(GetFontName(added), "__newfont0");
    EXPECT_EQ(GetFont(added)->FindGlyph('z')->w, 2);
    EXPECT_FALSE(FontReplaceSprite(added, 7, 'A', false, 0));
    EXPECT_FALSE(FontReplaceSprite(5, 1, 'A', false, 0));
    EXPECT_EQ(GetFont(added)->FindGlyph('x')->w, 0) << "a failed replacement keeps the old font";

    std::map<std::string, TRoutine> fns;
    static std::map<std::string, TRoutine>* table = nullptr;
    table = &fns;
    RegisterTextBuiltins([](const char* name, TRoutine fn, int, bool) { (*table)[name] = fn; });
    const Value info = call_builtin(fns["font_get_info"], std::vector<Value> { Value::real(added) });
    ASSERT_NE(member(info.raw(), "spriteIndex"), nullptr);
    EXPECT_EQ(member(info.raw(), "spriteIndex")->real, 1.0);
    const RValue* glyphs = member(info.raw(), "glyphs");
    ASSERT_NE(glyphs, nullptr);
    const RValue* z = member(*glyphs, "z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(member(*z, "char")->real, 2.0) << "the frame number";
    EXPECT_EQ(member(*z, "x"), nullptr);
    EXPECT_EQ(member(*z, "kerning"), nullptr);

    // A font file from the system fonts folder; a missing one leaves no slot.
    const int32_t file = FontAdd("DejaVuSans.ttf", 12, false, false, 32, 300);
    ASSERT_EQ(file, 2);
    EXPECT_EQ(GetFontName(file), "__newfont2");
    EXPECT_EQ(GetFont(file)->GetLast(), 255);
    EXPECT_EQ(FontAdd("no-such-face.ttf", 12, false, false, 32, 127), -1);
    EXPECT_EQ(FontCount(), 3);

    EXPECT_TRUE(FontDelete(added));
    EXPECT_FALSE(FontDelete(added));
    EXPECT_FALSE(FontExists(added));
    EXPECT_EQ(GetFontName(added), "");
    ClearFontTable();
}
