#include "engine/Files/Graphics/Graphics_Primitives.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Graphics/Graphics_Colour.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Services/Services_Window.h"
#include "host/gfx/types.h"

#include <algorithm>
#include <cmath>

// [SECTION] Colour state
// [SECTION] Vertex helpers
// [SECTION] Points, lines and arrows
// [SECTION] Rectangles, bars and buttons
// [SECTION] Ellipses, round rectangles and triangles
// [SECTION] Clears
// [SECTION] User primitives
// [SECTION] Direct calls

namespace gfx = host::gfx;

namespace {

constexpr int32_t MAX_PRECISION = 64;

struct DrawColourState {
    uint32_t word = DRAW_COLOUR_START;
    uint32_t alpha = 255;
    float depth = 0.0f;
    int32_t precision = 0;
    float cosTable[MAX_PRECISION + 1] {};
    float sinTable[MAX_PRECISION + 1] {};
};
DrawColourState g_draw;

struct UserPrimitive {
    int32_t kind = 0;
    int32_t textureId = -1;
    const TexturePageEntry* entry = nullptr;
    float pageWidth = 1.0f, pageHeight = 1.0f;
    int32_t count = 0;
    gfx::TexturedVertex vertices[USER_PRIMITIVE_MAX_VERTICES] {};
};
UserPrimitive g_user;

uint32_t with_alpha(uint32_t colour) { return ColourWithAlpha(colour, g_draw.alpha); }

bool is_whole(float v) { return v == std::floor(v); }

}

// [SECTION] Colour state

uint32_t SetDrawColour(uint32_t colour)
{
    g_draw.word = with_alpha(colour);
    return g_draw.word;
}

void SetDrawAlpha(double alpha)
{
    const double a = std::clamp(alpha, 0.0, 1.0);
    g_draw.alpha = uint32_t(a * 255.0);
    g_draw.word = with_alpha(g_draw.word);
}

double GetDrawAlpha() { return double(g_draw.alpha) / 255.0; }
uint32_t GetDrawAlphaByte() { return g_draw.alpha; }
uint32_t GetDrawColour() { return g_draw.word; }

void ResetDrawColourState(bool newerData)
{
    g_draw.alpha = 255;
    g_draw.word = newerData ? 0xFFFFFFFFu : DRAW_COLOUR_START;
    g_draw.depth = 0.0f;
    SetCirclePrecision(CIRCLE_PRECISION_DEFAULT);
    g_user.kind = 0;
    g_user.count = 0;
}

float GetDrawDepth() { return g_draw.depth; }
void SetDrawDepth(float depth) { g_draw.depth = std::clamp(depth, -DRAW_DEPTH_LIMIT, DRAW_DEPTH_LIMIT); }

void SetCirclePrecision(int32_t precision)
{
    int32_t n = std::max(precision, 4);
    n = n > MAX_PRECISION ? MAX_PRECISION : n & ~3;
    g_draw.precision = n;
    for (int32_t i = 0; i <= n; ++i) {
        const double a = 2.0 * 3.141592653589793 * double(i) / double(n);
        g_draw.cosTable[i] = float(std::cos(a));
        g_draw.sinTable[i] = float(std::sin(a));
    }
}

int32_t GetCirclePrecision() { return g_draw.precision; }

// [SECTION] Vertex helpers

namespace {

gfx::PlainVertex* plain(int32_t kind, int32_t count)
{
    return static_cast<gfx::PlainVertex*>(BatchAllocVertices(kind, GetWhiteTexture(), 16, count));
}

gfx::TexturedVertex* textured(int32_t kind, int32_t count)
{
    return static_cast<gfx::TexturedVertex*>(BatchAllocVertices(kind, GetWhiteTexture(), 24, count));
}

gfx::PlainVertex pv(float x, float y, uint32_t colour) { return { x, y, g_draw.depth, colour }; }
gfx::TexturedVertex tv(float x, float y, uint32_t colour) { return { 0.0f, 0.0f, colour, x, y, g_draw.depth }; }

constexpr float O = PRIMITIVE_OFFSET;

}

// [SECTION] Points, lines and arrows

void DrawPoint(float x, float y) { *plain(PRIM_POINT_LIST, 1) = pv(x + O, y + O, g_draw.word); }

void DrawPointColour(float x, float y, uint32_t colour)
{
    *plain(PRIM_POINT_LIST, 1) = pv(x + O, y + O, with_alpha(colour));
}

void DrawLine(float x1, float y1, float x2, float y2)
{
    gfx::PlainVertex* v = plain(PRIM_LINE_LIST, 2);
    v[0] = pv(x1 + O, y1 + O, g_draw.word);
    v[1] = pv(x2 + O, y2 + O, g_draw.word);
}

void DrawLineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2)
{
    gfx::PlainVertex* v = plain(PRIM_LINE_LIST, 2);
    v[0] = pv(x1 + O, y1 + O, with_alpha(colour1));
    v[1] = pv(x2 + O, y2 + O, with_alpha(colour2));
}

namespace {

void thick_line(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return;
    const float h = width / 2.0f;
    const float ox = dy * h / length, oy = dx * h / length;
    gfx::PlainVertex* v = plain(PRIM_TRIANGLE_FAN, 4);
    v[0] = pv(x1 - ox + O, y1 + oy + O, c1);
    v[1] = pv(x2 - ox + O, y2 + oy + O, c2);
    v[2] = pv(x2 + ox + O, y2 - oy + O, c2);
    v[3] = pv(x1 + ox + O, y1 - oy + O, c1);
}

}

void DrawLineWidth(float x1, float y1, float x2, float y2, float width)
{
    thick_line(x1, y1, x2, y2, width, g_draw.word, g_draw.word);
}

void DrawLineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2)
{
    thick_line(x1, y1, x2, y2, width, with_alpha(colour1), with_alpha(colour2));
}

void DrawArrow(float x1, float y1, float x2, float y2, float size)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return;
    const float s = std::min(size, length);
    const float a = dy * s / length, b = dx * s / length;
    DrawLine(x1, y1, x2, y2);
    gfx::TexturedVertex* v = textured(PRIM_TRIANGLE_LIST, 3);
    v[0] = tv(x2 - b - a / 3.0f + O, y2 - a + b / 3.0f + O, g_draw.word);
    v[1] = tv(x2 + O, y2 + O, g_draw.word);
    v[2] = tv(x2 - b + a / 3.0f + O, y2 - a - b / 3.0f + O, g_draw.word);
}

// [SECTION] Rectangles, bars and buttons

void DrawRectangleColours(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
    bool outline)
{
    x2 += O;
    y2 += O;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (is_whole(x2))
        x2 += 0.01f;
    if (is_whole(y2))
        y2 += 0.01f;
    c1 = with_alpha(c1);
    c2 = with_alpha(c2);
    c3 = with_alpha(c3);
    c4 = with_alpha(c4);
    gfx::TexturedVertex* v = textured(outline ? PRIM_LINE_STRIP : PRIM_TRIANGLE_FAN, 5);
    v[0] = tv(x1, y1, c1);
    v[1] = tv(x2, y1, c2);
    v[2] = tv(x2, y2, c3);
    v[3] = tv(x1, y2, c4);
    v[4] = tv(x1, y1, c1);
    if (!outline)
        return;
    // Line ends leave the corner pixels out; points light them.
    gfx::TexturedVertex* p = textured(PRIM_POINT_LIST, 4);
    p[0] = tv(x1, y1, c1);
    p[1] = tv(x2, y1, c2);
    p[2] = tv(x2, y2, c3);
    p[3] = tv(x1, y2, c4);
}

void DrawRectangle(float x1, float y1, float x2, float y2, bool outline)
{
    const uint32_t c = g_draw.word;
    DrawRectangleColours(x1, y1, x2, y2, c, c, c, c, outline);
}

void DrawHealthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t colour0,
    uint32_t colour50, uint32_t colour100, int32_t direction, bool showBack, bool showBorder)
{
    if (showBack) {
        DrawRectangleColours(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder)
            DrawRectangleColours(x1, y1, x2, y2, colour0, colour0, colour0, colour0, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    if (amount == 0.0f)
        return;
    const float f = amount / 100.0f;
    switch (direction) {
    case 1: x1 = x2 - f * (x2 - x1); break;
    case 2: y2 = y1 + f * (y2 - y1); break;
    case 3: y1 = y2 - f * (y2 - y1); break;
    default: x2 = x1 + f * (x2 - x1); break;
    }
    const uint32_t c = amount > 50.0f ? BlendColours(colour50, colour100, (amount - 50.0f) / 50.0f)
                                      : BlendColours(colour0, colour50, amount / 50.0f);
    DrawRectangleColours(x1, y1, x2, y2, c, c, c, c, false);
    if (showBorder)
        DrawRectangleColours(x1, y1, x2, y2, colour0, colour0, colour0, colour0, true);
}

void DrawButton(float x1, float y1, float x2, float y2, bool up)
{
    const uint32_t light = up ? 0xFFFFFFu : 0x808080u;
    const uint32_t dark = up ? 0x808080u : 0xFFFFFFu;
    DrawTriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    DrawTriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    DrawRectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, false);
}

// [SECTION] Ellipses, round rectangles and triangles

namespace {

void ellipse(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    const float cx = ((x1 + 1.0f) + (x2 + 1.0f)) / 2.0f;
    const float cy = ((y1 + 1.0f) + (y2 + 1.0f)) / 2.0f;
    const float rx = std::fabs(x1 - x2) / 2.0f;
    const float ry = std::fabs(y1 - y2) / 2.0f;
    const int32_t n = g_draw.precision;
    const float* cs = g_draw.cosTable;
    const float* sn = g_draw.sinTable;
    if (outline) {
        gfx::PlainVertex* v = plain(PRIM_LINE_STRIP, n + 1);
        for (int32_t i = 0; i <= n; ++i)
            v[i] = pv(cx + rx * cs[i], cy + ry * sn[i], edge);
        return;
    }
    gfx::PlainVertex* v = plain(PRIM_TRIANGLE_LIST, 3 * n);
    for (int32_t i = 0; i < n; ++i) {
        v[3 * i] = pv(cx, cy, centre);
        v[3 * i + 1] = pv(cx + rx * cs[i], cy + ry * sn[i], edge);
        v[3 * i + 2] = pv(cx + rx * cs[i + 1], cy + ry * sn[i + 1], edge);
    }
}

void round_rect(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
    bool outline)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (is_whole(x2))
        x2 += 0.01f;
    if (is_whole(y2))
        y2 += 0.01f;
    const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    const float cw = std::min(w, rx), ch = std::min(h, ry);
    const float cx = (x1 + x2) / 2.0f + 1.0f, cy = (y1 + y2) / 2.0f + 1.0f;
    const float ix = w / 2.0f - cw / 2.0f, iy = h / 2.0f - ch / 2.0f;
    const int32_t n = g_draw.precision;
    const int32_t q = n / 4;
    gfx::TexturedVertex* v = textured(outline ? PRIM_LINE_STRIP : PRIM_TRIANGLE_FAN, n + 6);
    int32_t k = 1;
    const float signX[4] = { 1.0f, -1.0f, -1.0f, 1.0f };
    const float signY[4] = { 1.0f, 1.0f, -1.0f, -1.0f };
    for (int32_t arc = 0; arc < 4; ++arc)
        for (int32_t i = arc * q; i <= (arc + 1) * q; ++i)
            v[k++] = tv(cx + signX[arc] * ix + cw / 2.0f * g_draw.cosTable[i],
                cy + signY[arc] * iy + ch / 2.0f * g_draw.sinTable[i], edge);
    v[k] = v[1];
    v[0] = outline ? v[1] : tv(cx, cy, centre);
}

void triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
    bool outline)
{
    gfx::TexturedVertex* v = textured(outline ? PRIM_LINE_STRIP : PRIM_TRIANGLE_LIST, outline ? 4 : 3);
    v[0] = tv(x1 + O, y1 + O, c1);
    v[1] = tv(x2 + O, y2 + O, c2);
    v[2] = tv(x3 + O, y3 + O, c3);
    if (outline)
        v[3] = v[0];
}

}

void DrawEllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    ellipse(x1, y1, x2, y2, centre, edge, outline);
}

void DrawEllipse(float x1, float y1, float x2, float y2, bool outline)
{
    ellipse(x1, y1, x2, y2, g_draw.word, g_draw.word, outline);
}

void DrawCircle(float x, float y, float r, bool outline) { DrawEllipse(x - r, y - r, x + r, y + r, outline); }

void DrawCircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline)
{
    ellipse(x - r, y - r, x + r, y + r, with_alpha(centre), with_alpha(edge), outline);
}

void DrawRoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline)
{
    round_rect(x1, y1, x2, y2, rx, ry, g_draw.word, g_draw.word, outline);
}

void DrawRoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
    uint32_t colour2, bool outline)
{
    round_rect(x1, y1, x2, y2, rx, ry, with_alpha(colour1), with_alpha(colour2), outline);
}

void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    const uint32_t c = g_draw.word;
    triangle(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
    uint32_t c3, bool outline)
{
    triangle(x1, y1, x2, y2, x3, y3, with_alpha(c1), with_alpha(c2), with_alpha(c3), outline);
}

// [SECTION] Clears

void DrawClear(uint32_t colourWord)
{
    FlushVertexBatch();
    ClearTargets(colourWord, 1.0f, 0, 7);
}

void DrawClearAlpha(uint32_t colour, float alpha)
{
    DrawClear((uint32_t(AlphaToByte(alpha)) << 24) | (colour & 0xFFFFFF));
}

// [SECTION] User primitives

void PrimitiveBegin(int32_t kind, int64_t textureValue)
{
    g_user.kind = kind;
    g_user.count = 0;
    g_user.entry = nullptr;
    g_user.textureId = -1;
    if (textureValue == -1)
        return;
    if (textureValue >= INT32_MIN && textureValue <= INT32_MAX && TextureExists(int32_t(textureValue))) {
        g_user.textureId = int32_t(textureValue);
        return;
    }
    const TexturePageEntry* entry = textureValue > 16384 ? FindTexturePageEntry(textureValue) : nullptr;
    if (entry == nullptr) {
        ReportRuntimeErrorText("Illegal texture supplied.");
        return;
    }
    g_user.entry = entry;
    g_user.textureId = entry->page;
    const GPUTexture* page = GetTextureObject(entry->page);
    g_user.pageWidth = page && page->width > 0 ? float(page->width) : 1.0f;
    g_user.pageHeight = page && page->height > 0 ? float(page->height) : 1.0f;
}

namespace {

void add_vertex(float x, float y, float u, float v, uint32_t colour)
{
    if (g_user.count >= USER_PRIMITIVE_MAX_VERTICES)
        return;
    if (g_user.entry != nullptr) {
        const TexturePageEntry& e = *g_user.entry;
        u = (float(e.cropWidth) * u + float(e.x)) / g_user.pageWidth;
        v = (float(e.cropHeight) * v + float(e.y)) / g_user.pageHeight;
    }
    g_user.vertices[g_user.count++] = { u, v, colour, x, y, g_draw.depth };
}

}

void PrimitiveVertex(float x, float y) { add_vertex(x, y, 0.0f, 0.0f, g_draw.word); }

void PrimitiveVertexColour(float x, float y, uint32_t colour, float alpha)
{
    add_vertex(x, y, 0.0f, 0.0f, ColourWithAlpha(colour, uint32_t(AlphaToByte(alpha))));
}

void PrimitiveVertexTexture(float x, float y, float u, float v) { add_vertex(x, y, u, v, g_draw.word); }

void PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha)
{
    add_vertex(x, y, u, v, ColourWithAlpha(colour, uint32_t(AlphaToByte(alpha))));
}

void PrimitiveEnd()
{
    const int32_t n = g_user.count;
    int32_t primitives = 0;
    switch (g_user.kind) {
    case PRIM_POINT_LIST: primitives = n; break;
    case PRIM_LINE_LIST: primitives = n / 2; break;
    case PRIM_LINE_STRIP: primitives = n - 1; break;
    case PRIM_TRIANGLE_LIST: primitives = n / 3; break;
    case PRIM_TRIANGLE_STRIP:
    case PRIM_TRIANGLE_FAN: primitives = n - 2; break;
    default: return;
    }
    if (primitives <= 0)
        return;
    // Lists take whole primitives only.
    int32_t used = n;
    if (g_user.kind == PRIM_LINE_LIST)
        used = primitives * 2;
    else if (g_user.kind == PRIM_TRIANGLE_LIST)
        used = primitives * 3;
    // Without a texture the vertex colours show as they are.
    GPUTexture* texture = TextureExists(g_user.textureId) ? GetTextureObject(g_user.textureId) : GetWhiteTexture();
    auto* v = static_cast<gfx::TexturedVertex*>(BatchAllocVertices(g_user.kind, texture, 24, used));
    std::copy(g_user.vertices, g_user.vertices + used, v);
}

// [SECTION] Direct calls

int32_t ColourGetRedDirect(int32_t colour) { return colour & 0xFF; }
int32_t ColourGetGreenDirect(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t ColourGetBlueDirect(int32_t colour) { return (colour >> 16) & 0xFF; }

int32_t MakeColourRGB(int32_t r, int32_t g, int32_t b)
{
    return int32_t(uint32_t(r) + uint32_t(g) * 256u + uint32_t(b) * 65536u);
}

void WindowSetCaptionDirect(const char* text) { SetWindowCaption(text, false); }
