#include "engine/Files/Graphics/Graphics_TextureQuad.h"

#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/types.h"

#include <algorithm>
#include <cmath>

// [SECTION] Index
//   corner colours, emitting
//   by texture id: whole, part, general, simple, tiled
//   by page entry: whole, part, general, four points, simple

namespace {

bool g_cornerIds = false;
struct WhiteCache {
    bool valid = false;
    bool cornerIds = false;
    float alpha = 0;
    uint32_t words[4] {};
} g_white;

uint32_t alpha_byte_truncated(float alpha)
{
    const float a = alpha * 255.0f;
    if (!(a > 0)) // negative and NaN
        return 0;
    return a >= 256.0f ? 255u : uint32_t(a);
}

uint32_t alpha_byte_rounded(float alpha)
{
    return uint32_t(std::clamp(std::lround(alpha * 255.0f), 0L, 255L));
}

void mark_corners(uint32_t out[4])
{
    const uint32_t c = out[0] & ~0x10001u;
    out[0] = c;
    out[1] = (out[1] & ~0x10001u) | 1u;
    out[2] = (out[2] & ~0x10001u) | 0x10000u;
    out[3] = out[3] | 0x10001u;
}

void same_colour(uint32_t colour, uint32_t alphaByte, uint32_t out[4])
{
    const uint32_t w = alphaByte << 24 | (colour & 0xFFFFFF);
    out[0] = out[1] = out[2] = out[3] = w;
}

struct Frame {
    float x, y, c, s;
    bool rotated;
};

Frame frame_of(float x, float y, float angle, float threshold)
{
    const bool rotated = std::fabs(angle) >= threshold;
    return { x, y, rotated ? std::cos(angle) : 1.0f, rotated ? std::sin(angle) : 0.0f, rotated };
}

// Corners of the rectangle (px0, py0)..(px1, py1) of offsets from the anchor.
QuadCorners place(const Frame& f, float px0, float py0, float px1, float py1)
{
    QuadCorners q;
    const float px[4] = { px0, px1, px1, px0 }, py[4] = { py0, py0, py1, py1 };
    for (int i = 0; i < 4; ++i) {
        q.x[i] = f.x + px[i] * f.c + py[i] * f.s;
        q.y[i] = f.y - px[i] * f.s + py[i] * f.c;
    }
    return q;
}

TextureEntry* table_entry(int32_t id)
{
    TextureEntry* t = GetTextureEntry(id);
    return t && t->texture ? t : nullptr;
}

}

void SetCornerIdEnabled(bool on) { g_cornerIds = on; }
bool IsCornerIdEnabled() { return g_cornerIds; }

void CornerColours(uint32_t colour, float alpha, uint32_t out[4])
{
    const bool white = (colour & 0xFFFFFF) == 0xFFFFFF;
    if (white && g_white.valid && g_white.cornerIds == g_cornerIds && std::fabs(alpha - g_white.alpha) <= 0.0001f) {
        std::copy(g_white.words, g_white.words + 4, out);
        return;
    }
    same_colour(colour, alpha_byte_truncated(alpha), out);
    if (g_cornerIds)
        mark_corners(out);
    if (white) {
        g_white = { true, g_cornerIds, alpha, {} };
        std::copy(out, out + 4, g_white.words);
    }
}

void EmitQuad(GPUTexture* texture, const QuadCorners& q, float u0, float v0, float u1, float v1,
              const uint32_t colours[4])
{
    auto* v = static_cast<host::gfx::TexturedVertex*>(BatchAllocVertices(PRIM_TRIANGLE_LIST, texture, 24, 6));
    if (!v)
        return;
    const float z = GetDrawDepth();
    const float us[4] = { u0, u1, u1, u0 }, vs[4] = { v0, v0, v1, v1 };
    static constexpr int ORDER[6] = { 0, 1, 2, 2, 3, 0 };
    for (int i = 0; i < 6; ++i) {
        const int k = ORDER[i];
        v[i] = { us[k], vs[k], colours[k], q.x[k], q.y[k], z };
    }
}

// [SECTION] By texture id

bool DrawTextureExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha)
{
    TextureEntry* t = table_entry(id);
    if (!t)
        return false;
    if (t->width == 0 || t->height == 0) {
        t->width = t->height = 8;
        t->invWidth = t->invHeight = 0.125f;
    }
    const float w = t->width, h = t->height;
    const QuadCorners q = place(frame_of(x, y, angle, 0.001f), -xorigin * xscale, -yorigin * yscale,
                                w * xscale - xorigin * xscale, h * yscale - yorigin * yscale);
    uint32_t c[4];
    same_colour(colour, alpha_byte_truncated(alpha), c);
    EmitQuad(t->texture, q, 0, 0, w * t->invWidth, h * t->invHeight, c);
    return true;
}

bool DrawTexturePart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t colour, float alpha)
{
    const TextureEntry* t = table_entry(id);
    if (!t)
        return false;
    const QuadCorners q = place(frame_of(x, y, angle, 0.001f), 0, 0, width * xscale, height * yscale);
    uint32_t c[4];
    same_colour(colour, alpha_byte_truncated(alpha), c);
    EmitQuad(t->texture, q, left * t->invWidth, top * t->invHeight, (left + width) * t->invWidth,
             (top + height) * t->invHeight, c);
    return true;
}

bool DrawTextureGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                        float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    const TextureEntry* t = table_entry(id);
    if (!t)
        return false;
    const QuadCorners q = place(frame_of(x, y, angle, 0.0001f), 0, 0, width * xscale, height * yscale);
    const uint32_t a = alpha_byte_truncated(alpha) << 24;
    const uint32_t c[4] = { a | (c1 & 0xFFFFFF), a | (c2 & 0xFFFFFF), a | (c3 & 0xFFFFFF), a | (c4 & 0xFFFFFF) };
    EmitQuad(t->texture, q, left * t->invWidth, top * t->invHeight, (left + width) * t->invWidth,
             (top + height) * t->invHeight, c);
    return true;
}

bool DrawTextureSimple(int32_t id, float x, float y)
{
    const TextureEntry* t = table_entry(id);
    if (!t)
        return false;
    const QuadCorners q = place(frame_of(x, y, 0, 1), 0, 0, t->width, t->height);
    uint32_t c[4];
    CornerColours(0xFFFFFF, float(GetDrawAlpha()), c);
    EmitQuad(t->texture, q, 0, 0, float(t->width) * t->invWidth, float(t->height) * t->invHeight, c);
    return true;
}

bool DrawTextureTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      bool tileAcross, bool tileDown, float areaLeft, float areaTop, float areaWidth,
                      float areaHeight, uint32_t colour, float alpha)
{
    const TextureEntry* t = table_entry(id);
    if (!t)
        return false;
    const float w = t->width, h = t->height;
    const int32_t tw = int32_t(w * xscale), th = int32_t(h * yscale);
    if (tw <= 0 || th <= 0)
        return false;
    const uint32_t word = alpha_byte_rounded(alpha) << 24 | (colour & 0xFFFFFF);
    auto start = [](float pos, int32_t step, bool tile, float areaStart) {
        int32_t m = int32_t(std::lround(pos));
        if (!tile)
            return m;
        m %= step;
        if (m >= 1)
            m -= step;
        while (areaStart > float(m + step))
            m += step;
        return m;
    };
    const int32_t m = start(x, tw, tileAcross, areaLeft), n = start(y, th, tileDown, areaTop);
    const float u1 = w * t->invWidth, v1 = h * t->invHeight;
    for (int32_t col = m; tileAcross ? float(col) < areaLeft + areaWidth : col == m; col += tw) {
        for (int32_t row = n; tileDown ? float(row) < areaTop + areaHeight : row == n; row += th) {
            auto* v = static_cast<host::gfx::TexturedVertex*>(BatchAllocVertices(PRIM_TRIANGLE_FAN, t->texture, 24, 4));
            if (!v)
                return true;
            const float x0 = float(col) - xorigin * xscale, y0 = float(row) - yorigin * yscale;
            const float x1 = x0 + w * xscale, y1 = y0 + h * yscale;
            const float z = GetDrawDepth();
            v[0] = { 0, 0, word, x0, y0, z };
            v[1] = { u1, 0, word, x1, y0, z };
            v[2] = { u1, v1, word, x1, y1, z };
            v[3] = { 0, v1, word, x0, y1, z };
            if (!tileDown)
                break;
        }
        if (!tileAcross)
            break;
    }
    return true;
}

// [SECTION] By page entry

namespace {

const TextureEntry* page_of(const TexturePageEntry* e)
{
    return e ? table_entry(e->page) : nullptr;
}

}

bool DrawTexturePageEntryExt(const TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                             float yscale, float angle, uint32_t colour, float alpha)
{
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    const float cw = e->cropWidth == 0 ? 1 : e->cropWidth, ch = e->cropHeight == 0 ? 1 : e->cropHeight;
    const float px0 = (float(e->xOffset) - xorigin) * xscale, py0 = (float(e->yOffset) - yorigin) * yscale;
    const QuadCorners q = place(frame_of(x, y, angle, 0.001f), px0, py0, px0 + cw * xscale, py0 + ch * yscale);
    uint32_t c[4];
    CornerColours(colour, alpha, c);
    EmitQuad(t->texture, q, float(e->x) * t->invWidth, float(e->y) * t->invHeight,
             float(e->x + e->width) * t->invWidth, float(e->y + e->height) * t->invHeight, c);
    return true;
}

namespace {

// The part's start moved out of the trimmed-away margin.
void clip_start(const TexturePageEntry* e, const Frame& f, float xscale, float yscale, float& left, float& top,
                float& width, float& height, float& x, float& y)
{
    if (left < e->xOffset) {
        const float d = float(e->xOffset) - left;
        x += d * f.c * xscale;
        y -= d * f.s * yscale;
        width -= d;
        left = 0;
    } else {
        left -= float(e->xOffset);
    }
    if (top < e->yOffset) {
        const float d = float(e->yOffset) - top;
        x += d * f.s * xscale;
        y += d * f.c * yscale;
        height -= d;
        top = 0;
    } else {
        top -= float(e->yOffset);
    }
}

}

bool DrawTexturePageEntryPart(const TexturePageEntry* e, float left, float top, float width, float height, float x,
                              float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    Frame f = frame_of(x, y, angle, 0.001f);
    clip_start(e, f, xscale, yscale, left, top, width, height, f.x, f.y);
    width = std::min(width, float(e->cropWidth) - left);
    height = std::min(height, float(e->cropHeight) - top);
    if (width <= 0 || height <= 0)
        return true;
    const QuadCorners q = place(f, 0, 0, width * xscale, height * yscale);
    const float sx = e->cropWidth ? float(e->width) / float(e->cropWidth) : 1;
    const float sy = e->cropHeight ? float(e->height) / float(e->cropHeight) : 1;
    uint32_t c[4];
    CornerColours(colour, alpha, c);
    EmitQuad(t->texture, q, (float(e->x) + left * sx) * t->invWidth, (float(e->y) + top * sy) * t->invHeight,
             (float(e->x) + left * sx + width * sx) * t->invWidth, (float(e->y) + top * sy + height * sy) * t->invHeight,
             c);
    return true;
}

bool DrawTexturePageEntryGeneral(const TexturePageEntry* e, float left, float top, float width, float height, float x,
                                 float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                 uint32_t c3, uint32_t c4, float alpha)
{
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    Frame f = frame_of(x, y, angle, 0.0001f);
    clip_start(e, f, xscale, yscale, left, top, width, height, f.x, f.y);
    width = std::min(float(e->cropWidth), width);
    height = std::min(float(e->cropHeight), height);
    const QuadCorners q = place(f, 0, 0, width * xscale, height * yscale);
    const uint32_t a = alpha_byte_rounded(alpha) << 24;
    uint32_t c[4] = { a | (c1 & 0xFFFFFF), a | (c2 & 0xFFFFFF), a | (c3 & 0xFFFFFF), a | (c4 & 0xFFFFFF) };
    if (g_cornerIds)
        mark_corners(c);
    EmitQuad(t->texture, q, (float(e->x) + left) * t->invWidth, (float(e->y) + top) * t->invHeight,
             (float(e->x) + left + width) * t->invWidth, (float(e->y) + top + height) * t->invHeight, c);
    return true;
}

bool DrawTexturePageEntryPos(const TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                             float x4, float y4, uint32_t colour, float alpha)
{
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    const QuadCorners q = { { x1, x2, x3, x4 }, { y1, y2, y3, y4 } };
    uint32_t c[4];
    CornerColours(colour, alpha, c);
    EmitQuad(t->texture, q, float(e->x) * t->invWidth, float(e->y) * t->invHeight,
             float(e->x + e->width) * t->invWidth, float(e->y + e->height) * t->invHeight, c);
    return true;
}

bool DrawTexturePageEntrySimple(const TexturePageEntry* e, float x, float y)
{
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    const float cw = e->cropWidth == 0 ? 1 : e->cropWidth, ch = e->cropHeight == 0 ? 1 : e->cropHeight;
    const QuadCorners q = place(frame_of(x, y, 0, 1), e->xOffset, e->yOffset, e->xOffset + cw, e->yOffset + ch);
    uint32_t c[4];
    CornerColours(0xFFFFFF, float(GetDrawAlpha()), c);
    EmitQuad(t->texture, q, float(e->x) * t->invWidth, float(e->y) * t->invHeight,
             float(e->x + e->width) * t->invWidth, float(e->y + e->height) * t->invHeight, c);
    return true;
}

// Tiles cover the view rectangle with one spare tile on each side, so a
// scrolling view never shows an edge. Cameras here are two-dimensional, so
// only a missing tile flag draws the entry once.
bool DrawTexturePageEntryTiled(const TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                               float yscale, bool tileAcross, bool tileDown, uint32_t colour, float alpha)
{
    if (xscale < 0.0001f || yscale < 0.0001f)
        return false;
    const TextureEntry* t = page_of(e);
    if (!t)
        return false;
    if (!tileAcross && !tileDown)
        return DrawTexturePageEntryExt(e, xorigin, yorigin, x, y, xscale, yscale, 0, colour, alpha);
    const float sx = float(e->originalWidth) * xscale, sy = float(e->originalHeight) * yscale;
    if (!(sx > 0) || !(sy > 0))
        return false;
    const CullRectangle& view = GetDrawingSpace().viewCull;
    int32_t columns = 1, rows = 1;
    float left = x, top = y;
    if (tileAcross) {
        columns = int32_t((view.right - view.left + sx - 1) / sx) + 2;
        left = view.left + std::fmod(x - view.left, sx) - sx;
    }
    if (tileDown) {
        rows = int32_t((view.bottom - view.top + sy - 1) / sy) + 2;
        top = view.top + std::fmod(y - view.top, sy) - sy;
    }
    uint32_t c[4];
    CornerColours(colour, alpha, c);
    const float u0 = float(e->x) * t->invWidth, v0 = float(e->y) * t->invHeight;
    const float u1 = float(e->x + e->width) * t->invWidth, v1 = float(e->y + e->height) * t->invHeight;
    const float w = float(e->cropWidth) * xscale, h = float(e->cropHeight) * yscale;
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            const float cx = left + float(i) * sx + float(e->xOffset) * xscale;
            const float cy = top + float(j) * sy + float(e->yOffset) * yscale;
            const QuadCorners q { { cx, cx + w, cx + w, cx }, { cy, cy, cy + h, cy + h } };
            EmitQuad(t->texture, q, u0, v0, u1, v1, c);
        }
    return true;
}
