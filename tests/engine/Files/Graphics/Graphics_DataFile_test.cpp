// The data file's fonts come up with its texture pages, and the text
// built-ins draw with them by index until they are freed.

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "engine/Files/Function/Function_Text.h"
#include "engine/Files/Graphics/Graphics_DataFile.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "support/builtin_call.h"
#include "tools/mkdatawin/graphics_assets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

Value call(const char* name, std::initializer_list<Value> args)
{
    static std::map<std::string, TRoutine> table;
    if (table.empty())
        RegisterTextBuiltins([](const char* n, TRoutine fn, int, bool) { table[n] = fn; });
    const auto it = table.find(name);
    EXPECT_NE(it, table.end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

Value n(double d) { return Value::real(d); }

class DataFileGraphicsTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ResetTextState();
        SetDrawColour(0xFFFFFF);
        SetDrawAlpha(1.0);
    }
    void TearDown() override
    {
        FreeDataFileGraphics();
        ResetTextState(true);
        ClearTextureTable();
        GraphicsTest::TearDown();
    }
    std::string m_image;

    // Columns lit in rows [y0, y1): first and last, or -1 when none.
    static std::pair<int32_t, int32_t> lit_columns(int32_t y0, int32_t y1)
    {
        std::pair<int32_t, int32_t> span { -1, -1 };
        for (int32_t x = 0; x < SIZE; ++x)
            for (int32_t y = y0; y < y1; ++y)
                if ((pixel(GetScreenTarget(), x, y) & 0xFF) > 0x80) {
                    if (span.first < 0)
                        span.first = x;
                    span.second = x;
                }
        return span;
    }
};


}

TEST_F(DataFileGraphicsTest, FontsLoadAfterThePagesAndDrawByIndex)
{
    mkdatawin::GameDescription game = test_game();
    const mkdatawin::FontAsset assets[] = {
        { "fnt_small", { "dejavu/DejaVuSans.ttf" }, 7, false, false, 32, 127 },
        { "fnt_big", { "dejavu/DejaVuSans-Bold.ttf" }, 16, true, false, 32, 127 },
    };
    for (const auto& a : assets) {
        auto f = mkdatawin::rasterise_font(a);
        ASSERT_FALSE(f.is_error());
        game.fonts.push_back(std::move(f.value()));
    }
    m_image = mkdatawin::write_data_win(game);
    auto records = ParseGameData(m_image, test_parse_settings());
    ASSERT_FALSE(records.is_error());

    const DataFileGraphicsCounts counts = LoadDataFileGraphics(m_image, records.value());
    EXPECT_EQ(counts.pages, 2);
    EXPECT_EQ(counts.fonts, 2);
    ASSERT_EQ(FontCount(), 2);
    EXPECT_EQ(GetFontName(1), "fnt_big");

    struct Case {
        int32_t font;
        float y;
    };
    const Case cases[] = { { 0, 2 }, { 1, 24 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        call("draw_set_font", { n(c.font) });
        EXPECT_EQ(GetDrawFont(), c.font);
        const double width = call("string_width", { Value::string("HH") }).raw().real;
        EXPECT_EQ(width, GetFont(c.font)->TextWidth(U"HH", 0));
        call("draw_text", { n(4), n(c.y), Value::string("HH") });
        // The glyphs' ink lies inside the measured run and fills most of it.
        const auto [first, last] = lit_columns(int32_t(c.y), int32_t(c.y) + GetFont(c.font)->GetLineHeight());
        ASSERT_GE(first, 4);
        EXPECT_LE(last, 4 + int32_t(width));
        EXPECT_GE(last - first + 1, int32_t(width) / 2);
    }

    // The texture of a data-file font is its page entry; its uvs place the
    // entry on the page. A texture id or a plain number gives the full range.
    const TexturePageEntry* entry = GetFont(1)->GetTextureEntry();
    ASSERT_NE(entry, nullptr);
    const TextureEntry* page = GetTextureEntry(entry->page);
    ASSERT_NE(page, nullptr);
    struct UvCase {
        const char* name;
        Value texture;
        double want[8];
    };
    const UvCase uvCases[] = {
        { "font page entry", call("font_get_texture", { n(1) }),
          { 0, 0, float(entry->cropWidth) * page->invWidth, float(entry->cropHeight) * page->invHeight, 0, 0, 1, 1 } },
        { "texture id", n(entry->page), { 0, 0, 1, 1, 0, 0, 1, 1 } },
        { "no texture", n(-1), { 0, 0, 1, 1, 0, 0, 1, 1 } },
    };
    for (const UvCase& c : uvCases) {
        SCOPED_TRACE(c.name);
        const Value uvs = call("texture_get_uvs", { c.texture });
        ASSERT_EQ(uvs.raw().kind, VALUE_ARRAY);
        ASSERT_EQ(uvs.raw().arr->length, 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(uvs.raw().arr->elements[i].real, c.want[i]) << i;
    }

    FreeDataFileGraphics();
    EXPECT_EQ(FontCount(), 0);
    EXPECT_EQ(GetFont(1), nullptr);
}
