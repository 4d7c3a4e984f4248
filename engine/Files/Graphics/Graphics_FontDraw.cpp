#include "engine/Files/Graphics/Graphics_Font.h"

#include "engine/Files/Graphics/Graphics_Colour.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_TextureQuad.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/types.h"

#include <cmath>

// Strings drawn as glyph quads into the pending batch: one texture for the
// whole string, so a string costs no draw call of its own. Each quad takes
// in one texel around its cell, which the page keeps clear.

namespace {

constexpr float DEG_TO_RAD = float(3.14159265358979323846 / 180.0);

enum class Variant { Plain, Spaced, Coloured, Transformed, TransformedColoured };

struct Corner {
    float x, y;
};

}

struct CFontVT::DrawRun {
    Variant variant;
    float x, y, sx, sy, angle;
    uint32_t colours[4]; // top-left, top-right, bottom-right, bottom-left
    float alpha;
    float spacing = 0, spaceExtra = 0;
};

void CFontVT::draw_run(const DrawRun& run, const char32_t* text)
{
    if (!text)
        return;
    if (m_spriteIndex >= 0) {
        draw_sprite_run(run, text);
        return;
    }
    const TexturePageEntry* entry = GetTextureEntry();
    const int32_t textureId = entry ? entry->page : m_textureId;
    GPUTexture* texture = GetTextureObject(textureId);
    const TextureEntry* info = ::GetTextureEntry(textureId);
    if (!texture || !info || info->invWidth <= 0 || info->invHeight <= 0)
        return;
    // The texture's own size: pages are padded to powers of two.
    const float iw = info->invWidth, ih = info->invHeight;
    const float px = entry ? float(entry->x) : 0, py = entry ? float(entry->y) : 0, e = entry ? m_inset : 0;
    const float sx = run.sx, sy = run.sy;
    const bool coloured = run.variant == Variant::Coloured || run.variant == Variant::TransformedColoured;
    const bool transformed = run.variant == Variant::Transformed || run.variant == Variant::TransformedColoured;
    const bool rotated = run.variant == Variant::TransformedColoured ||
                         (run.variant == Variant::Transformed && std::fabs(run.angle) >= 0.001f);
    const float theta = run.angle * DEG_TO_RAD, s = std::sin(theta), c = std::cos(theta);

    Corner pen { run.x, run.y - float(m_ascenderOffset) * sy };
    if (run.variant == Variant::Spaced)
        pen.y = run.y + float(m_height - m_ascender - m_ascenderOffset) * sy;
    if (rotated)
        pen = { run.x - s * sy * float(m_ascenderOffset), run.y - c * sy * float(m_ascenderOffset) };
    const float baseY = pen.y;

    const uint32_t alphaByte = uint32_t(AlphaToByte(run.alpha)) << 24;
    const float total = coloured ? float(TextWidth(text, 0)) : 0;
    float along = 0; // shift x font scale of the glyphs drawn so far
    const Glyph* previous = nullptr;
    const bool forgetOnMissing = run.variant == Variant::Plain || run.variant == Variant::Spaced;
    for (const char32_t* p = text; *p; ++p) {
        const Glyph* g = FindGlyph(int32_t(*p));
        if (!g) {
            if (forgetOnMissing)
                previous = nullptr;
            if (run.variant == Variant::Spaced)
                pen.x += run.spacing + (*p == U' ' ? run.spaceExtra : 0);
            continue;
        }
        if (previous && g->kerningCount > 0)
            if (const GlyphKerning* k = FindKerning(*this, previous->ch, *g)) {
                pen.x += float(k->amount) * sx * (rotated ? c : 1);
                pen.y -= rotated ? float(k->amount) * sx * s : 0;
            }
        Corner q[4]; // top-left, top-right, bottom-right, bottom-left
        const float gw = float(g->w + 2), gh = float(g->h + 2), off = float(g->offset);
        if (run.variant == Variant::TransformedColoured) {
            const Corner o { pen.x + (off - 1) * sx * c - sx * s, pen.y - sx * c - (off - 1) * sx * s };
            q[0] = o;
            q[1] = { o.x + gw * sx * c, o.y - gw * sx * s };
            q[3] = { o.x + gh * sy * s, o.y + gh * sy * c };
            q[2] = { q[1].x + gh * sy * s, q[1].y + gh * sy * c };
        } else if (rotated) {
            const Corner o { pen.x + off * sx * c - 1, pen.y - off * sx * s + 1 };
            q[0] = { o.x - e, o.y - e };
            q[1] = { o.x + gw * sx * c - e, o.y - gw * sx * s - e };
            q[3] = { o.x + gh * sy * s + e, o.y + gh * sy * c + e };
            q[2] = { o.x + gw * sx * c + gh * sy * s + e, o.y - gw * sx * s + gh * sy * c + e };
        } else {
            const float ee = coloured ? 0 : e;
            const float L = transformed ? pen.x + (off - 1) * sx : pen.x + off * sx - 1;
            const float T = transformed ? baseY - sy : baseY - 1;
            const float R = L + gw * sx, B = T + gh * sy;
            q[0] = { L - ee, T - ee };
            q[1] = { R + ee, T - ee };
            q[2] = { R + ee, B + ee };
            q[3] = { L - ee, B + ee };
        }
        const float ue = coloured ? 0 : e;
        const float uL = (px + float(g->x) - 1 - ue) * iw, vT = (py + float(g->y) - 1 - ue) * ih;
        const float uR = (px + float(g->x) - 1 + gw + ue) * iw, vB = (py + float(g->y) - 1 + gh + ue) * ih;
        uint32_t col[4];
        if (coloured) {
            const float advance = float(g->shift) * m_scaleX;
            const float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + advance) / total : 0;
            col[0] = MergeColour(run.colours[0], run.colours[1], t0);
            col[1] = MergeColour(run.colours[0], run.colours[1], t1);
            col[2] = MergeColour(run.colours[3], run.colours[2], t1);
            col[3] = MergeColour(run.colours[3], run.colours[2], t0);
            along += advance;
        } else {
            col[0] = col[1] = col[2] = col[3] = run.colours[0];
        }
        uint32_t words[4];
        for (int k = 0; k < 4; ++k)
            words[k] = (col[k] & 0xFFFFFF) | alphaByte;
        if (IsCornerIdEnabled()) {
            // Corners in the low bits of red and blue: none, red, blue, both.
            for (uint32_t& w : words)
                w &= ~0x10001u;
            words[1] |= 1u;
            words[2] |= 0x10000u;
            words[3] |= 0x10001u;
        }
        auto* v = static_cast<host::gfx::TexturedVertex*>(BatchAllocVertices(PRIM_TRIANGLE_LIST, texture, 24, 6));
        if (!v)
            return;
        const float depth = GetDrawDepth();
        const float us[4] = { uL, uR, uR, uL }, vs[4] = { vT, vT, vB, vB };
        static constexpr int ORDER[6] = { 0, 1, 2, 2, 3, 0 };
        for (int i = 0; i < 6; ++i) {
            const int k = ORDER[i];
            v[i] = { us[k], vs[k], words[k], q[k].x, q[k].y, depth };
        }
        const float advance = float(g->shift) * sx;
        pen.x += advance * (rotated ? c : 1);
        pen.y -= rotated ? advance * s : 0;
        if (run.variant == Variant::Spaced)
            pen.x += run.spacing + (*p == U' ' ? run.spaceExtra : 0);
        previous = g;
    }
}

// Each glyph is frame w of the sprite; a space draws nothing and sprite
// fonts have no kerning.
void CFontVT::draw_sprite_run(const DrawRun& run, const char32_t* text)
{
    CSprite* sprite = GetSprite(m_spriteIndex);
    if (!sprite)
        return;
    const float sx = run.sx, sy = run.sy;
    const bool coloured = run.variant == Variant::Coloured || run.variant == Variant::TransformedColoured;
    const bool rotated = run.variant == Variant::TransformedColoured ||
                         (run.variant == Variant::Transformed && std::fabs(run.angle) >= 0.001f);
    const float angle = rotated || run.variant == Variant::Transformed ? run.angle : 0;
    const float theta = run.angle * DEG_TO_RAD, s = std::sin(theta), c = std::cos(theta);
    Corner pen { run.x, run.y - float(m_ascenderOffset) * sy };
    if (run.variant == Variant::Spaced)
        pen.y = run.y + float(m_height - m_ascender - m_ascenderOffset) * sy;
    if (rotated)
        pen = { run.x - s * sy * float(m_ascenderOffset), run.y - c * sy * float(m_ascenderOffset) };
    const float total = coloured ? float(TextWidth(text, 0)) : 0;
    float along = 0;
    for (const char32_t* p = text; *p; ++p) {
        const Glyph* g = FindGlyph(int32_t(*p));
        if (!g)
            continue;
        const float off = float(g->offset) * sx;
        const float gx = rotated ? pen.x + off * c : pen.x + off;
        const float gy = rotated ? pen.y - off * s : pen.y;
        if (*p != U' ') {
            if (coloured) {
                const float advance = float(g->shift) * m_scaleX;
                const float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + advance) / total : 0;
                sprite->DrawGeneral(g->w, 0, 0, float(sprite->GetWidth()), float(sprite->GetHeight()), gx, gy, sx, sy,
                                    angle, MergeColour(run.colours[0], run.colours[1], t0),
                                    MergeColour(run.colours[0], run.colours[1], t1),
                                    MergeColour(run.colours[3], run.colours[2], t1),
                                    MergeColour(run.colours[3], run.colours[2], t0), run.alpha);
            } else {
                sprite->DrawExt(float(g->w), gx, gy, sx, sy, angle, run.colours[0], run.alpha);
            }
        }
        if (coloured)
            along += float(g->shift) * m_scaleX;
        const float advance = float(g->shift) * sx;
        pen.x += advance * (rotated ? c : 1);
        pen.y -= rotated ? advance * s : 0;
        if (run.variant == Variant::Spaced)
            pen.x += run.spacing;
    }
}

void CFontVT::DrawString(float x, float y, const char32_t* text, uint32_t colour, float alpha)
{
    draw_run({ Variant::Plain, x, y, m_scaleX, m_scaleY, 0, { colour }, alpha }, text);
}

void CFontVT::DrawStringColoured(float x, float y, const char32_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                 uint32_t c4, float alpha)
{
    draw_run({ Variant::Coloured, x, y, m_scaleX, m_scaleY, 0, { c1, c2, c3, c4 }, alpha }, text);
}

void CFontVT::DrawStringSpaced(float x, float y, const char32_t* text, uint32_t colour, float alpha,
                               float characterSpacing, float spaceExtra)
{
    draw_run({ Variant::Spaced, x, y, m_scaleX, m_scaleY, 0, { colour }, alpha, characterSpacing, spaceExtra }, text);
}

void CFontVT::DrawStringTransformed(float x, float y, const char32_t* text, float scaleX, float scaleY, float angle,
                                   uint32_t colour, float alpha)
{
    draw_run({ Variant::Transformed, x, y, scaleX, scaleY, angle, { colour }, alpha }, text);
}

void CFontVT::DrawStringTransformedColoured(float x, float y, const char32_t* text, float scaleX, float scaleY,
                                           float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                           float alpha)
{
    draw_run({ Variant::TransformedColoured, x, y, scaleX, scaleY, angle, { c1, c2, c3, c4 }, alpha }, text);
}
