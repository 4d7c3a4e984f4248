// Text state, measuring and drawing built-ins with the built-in default font
// (monospaced, so widths are counts of advances).

#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Function/Function_Text.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Image.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Text.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "support/builtin_call.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, TRoutine>& handlers()
{
    static std::map<std::string, TRoutine> table;
    if (table.empty())
        RegisterTextBuiltins([](const char* name, TRoutine fn, int, bool) { table[name] = fn; });
    return table;
}

Value call(const char* name, std::initializer_list<Value> args)
{
    const auto it = handlers().find(name);
    EXPECT_NE(it, handlers().end()) << name;
    SetCurrentBuiltinName(name);
    return call_builtin(it->second, std::span<const Value>(args.begin(), args.size()));
}

double num(const Value& v) { return v.raw().real; }
Value n(double d) { return Value::real(d); }
Value s(const char* t) { return Value::string(t); }

class TextBuiltins : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ResetTextState();
        SetDrawColour(0xFFFFFF);
        SetDrawAlpha(1.0);
        m_advance = EnsureDefaultFont()->CharAdvance('M');
        m_line = EnsureDefaultFont()->GetLineHeight();
    }
    void TearDown() override
    {
        ResetTextState(true);
        SetTextureGlobalScale(1);
        ClearTextureTable();
        GraphicsTest::TearDown();
    }
    int32_t m_advance = 0;
    int32_t m_line = 0;
};

}

TEST_F(TextBuiltins, StateKeepsOnlyKnownValues)
{
    struct Case {
        const char* set;
        const char* get;
        double in, want;
    };
    const Case cases[] = {
        { "draw_set_halign", "draw_get_halign", 2, 2 },   { "draw_set_halign", "draw_get_halign", 5, 0 },
        { "draw_set_valign", "draw_get_valign", 1, 1 },   { "draw_set_valign", "draw_get_valign", -1, 0 },
        { "draw_set_font", "draw_get_font", 99, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.in));
        call(c.set, { n(c.in) });
        EXPECT_EQ(num(call(c.get, {})), c.want);
    }
}

TEST_F(TextBuiltins, MeasuringSplitsAndWraps)
{
    ASSERT_GT(m_advance, 0);
    struct Case {
        const char* name;
        const char* fn;
        std::vector<Value> args;
        double want;
    };
    const Case cases[] = {
        { "empty width", "string_width", { s("") }, 0 },
        { "empty height", "string_height", { s("") }, 0 },
        { "one line", "string_height", { s("abc") }, double(m_line) },
        { "CR LF is one break", "string_height", { s("ab\r\ncd") }, double(2 * m_line) },
        { "separation after the first line", "string_height_ext", { s("a\nb"), n(30), n(-1) }, double(m_line + 30) },
        { "widest line", "string_width", { s("ab\nabcd") }, double(4 * m_advance) },
        { "hello world wraps", "string_width_ext", { s("hello world"), n(-1), n(6 * m_advance) }, double(5 * m_advance) },
        { "no wrap with -1", "string_width_ext", { s("hello world"), n(-1), n(-1) }, double(11 * m_advance) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = handlers().find(c.fn);
        ASSERT_NE(it, handlers().end());
        SetCurrentBuiltinName(c.fn);
        EXPECT_EQ(num(call_builtin(it->second, c.args)), c.want);
    }
}

TEST_F(TextBuiltins, DrawingAlignsLinesAndRendersAnyValue)
{
    // A number draws with two decimals: "1.50" is four advances wide.
    call("draw_set_halign", { n(2) });
    call("draw_text", { n(60), n(4), n(1.5) });
    int32_t leftmost = SIZE;
    for (int32_t x = 0; x < SIZE; ++x)
        for (int32_t y = 4; y < 4 + m_line; ++y)
            if ((pixel(GetScreenTarget(), x, y) & 0xFF) > 0x80)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 60 - 4 * m_advance);
    EXPECT_LT(leftmost, 60 - 3 * m_advance);
}

TEST_F(TextBuiltins, GlobalTextureScaleTakesPowersOfTwo)
{
    for (const double bad : { 3.0, 0.0, -4.0 }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(value_test::raised_message([&] { call("texture_global_scale", { n(bad) }); }),
                  "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        EXPECT_EQ(GetTextureGlobalScale(), 1);
    }
    for (const double good : { 1.0, 2.0, 8.0 }) {
        call("texture_global_scale", { n(good) });
        EXPECT_EQ(GetTextureGlobalScale(), int32_t(good));
    }
}
