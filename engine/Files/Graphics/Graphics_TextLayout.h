#pragma once
// Text layout: a UTF-8 text becomes lines of 32-bit characters that the
// fonts measure and draw. Lines point into one character buffer owned by the
// list; a line ends at the first 0, written in place of the character that
// ended it. The list keeps its storage between layouts, so laying out the
// same texts every frame allocates nothing once warmed up.

#include <cstdint>
#include <span>
#include <vector>

// What the layouts need of a font.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // The glyph's own advance: no scale, kerning or spacing.
    virtual int32_t CharAdvance(int32_t character) = 0;
    virtual int32_t TextWidth(const char32_t* text, float spacing) = 0;
    virtual float MeasureTextRun(const char32_t* text, int32_t count, float spacing) = 0;
    virtual int32_t GetHeight() const = 0;
};

struct TextLine {
    const char32_t* text = nullptr;
    float x = 0;
    float y = 0;
    float extra = 0; // added after every space (justification)
    float width = 0;
    bool lastLine = false;
    int32_t words = 0;
};

class TStringList {
public:
    // Forgets the lines; the storage is kept for the next layout.
    void Clear();
    int32_t Count() const { return int32_t(m_lines.size()); }
    std::span<const TextLine> Lines() const { return m_lines; }
    const TextLine& Line(int32_t i) const { return m_lines[size_t(i)]; }
    // n + 1 characters, the last 0.
    std::span<const char32_t> Buffer() const { return m_buffer; }

private:
    friend struct TextLayoutAccess;
    std::vector<char32_t> m_buffer;
    std::vector<TextLine> m_lines;
    std::vector<std::pair<int32_t, int32_t>> m_paragraphs;
};

// The width that means "no wrapping".
constexpr int32_t TEXT_NO_WRAP = 10000000;

// Code points of the text. With the older data format first rewrites the
// text in place: '#' becomes a line feed and "\#" becomes '#'.
int32_t ConvertHashNewlines(char* text, bool olderFormat);

bool IsTextWhiteSpace(char32_t c);
int32_t Utf32Length(const char32_t* text);

// Splits at line breaks and, with a width of 0 or more, word-wraps by the
// font's advances. A null text leaves the list untouched.
void SplitTextLines(char* text, int32_t width, TStringList& list, ITextMeasure& font, bool olderFormat = false);

// Paragraphs in a frame with spacing, wrap and alignment (low byte: 0 left,
// 1 centre, 2 right, 3 justify; next byte: 0 top, 1 middle, 2 bottom).
void LayoutTextParagraphs(char* text, TStringList& list, int32_t frameWidth, int32_t frameHeight, int32_t alignment,
                          bool wrap, float characterSpacing, float lineSpacing, float paragraphSpacing,
                          float* outWidth, float* outHeight, ITextMeasure& font, bool olderFormat = false);
