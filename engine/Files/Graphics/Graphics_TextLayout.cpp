#include "engine/Files/Graphics/Graphics_TextLayout.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Function/Function_StringUtf8.h"

#include <algorithm>

// [SECTION] Index
//   TStringList, white space, hash newlines
//   SplitTextLines: line breaks and word wrap by advances
//   LayoutTextParagraphs: paragraphs, wrap, spacing, alignment

struct TextLayoutAccess {
    static std::vector<char32_t>& buffer(TStringList& l) { return l.m_buffer; }
    static std::vector<TextLine>& lines(TStringList& l) { return l.m_lines; }
    static std::vector<std::pair<int32_t, int32_t>>& paragraphs(TStringList& l) { return l.m_paragraphs; }
};

namespace {

constexpr char32_t CR = 13, LF = 10, SPACE = 32;

bool is_break(char32_t c) { return c == CR || c == LF; }

// Rebuilds the buffer; returns the number of code points.
int32_t fill_buffer(char* text, TStringList& list, bool olderFormat)
{
    list.Clear();
    const int32_t n = ConvertHashNewlines(text, olderFormat);
    auto& buf = TextLayoutAccess::buffer(list);
    const char* cursor = text;
    for (int32_t i = 0; i < n; ++i)
        buf.push_back(char32_t(Utf8DecodeAdvance(&cursor)));
    buf.push_back(0);
    return std::max(n, 0);
}

void add_line(TStringList& list, const char32_t* text)
{
    TextLine line;
    line.text = text;
    TextLayoutAccess::lines(list).push_back(line);
}

}

void TStringList::Clear()
{
    m_buffer.clear();
    m_lines.clear();
    m_paragraphs.clear();
}

bool IsTextWhiteSpace(char32_t c)
{
    return c == 0 || (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
           c == 0x205F || c == 0x3000;
}

int32_t Utf32Length(const char32_t* text)
{
    int32_t n = 0;
    while (text && text[n] != 0)
        ++n;
    return n;
}

int32_t ConvertHashNewlines(char* text, bool olderFormat)
{
    if (!text)
        return 0;
    if (olderFormat) {
        char* out = text;
        for (const char* in = text; *in; ++in) {
            if (in[0] == '\\' && in[1] == '#') {
                *out++ = '#';
                ++in;
            } else {
                *out++ = *in == '#' ? '\n' : *in;
            }
        }
        *out = 0;
    }
    return Utf8Length(text);
}

// [SECTION] SplitTextLines

void SplitTextLines(char* text, int32_t width, TStringList& list, ITextMeasure& font, bool olderFormat)
{
    if (!text)
        return;
    const int32_t n = fill_buffer(text, list, olderFormat);
    char32_t* buf = TextLayoutAccess::buffer(list).data();
    if (width < 0)
        width = TEXT_NO_WRAP;
    int32_t s = 0;
    while (s < n) {
        int32_t end = 0;
        if (width == TEXT_NO_WRAP) {
            end = s;
            while (end < n && !is_break(buf[end]))
                ++end;
        } else {
            int32_t p = s;
            while (p < n && buf[p] == SPACE)
                ++p;
            int32_t sum = 0;
            while (p < n && sum < width && !is_break(buf[p]))
                sum += font.CharAdvance(int32_t(buf[p++]));
            if (sum > width)
                --p;
            if (p < n && is_break(buf[p])) {
                end = p;
            } else if (p == s) {
                if (g_MainConsole)
                    g_MainConsole->Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, width, "");
                return;
            } else {
                int32_t b = p;
                if (p < n && !IsTextWhiteSpace(buf[p])) {
                    b = -1;
                    for (int32_t q = p - 1; q > s; --q)
                        if (buf[q] == SPACE) {
                            b = q;
                            break;
                        }
                    if (b < 0) // one word wider than the line: it stays whole
                        for (b = p; b < n && !IsTextWhiteSpace(buf[b]);)
                            ++b;
                }
                end = b;
                int32_t t = b;
                while (t > s && IsTextWhiteSpace(buf[t - 1]))
                    --t;
                buf[t] = 0;
            }
        }
        const char32_t ender = buf[end];
        buf[end] = 0;
        add_line(list, buf + s);
        s = end + 1;
        if (s < n && ((ender == CR && buf[s] == LF) || (ender == LF && buf[s] == CR)))
            ++s;
    }
}

// [SECTION] LayoutTextParagraphs

namespace {

struct ParagraphLayout {
    TStringList& list;
    ITextMeasure& font;
    float lineStep;
    float y = 0;
    float maxWidth = 0;

    void append(const char32_t* text, float width, int32_t words)
    {
        TextLine line;
        line.text = text;
        line.y = y;
        line.width = width;
        line.words = words;
        TextLayoutAccess::lines(list).push_back(line);
        maxWidth = std::max(maxWidth, width);
        y += lineStep;
    }
};

void split_paragraphs(char32_t* buf, int32_t n, std::vector<std::pair<int32_t, int32_t>>& out)
{
    int32_t start = 0;
    for (int32_t i = 0; i < n;) {
        if (!is_break(buf[i])) {
            ++i;
            continue;
        }
        out.emplace_back(start, i - start);
        while (i < n && is_break(buf[i]))
            buf[i++] = 0;
        start = i;
    }
    if (start < n)
        out.emplace_back(start, n - start);
}

// Runs of two or more spaces after a word shrink to one, in place.
void collapse_spaces(char32_t* buf, int32_t at, int32_t& end)
{
    int32_t run = 0;
    while (at + run < end && buf[at + run] == SPACE)
        ++run;
    if (run < 2)
        return;
    std::copy(buf + at + run, buf + end, buf + at + 1);
    std::fill(buf + end - (run - 1), buf + end, char32_t(0));
    end -= run - 1;
}

void wrap_paragraph(ParagraphLayout& L, char32_t* buf, int32_t start, int32_t length, int32_t frameWidth,
                    float spacing, float spaceWidth, float paragraphSpacing)
{
    int32_t end = start + length;
    int32_t pos = start;
    while (pos < end && buf[pos] == SPACE)
        ++pos;
    if (pos == end) {
        L.y += L.lineStep + paragraphSpacing;
        return;
    }
    auto& lines = TextLayoutAccess::lines(L.list);
    const size_t firstLine = lines.size();
    int32_t lineStart = pos;
    float t = 0;
    int32_t k = 0;
    while (pos < end) {
        const int32_t word = pos;
        int32_t we = pos;
        while (we < end && buf[we] != SPACE)
            ++we;
        if (we == word) {
            ++pos;
            continue;
        }
        const float ww = L.font.MeasureTextRun(buf + word, we - word, spacing);
        if (t + ww > float(frameWidth)) {
            if (k == 0) {
                buf[we] = 0;
                L.append(buf + lineStart, ww, 1);
                lineStart = we + 1;
                t = 0;
                k = 0;
            } else {
                buf[word - 1] = 0;
                L.append(buf + lineStart, t, k);
                lineStart = word;
                t = ww;
                k = 1;
            }
        } else {
            t += (k > 0 ? spaceWidth : 0) + ww;
            ++k;
        }
        collapse_spaces(buf, we, end);
        pos = we < end ? we + 1 : we;
    }
    if (k > 0)
        L.append(buf + lineStart, L.font.MeasureTextRun(buf + lineStart, end - lineStart, spacing), k);
    if (lines.size() > firstLine)
        lines.back().lastLine = true;
    L.y += paragraphSpacing;
}

}

void LayoutTextParagraphs(char* text, TStringList& list, int32_t frameWidth, int32_t frameHeight, int32_t alignment,
                          bool wrap, float characterSpacing, float lineSpacing, float paragraphSpacing,
                          float* outWidth, float* outHeight, ITextMeasure& font, bool olderFormat)
{
    if (!text)
        return;
    const int32_t n = fill_buffer(text, list, olderFormat);
    char32_t* buf = TextLayoutAccess::buffer(list).data();
    auto& paragraphs = TextLayoutAccess::paragraphs(list);
    split_paragraphs(buf, n, paragraphs);

    const float lineHeight = float(font.GetHeight());
    const float spaceWidth = float(font.CharAdvance(' ')) + characterSpacing;
    ParagraphLayout L { list, font, lineHeight + lineSpacing };
    for (size_t j = 0; j < paragraphs.size(); ++j) {
        const auto [start, length] = paragraphs[j];
        if (!wrap) {
            L.append(buf + start, float(font.TextWidth(buf + start, characterSpacing)), 0);
            TextLayoutAccess::lines(list).back().lastLine = j + 1 == paragraphs.size();
            if (j + 1 == paragraphs.size())
                L.y += paragraphSpacing;
        } else {
            wrap_paragraph(L, buf, start, length, frameWidth, characterSpacing, spaceWidth, paragraphSpacing);
        }
    }
    const float height = L.y - lineSpacing - paragraphSpacing;
    auto& lines = TextLayoutAccess::lines(list);
    const int32_t vertical = alignment >> 8;
    if (wrap) {
        const float offset = vertical == 1 ? (float(frameHeight) - height) * 0.5f
                             : vertical == 2 ? float(frameHeight) - height
                                             : 0.0f;
        if (offset != 0)
            for (TextLine& line : lines)
                line.y += offset;
    }
    const int32_t horizontal = alignment & 0xFF;
    if (horizontal != 0) {
        const float reference = wrap ? float(frameWidth) : L.maxWidth;
        for (TextLine& line : lines) {
            if (horizontal == 1)
                line.x = (reference - line.width) * 0.5f;
            else if (horizontal == 2)
                line.x = reference - line.width;
            else if (horizontal == 3 && !line.lastLine && line.words > 1)
                line.extra = (reference - line.width) / float(line.words - 1);
        }
    }
    if (outWidth)
        *outWidth = L.maxWidth;
    if (outHeight)
        *outHeight = height;
}
