#include "engine/Files/Graphics/Graphics_Text.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_FontTable.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct TextState {
    int32_t font = -1;
    int32_t halign = 0;
    int32_t valign = 0;
    std::string scratch; // the text being laid out, reused
    TStringList lines;   // reused
};
TextState g_text;

constexpr float DEG_TO_RAD = float(3.14159265358979323846 / 180.0);

// Splits into the shared line list; null when there is no font to use.
CFontVT* split(const char* text, int32_t w)
{
    CFontVT* font = DrawingFont();
    g_text.lines.Clear();
    if (!font || !text)
        return nullptr;
    g_text.scratch.assign(text);
    SplitTextLines(g_text.scratch.data(), w < 0 ? -1 : w, g_text.lines, *font,
                   !GetConsoleSettings().dataVersion2);
    return font;
}

int32_t separation(const CFontVT& font, int32_t sep)
{
    return sep < 0 ? font.GetLineHeight() : sep;
}

struct Colours {
    bool given = false;
    uint32_t c[4] {};
    float alpha = 1;
};

void draw_aligned(float x, float y, const char* text, int32_t sep, int32_t w, const Colours& colours)
{
    CFontVT* font = split(text, w);
    if (!font)
        return;
    sep = separation(*font, sep);
    const int32_t n = g_text.lines.Count();
    if (g_text.valign == 1)
        y -= float(sep * n / 2);
    else if (g_text.valign == 2)
        y -= float(sep * n);
    const uint32_t colour = GetDrawColour() & 0xFFFFFF;
    const float alpha = float(GetDrawAlpha());
    for (const TextLine& line : g_text.lines.Lines()) {
        if (line.text[0] != 0) {
            const int32_t width = font->TextWidth(line.text, 0);
            const float offset = g_text.halign == 1 ? float(-(width / 2)) : g_text.halign == 2 ? float(-width) : 0.0f;
            if (colours.given)
                font->DrawStringColoured(x + offset, y, line.text, colours.c[0], colours.c[1], colours.c[2],
                                         colours.c[3], colours.alpha);
            else
                font->DrawString(x + offset, y, line.text, colour, alpha);
        }
        y += float(sep);
    }
}

void draw_transformed(float x, float y, const char* text, int32_t sep, int32_t w, float xscale, float yscale,
                      float angle, const Colours& colours)
{
    CFontVT* font = split(text, w);
    if (!font)
        return;
    sep = separation(*font, sep);
    const float theta = angle * DEG_TO_RAD, s = std::sin(theta), c = std::cos(theta);
    const float stepX = s * yscale * float(sep), stepY = c * yscale * float(sep);
    const float n = float(g_text.lines.Count());
    if (g_text.valign == 1) {
        x -= stepX * n / 2;
        y -= stepY * n / 2;
    } else if (g_text.valign == 2) {
        x -= stepX * n;
        y -= stepY * n;
    }
    const uint32_t colour = GetDrawColour() & 0xFFFFFF;
    const float alpha = float(GetDrawAlpha());
    const float sx = xscale * font->GetScaleX(), sy = yscale * font->GetScaleY();
    for (const TextLine& line : g_text.lines.Lines()) {
        if (line.text[0] != 0) {
            const float width = float(font->TextWidth(line.text, 0));
            const float o = g_text.halign == 1 ? -(width * xscale / 2) : g_text.halign == 2 ? -(width * xscale) : 0.0f;
            if (colours.given)
                font->DrawStringTransformedColoured(x + o * c, y - o * s, line.text, sx, sy, angle, colours.c[0],
                                                    colours.c[1], colours.c[2], colours.c[3], colours.alpha);
            else
                font->DrawStringTransformed(x + o * c, y - o * s, line.text, sx, sy, angle, colour, alpha);
        }
        x += stepX;
        y += stepY;
    }
}

}

void SetDrawFont(int32_t index)
{
    g_text.font = FontExists(index) ? index : -1;
    if (g_text.font < 0)
        EnsureDefaultFont();
}

int32_t GetDrawFont() { return g_text.font; }
void SetTextHAlign(int32_t align) { g_text.halign = align == 1 || align == 2 ? align : 0; }
int32_t GetTextHAlign() { return g_text.halign; }
void SetTextVAlign(int32_t align) { g_text.valign = align == 1 || align == 2 ? align : 0; }
int32_t GetTextVAlign() { return g_text.valign; }

void ResetTextState(bool gameEnd)
{
    g_text.font = -1;
    g_text.halign = g_text.valign = 0;
    if (gameEnd)
        DestroyDefaultFont();
}

CFontVT* DrawingFont()
{
    CFontVT* font = GetFont(g_text.font);
    return font ? font : EnsureDefaultFont();
}

void DrawTextAligned(float x, float y, const char* text, int32_t sep, int32_t w)
{
    draw_aligned(x, y, text, sep, w, {});
}

void DrawTextColoured(float x, float y, const char* text, int32_t sep, int32_t w, uint32_t c1, uint32_t c2,
                      uint32_t c3, uint32_t c4, float alpha)
{
    draw_aligned(x, y, text, sep, w, { true, { c1, c2, c3, c4 }, alpha });
}

void DrawTextTransformed(float x, float y, const char* text, int32_t sep, int32_t w, float xscale, float yscale,
                         float angle)
{
    draw_transformed(x, y, text, sep, w, xscale, yscale, angle, {});
}

void DrawTextTransformedColoured(float x, float y, const char* text, int32_t sep, int32_t w, float xscale,
                                 float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                 float alpha)
{
    draw_transformed(x, y, text, sep, w, xscale, yscale, angle, { true, { c1, c2, c3, c4 }, alpha });
}

int32_t StringWidth(const char* text, int32_t w)
{
    CFontVT* font = split(text, w);
    int32_t widest = 0;
    if (font)
        for (const TextLine& line : g_text.lines.Lines())
            widest = std::max(widest, font->TextWidth(line.text, 0));
    return widest;
}

int32_t StringHeight(const char* text, int32_t sep, int32_t w)
{
    CFontVT* font = split(text, w);
    const int32_t n = g_text.lines.Count();
    if (!font || n == 0)
        return 0;
    return font->GetLineHeight() + separation(*font, sep) * (n - 1);
}
