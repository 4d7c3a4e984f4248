#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Function/Function_Text.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "support/builtin_call.h"

#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/TexturesM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FreeType fonts put their glyph cache in the texture table.
class FreeTypeFont : public ::testing::Test {
protected:
    void TearDown() override { ShutdownTextureTable(); }
};

// A game data image holding one FONT record, built word by word.
class FontImage {
public:
    uint32_t put_u32(uint32_t v)
    {
        const uint32_t at = uint32_t(m_bytes.size());
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(char(v >> (8 * i)));
        return at;
    }
    uint32_t put_text(const char* text)
    {
        const uint32_t at = uint32_t(m_bytes.size());
        m_bytes.append(text, std::strlen(text) + 1);
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        return at;
    }
    uint32_t put_glyph(const Glyph& g, std::vector<GlyphKerning> pairs = {})
    {
        const uint32_t at = uint32_t(m_bytes.size());
        Glyph head = g;
        head.kerningCount = int16_t(pairs.size());
        m_bytes.append(reinterpret_cast<const char*>(&head), sizeof head);
        for (const GlyphKerning& k : pairs)
            m_bytes.append(reinterpret_cast<const char*>(&k), sizeof k);
        return at;
    }
    uint32_t put_entry(const TexturePageEntry& e)
    {
        const uint32_t at = uint32_t(m_bytes.size());
        m_bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        return at;
    }
    // The record of the newer layout; returns its offset.
    uint32_t put_record(uint32_t name, float size, uint32_t range, uint32_t last, uint32_t entry,
                        const std::vector<uint32_t>& glyphs, bool newer = true)
    {
        const uint32_t at = put_u32(name);
        put_u32(name);
        uint32_t sizeWord;
        if (newer)
            std::memcpy(&sizeWord, &size, 4);
        else
            sizeWord = uint32_t(int32_t(size));
        put_u32(sizeWord);
        put_u32(1);
        put_u32(0);
        put_u32(range);
        put_u32(last);
        put_u32(entry);
        const float one = 1.0f, two = 2.0f;
        uint32_t w;
        std::memcpy(&w, &two, 4);
        put_u32(w);
        std::memcpy(&w, &one, 4);
        put_u32(w);
        if (newer) {
            put_u32(3);
            put_u32(11);
        }
        put_u32(uint32_t(glyphs.size()));
        for (uint32_t g : glyphs)
            put_u32(g);
        return at;
    }
    std::string_view view() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes = std::string(8, '\0');
};

struct DataFont {
    FontImage image;
    uint32_t record = 0;
};

// Glyphs: space, A, V (kerned after A by -3), U+25AF.
DataFont make_data_font(bool newer)
{
    DataFont f;
    const uint32_t name = f.image.put_text("Body");
    const uint32_t entry = f.image.put_entry({ 4, 8, 64, 32, 0, 0, 64, 32, 64, 32, 0 });
    const std::vector<uint32_t> glyphs = {
        f.image.put_glyph({ 32, 0, 0, 4, 10, 4, 0, 0 }),
        f.image.put_glyph({ 'A', 4, 0, 8, 12, 9, 0, 0 }),
        f.image.put_glyph({ 'V', 12, 0, 8, 11, 8, 1, 0 }, { { 'A', -3 }, { 'W', 1 } }),
        f.image.put_glyph({ 0x25AF, 20, 0, 6, 13, 7, 0, 0 }),
    };
    f.record = f.image.put_record(name, -14.0f, 32 | 1 << 16 | 3 << 24, 127, entry, glyphs, newer);
    return f;
}

}

TEST(Font, DataFileRecordsInBothLayouts)
{
    for (const bool newer : { true, false }) {
        SCOPED_TRACE(newer ? "newer" : "older");
        DataFont f = make_data_font(newer);
        CFontVT font;
        ASSERT_TRUE(font.LoadFromChunk(f.image.view(), f.record, newer ? 17 : 16));
        EXPECT_TRUE(font.IsValid());
        EXPECT_EQ(font.GetName(), "Body");
        EXPECT_EQ(font.GetSize(), newer ? 14.0f : -14.0f); // only the newer layout's float is taken as its size
        EXPECT_TRUE(font.GetBold());
        EXPECT_EQ(font.GetFirst(), 32);
        EXPECT_EQ(font.GetCharset(), 1);
        EXPECT_EQ(font.GetAntialias(), 2);
        EXPECT_EQ(font.GetLast(), 127);
        EXPECT_EQ(font.GetScaleX(), 2.0f);
        EXPECT_EQ(font.GetAscenderOffset(), newer ? 3 : 0);
        EXPECT_EQ(font.GetAscender(), newer ? 11 : 0);
        EXPECT_EQ(font.GetGlyphCount(), 4);
        EXPECT_EQ(font.GetHeight(), 13);
        EXPECT_EQ(font.GetLineHeight(), 13);
        ASSERT_NE(font.GetTextureEntry(), nullptr);
        EXPECT_EQ(font.GetTextureEntry()->width, 64);
        // Used in place inside the image.
        EXPECT_EQ(reinterpret_cast<const char*>(font.FindGlyph('A')), f.image.view().data() + 8 + 8 + 24 + 16);
    }
}

TEST(Font, LookupKerningAndMeasuring)
{
    DataFont f = make_data_font(true);
    CFontVT font;
    ASSERT_TRUE(font.LoadFromChunk(f.image.view(), f.record, 17));
    struct Case {
        const char* name;
        int32_t ch;
        int32_t want;
    };
    const Case cases[] = {
        { "present", 'V', 'V' },
        { "missing draws the box", 'Q', 0x25AF },
        { "beyond 16 bits never matches", 0x10041, 0x25AF },
        { "the box itself", 0x25AF, 0x25AF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Glyph* g = font.FindGlyph(c.ch);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ch, c.want);
    }
    const Glyph* v = font.FindGlyph('V');
    ASSERT_NE(FindKerning(font, 'A', *v), nullptr);
    EXPECT_EQ(FindKerning(font, 'A', *v)->amount, -3);
    EXPECT_EQ(FindKerning(font, 'B', *v), nullptr);
    EXPECT_EQ(FindKerning(font, 'V', *font.FindGlyph('A')), nullptr);

    // Scale x is 2; kerning never counts in widths.
    EXPECT_EQ(font.TextWidth(U"AV", 0), (9 + 8) * 2);
    EXPECT_EQ(font.TextWidth(U"AV", 1.5f), 18 + 1 + 16);
    EXPECT_EQ(font.TextWidth(U"", 3), 0);
    EXPECT_FLOAT_EQ(font.MeasureTextRun(U"AVA", 2, 1.5f), 18 + 1.5f + 16 + 1.5f);
    EXPECT_EQ(font.CharAdvance('Q'), 7);

    // Without the box a missing glyph measures 0.
    FontImage bare;
    const uint32_t a = bare.put_glyph({ 'A', 0, 0, 8, 12, 9, 0, 0 });
    const uint32_t rec = bare.put_record(0, 10, 32, 127, 0, { a });
    CFontVT plain;
    ASSERT_TRUE(plain.LoadFromChunk(bare.view(), rec, 17));
    EXPECT_EQ(plain.FindGlyph('Q'), nullptr);
    EXPECT_EQ(plain.CharAdvance('Q'), 0);
    EXPECT_EQ(plain.GetTextureEntry(), nullptr);
}

TEST(Font, DamagedRecordsLeaveTheFontInvalid)
{
    struct Case {
        const char* name;
        void (*damage)(DataFont&);
    };
    const Case cases[] = {
        { "record past the end", [](DataFont& f) { f.record = uint32_t(f.image.view().size()) - 8; } },
        { "glyph offset past the end", [](DataFont& f) { std::memcpy(&f.image.bytes()[f.record + 13 * 4], "\xF0\xFF\x00\x00", 4); } },
        { "misaligned glyph", [](DataFont& f) { f.image.bytes()[f.record + 13 * 4] += 1; } },
        { "kerning past the end", [](DataFont& f) { f.image.bytes().resize(f.image.view().size()); std::memcpy(&f.image.bytes()[8 + 8 + 24 + 32 + 14], "\xFF\x7F", 2); } },
        { "name without terminator", [](DataFont& f) { std::memcpy(&f.image.bytes()[f.record + 4], "\x00\x00\x01\x00", 4); } },
        { "glyph count beyond the image", [](DataFont& f) { std::memcpy(&f.image.bytes()[f.record + 12 * 4], "\xFF\xFF\xFF\x0F", 4); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFont f = make_data_font(true);
        c.damage(f);
        CFontVT font;
        EXPECT_FALSE(font.LoadFromChunk(f.image.view(), f.record, 17));
        EXPECT_FALSE(font.IsValid());
        EXPECT_EQ(font.GetGlyphCount(), 0);
    }
}

TEST_F(FreeTypeFont, CachesGlyphsOnFirstLookup)
{
    CFontVT font(DEJAVU, 12, false, false, 32, 300);
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetLast(), 255);
    EXPECT_EQ(font.GetAntialias(), 3);
    EXPECT_GT(font.GetGlyphCount(), 1000);
    EXPECT_GT(font.GetHeight(), 10);
    ASSERT_NE(font.GetOwnTexture(), nullptr);
    for (const Glyph* g : font.Glyphs())
        EXPECT_LT(int32_t(g->ch), 0x10000);

    Glyph* found = font.FindGlyph('A');
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->x, GLYPH_NOT_CACHED);
    EXPECT_GT(found->w, 0);
    // Coverage lands in the cell as white with alpha.
    const GPUTexture* t = font.GetOwnTexture();
    int32_t opaque = 0;
    for (int32_t y = found->y; y < found->y + found->h; ++y)
        for (int32_t x = found->x; x < found->x + found->w; ++x) {
            const uint8_t* p = t->pixels + (size_t(y) * size_t(t->width) + size_t(x)) * 4;
            EXPECT_EQ(p[0], 255);
            opaque += p[3] > 200;
        }
    EXPECT_GT(opaque, 10);

    // A character DejaVu lacks draws the box.
    const Glyph* missing = font.FindGlyph(0x4E00);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ch, 0x25AF);
    // The synthetic space is never cached.
    const Glyph* space = font.Glyphs()[0];
    EXPECT_EQ(space->ch, 32);
}

TEST_F(FreeTypeFont, GlyphCacheReusesTheLeastRecentlyUsedCell)
{
    SetFontTexturePageSize(64);
    CFontVT font(DEJAVU, 12, false, false, 32, 127);
    SetFontTexturePageSize(1024);
    ASSERT_TRUE(font.IsValid());
    const int32_t capacity = font.Cache().capacity;
    ASSERT_GT(capacity, 1);
    ASSERT_LT(capacity, 40);
    std::vector<Glyph*> seen;
    for (int32_t i = 0; i <= capacity; ++i) {
        AdvanceFontDrawFrame();
        seen.push_back(font.FindGlyph('A' + i));
    }
    // The first glyph lost its cell to the last one.
    EXPECT_EQ(seen.front()->x, GLYPH_NOT_CACHED);
    EXPECT_EQ(seen.back()->x, font.Cache().slots.back().cellX);
    EXPECT_EQ(seen.back()->y, font.Cache().slots.back().cellY);
    for (int32_t i = 1; i <= capacity; ++i)
        EXPECT_NE(seen[size_t(i)]->x, GLYPH_NOT_CACHED) << i;
    // Looking the first up again takes the next oldest cell.
    font.FindGlyph('A');
    EXPECT_EQ(seen[1]->x, GLYPH_NOT_CACHED);
    EXPECT_NE(seen.front()->x, GLYPH_NOT_CACHED);
}

TEST_F(FreeTypeFont, MissingFileOrNonFontGivesAnInvalidFont)
{
    const CFontVT missing("/nonexistent/font.ttf", 12, false, false, 32, 127);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetGlyphCount(), 0);
    const CFontVT notFont("/etc/hostname", 12, false, false, 32, 127);
    EXPECT_FALSE(notFont.IsValid());
    EXPECT_TRUE(SystemFontExists("DejaVuSans"));
    EXPECT_FALSE(SystemFontExists("../dejavu/DejaVuSans"));
}

TEST(Font, TableFontTakesFourBytesPerCharacter)
{
    const uint8_t table[] = { 0, 0, 6, 9, 6, 0, 7, 10, 13, 0, 5, 8 };
    CFontVT font(table, 32, 34, 5);
    EXPECT_EQ(font.GetName(), "debug");
    EXPECT_EQ(font.GetGlyphCount(), 3);
    EXPECT_EQ(font.GetHeight(), 10);
    EXPECT_EQ(font.GetInset(), 0.5f);
    EXPECT_EQ(font.CharAdvance(33), 7);
    EXPECT_EQ(font.GetTextureEntry()->page, 5);
}

TEST_F(FreeTypeFont, DefinitionFontMakesItsSheetTexture)
{
    CFontVT font(DefaultFontDefinition());
    EXPECT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetName(), "Roboto Mono");
    EXPECT_EQ(font.GetSize(), 11.0f);
    EXPECT_TRUE(font.GetBold());
    EXPECT_EQ(font.GetFirst(), 32);
    EXPECT_EQ(font.GetLast(), 127);
    EXPECT_EQ(font.GetCharset(), 1);
    EXPECT_EQ(font.GetAntialias(), 2);
    EXPECT_EQ(font.GetGlyphCount(), 96);
    EXPECT_GT(font.GetHeight(), 10);
    // Monospaced: every printable character advances alike.
    EXPECT_EQ(font.CharAdvance('i'), font.CharAdvance('W'));
    const TexturePageEntry* entry = font.GetTextureEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, 256);
    EXPECT_EQ(entry->height, 128);
    EXPECT_NE(GetTextureObject(entry->page), nullptr);
}

namespace {

RValue* member(const RValue& v, const char* name)
{
    return KindOf(v) == VALUE_OBJECT ? GetMemberByName(v.obj, name) : nullptr;
}

}

TEST(FontBuiltins, InfoCacheAndUvsDescribeTableFonts)
{
    std::map<std::string, TRoutine> fns;
    static std::map<std::string, TRoutine>* table = nullptr;
    table = &fns;
    RegisterTextBuiltins([](const char* name, TRoutine fn, int, bool) { (*table)[name] = fn; });
    DataFont f = make_data_font(true);
    const uint32_t records[] = { f.record };
    ASSERT_EQ(LoadFontTable(f.image.view(), records, 17), 1);

    const Value info = call_builtin(fns["font_get_info"], std::vector<Value> { Value::real(0) });
    ASSERT_NE(member(info.raw(), "size"), nullptr);
    EXPECT_EQ(member(info.raw(), "size")->real, 14.0);
    EXPECT_EQ(member(info.raw(), "spriteIndex")->real, -1.0);
    const RValue* glyphs = member(info.raw(), "glyphs");
    ASSERT_NE(glyphs, nullptr);
    const RValue* v = member(*glyphs, "V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(member(*v, "x")->real, 12.0 + 4.0); // cell plus the page entry's corner
    const RValue* kerning = member(*v, "kerning");
    ASSERT_NE(kerning, nullptr);
    ASSERT_EQ(KindOf(*kerning), VALUE_ARRAY);
    EXPECT_EQ(kerning->arr->length, 4);
    EXPECT_EQ(member(*member(*glyphs, "A"), "kerning"), nullptr);
    EXPECT_EQ(KindOf(call_builtin(fns["font_get_info"], std::vector<Value> { Value::real(7) }).raw()), VALUE_UNDEFINED);

    // A missing character answers with the box glyph's place.
    const Value cached = call_builtin(fns["font_cache_glyph"], std::vector<Value> { Value::real(0), Value::real('Q') });
    EXPECT_EQ(member(cached.raw(), "x")->real, 20.0 + 4.0);
    EXPECT_EQ(value_test::raised_message([&] {
                  call_builtin(fns["font_get_uvs"], std::vector<Value> { Value::real(3), Value::real(0) });
              }),
              "trying to get texture from non-existing font");
    ClearFontTable();
}
