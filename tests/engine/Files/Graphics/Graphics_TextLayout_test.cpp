#include "engine/Files/Graphics/Graphics_TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character advances 10 pixels; lines are 20 high.
class MonoMeasure final : public ITextMeasure {
public:
    int32_t CharAdvance(int32_t) override { return 10; }
    int32_t TextWidth(const char32_t* text, float spacing) override
    {
        int32_t w = 0;
        for (int32_t i = 0; text[i]; ++i) {
            w = int32_t(10.0f + float(w));
            if (text[i + 1])
                w = int32_t(float(w) + spacing);
        }
        return w;
    }
    float MeasureTextRun(const char32_t* text, int32_t count, float spacing) override
    {
        float sum = 0;
        for (int32_t i = 0; i < count && text[i]; ++i)
            sum += 10.0f + (text[i + 1] ? spacing : 0.0f);
        return sum;
    }
    int32_t GetHeight() const override { return 20; }
};

std::string narrow(const char32_t* t)
{
    std::string s;
    for (; *t; ++t)
        s += *t < 128 ? char(*t) : '?';
    return s;
}

std::vector<std::string> lines_of(const TStringList& list)
{
    std::vector<std::string> out;
    for (const TextLine& l : list.Lines())
        out.push_back(narrow(l.text));
    return out;
}

}

TEST(TextLayout, SplitLinesBreaksAndWraps)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t width;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        { "empty", "", -1, {} },
        { "two line feeds make an empty line", "a\n\nb", -1, { "a", "", "b" } },
        { "CR LF ends one line", "abc\r\n", -1, { "abc" } },
        { "LF CR alone is one empty line", "\n\r", -1, { "" } },
        { "CR CR are two lines", "a\r\rb", -1, { "a", "", "b" } },
        { "spaces kept without wrap", " a  b ", -1, { " a  b " } },
        { "hello world at the word's width", "hello world", 50, { "hello", "world" } },
        { "hello world just wider", "hello world", 55, { "hello", "world" } },
        { "both words fit", "hello world", 110, { "hello world" } },
        { "long word stays whole", "abcdefgh ij", 30, { "abcdefgh", "ij" } },
        { "break inside wrapped text", "ab cd\r\nef", 1000, { "ab cd", "ef" } },
        { "leading spaces kept, not measured", "  ab cd", 40, { "  ab", "cd" } },
        { "trailing white space trimmed", "ab   cd", 40, { "ab", "cd" } },
        { "width 0 does not fit anything", "abc", 0, {} },
        { "lines before a misfit stay", "ab\n\x01", 5, {} },
    };
    MonoMeasure font;
    TStringList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        SplitTextLines(text.data(), c.width, list, font);
        EXPECT_EQ(lines_of(list), c.want);
        EXPECT_EQ(list.Buffer().back(), U'\0');
        for (const TextLine& l : list.Lines())
            EXPECT_EQ(l.x + l.y + l.width + l.extra, 0.0f);
    }
}

TEST(TextLayout, OlderFormatHashesBecomeLineFeeds)
{
    MonoMeasure font;
    TStringList list;
    std::string two = "a#b";
    SplitTextLines(two.data(), -1, list, font, true);
    EXPECT_EQ(lines_of(list), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(two, "a\nb");
    std::string kept = "a\\#b";
    SplitTextLines(kept.data(), -1, list, font, true);
    EXPECT_EQ(lines_of(list), (std::vector<std::string> { "a#b" }));
    std::string newer = "a#b";
    SplitTextLines(newer.data(), -1, list, font, false);
    EXPECT_EQ(lines_of(list), (std::vector<std::string> { "a#b" }));
    SplitTextLines(nullptr, -1, list, font);
    EXPECT_EQ(list.Count(), 1); // untouched
}

TEST(TextLayout, ParagraphsWrapAlignAndJustify)
{
    MonoMeasure font;
    TStringList list;
    struct Case {
        const char* name;
        std::string text;
        int32_t frameW, frameH, align;
        bool wrap;
        float cs, ls, ps;
        std::vector<std::string> want;
        std::vector<float> ys, xs, extras;
        float width, height;
    };
    const Case cases[] = {
        { "blank lines make no paragraphs", "a\n\n\nb", -1, -1, 0, false, 0, 0, 0, { "a", "b" }, { 0, 20 }, { 0, 0 }, { 0, 0 }, 10, 40 },
        { "leading break gives an empty paragraph", "\nab", -1, -1, 2, false, 0, 5, 0, { "", "ab" }, { 0, 25 }, { 20, 0 }, { 0, 0 }, 20, 45 },
        { "wrap with spacing", "aa bb cc\ndd", 50, -1, 0, true, 0, 2, 3, { "aa bb", "cc", "dd" }, { 0, 22, 47 }, {}, {}, 50, 67 },
        { "bottom aligned moves lines down", "ab\ncd", 100, 100, 2 << 8, true, 0, 0, 0, { "ab", "cd" }, { 60, 80 }, {}, {}, 20, 40 },
        { "centred in the frame", "ab", 100, -1, 1, true, 0, 0, 0, { "ab" }, { 0 }, { 40 }, { 0 }, 20, 20 },
        { "justify spares last and single-word lines", "aa b cc\nlongword x", 55, -1, 3, true, 0, 0, 0,
          { "aa b", "cc", "longword", "x" }, {}, {}, { 15, 0, 0, 0 }, 80, 80 },
        { "double spaces collapse", "a  b", 100, -1, 0, true, 0, 0, 0, { "a b" }, {}, {}, {}, 30, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        float w = -1, h = -1;
        LayoutTextParagraphs(text.data(), list, c.frameW, c.frameH, c.align, c.wrap, c.cs, c.ls, c.ps, &w, &h, font);
        EXPECT_EQ(lines_of(list), c.want);
        for (size_t i = 0; i < c.ys.size() && i < size_t(list.Count()); ++i)
            EXPECT_FLOAT_EQ(list.Line(int32_t(i)).y, c.ys[i]) << "y of line " << i;
        for (size_t i = 0; i < c.xs.size() && i < size_t(list.Count()); ++i)
            EXPECT_FLOAT_EQ(list.Line(int32_t(i)).x, c.xs[i]) << "x of line " << i;
        for (size_t i = 0; i < c.extras.size() && i < size_t(list.Count()); ++i)
            EXPECT_FLOAT_EQ(list.Line(int32_t(i)).extra, c.extras[i]) << "extra of line " << i;
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
    }
}
