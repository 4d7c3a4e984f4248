#include "engine/Files/Graphics/Graphics_Font.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

// [SECTION] Index
//   FreeType library, system fonts
//   FreeType font construction: glyph records and kerning
//   glyph cache: cell layout, least-recently-used reuse, rasterising a glyph

namespace {

constexpr uint32_t CACHE_CLEAR = 0x00FFFFFF; // white, alpha 0
const char* const SYSTEM_FONT_FOLDER = "/usr/share/fonts/truetype/";

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

int32_t pixels_up(FT_Pos v) { return int32_t((v + 63) >> 6); }

void debug_line(const char* format, int error, const char* text = "")
{
    if (g_DebugConsole)
        g_DebugConsole->Output(format, unsigned(error), error, text);
}

bool read_file(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// The system fonts folder holds one folder per family.
std::string find_system_font(const std::string& name)
{
    if (name.empty() || name.size() > 2000 || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    for (const char* family : { "", "dejavu/", "noto/" }) {
        for (const char* ext : { "", ".ttf" }) {
            const std::string path = std::string(SYSTEM_FONT_FOLDER) + family + name + ext;
            if (std::ifstream(path, std::ios::binary).good())
                return path;
        }
    }
    return {};
}

void move_to_front(GlyphCache& c, GlyphCacheSlot* s)
{
    if (c.mostRecent == s)
        return;
    // Unlink.
    if (s->prev)
        s->prev->next = s->next;
    if (s->next)
        s->next->prev = s->prev;
    if (c.leastRecent == s)
        c.leastRecent = s->prev;
    // Link at the most recent end.
    s->prev = nullptr;
    s->next = c.mostRecent;
    if (c.mostRecent)
        c.mostRecent->prev = s;
    c.mostRecent = s;
    if (!c.leastRecent)
        c.leastRecent = s;
}

}

bool SystemFontExists(const std::string& name)
{
    return !find_system_font(name).empty();
}

std::vector<uint8_t> LoadSystemFontFile(const std::string& name)
{
    std::vector<uint8_t> out;
    const std::string path = find_system_font(name);
    if (!path.empty())
        read_file(path, out);
    return out;
}

void CFontVT::release_face()
{
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    m_face = nullptr;
    m_cache.face = nullptr;
}

// [SECTION] FreeType font construction

CFontVT::CFontVT(const std::string& fileName, float size, bool bold, bool italic, int32_t first, int32_t last)
{
    Clear();
    m_name = fileName;
    m_size = size;
    m_bold = bold;
    m_italic = italic;
    m_first = std::max(first, 0);
    m_last = std::min(last, 255);
    m_charset = 0;
    m_antialias = GetFontAddAntialias() ? 3 : 0;
    if (!load_freetype(fileName)) {
        release_face();
        m_glyphs.clear();
        m_ownedGlyphs.clear();
        m_valid = false;
    }
}

bool CFontVT::load_freetype(const std::string& fileName)
{
    if (!read_file(fileName, m_fileData) && (m_fileData = LoadSystemFontFile(fileName)).empty()) {
        if (g_DebugConsole)
            g_DebugConsole->Output("FreeType :: unable to find font file %s\n", fileName.c_str());
        return false;
    }
    FT_Face face = nullptr;
    if (const FT_Error e = library() ? FT_New_Memory_Face(library(), m_fileData.data(), FT_Long(m_fileData.size()), 0, &face)
                                     : FT_Err_Cannot_Open_Resource) {
        debug_line("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", e, fileName.c_str());
        return false;
    }
    m_face = face;
    if (const FT_Error e = FT_Set_Char_Size(face, 0, FT_F26Dot6(m_size * 64), 96, 96)) {
        debug_line("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", e);
        return false;
    }
    if (const FT_Error e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
        debug_line("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", e);
        return false;
    }
    std::vector<std::pair<FT_ULong, FT_UInt>> map; // every character, also above U+FFFF
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        map.emplace_back(c, index);
    const FT_Pos ascender = face->size->metrics.ascender;
    // A synthetic space first: never cached, drawn as an empty quad.
    int16_t spaceShift = 0;
    if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0)
        spaceShift = int16_t(pixels_up(face->glyph->advance.x));
    m_glyphs.push_back(own_glyph({ 32, 0, 0, 0, 0, spaceShift, 0, 0 }, {}));
    const bool kerning = FT_HAS_KERNING(face);
    std::vector<GlyphKerning> pairs;
    pairs.reserve(128);
    for (const auto& [code, glyphIndex] : map) {
        if (code >= 0x10000)
            continue;
        Glyph head { uint16_t(code), GLYPH_NOT_CACHED, GLYPH_NOT_CACHED, 0, 0, 0, 0, 0 };
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            head.w = uint16_t(std::max(pixels_up(m.width), 0));
            head.h = uint16_t(std::max(pixels_up(ascender + m.height - m.horiBearingY), 0));
            head.shift = int16_t(pixels_up(face->glyph->advance.x));
            head.offset = int16_t(pixels_up(m.horiBearingX));
        }
        pairs.clear();
        if (kerning && int32_t(code) >= m_first && int32_t(code) <= m_last) {
            for (const auto& [c2, i2] : map) {
                if (int32_t(c2) < m_first || int32_t(c2) > m_last)
                    continue;
                FT_Vector v {};
                if (FT_Get_Kerning(face, i2, glyphIndex, FT_KERNING_DEFAULT, &v) == 0 && v.x != 0)
                    pairs.push_back({ int16_t(c2), int16_t(pixels_up(v.x)) });
            }
        }
        m_glyphs.push_back(own_glyph(head, pairs));
    }
    sort_glyphs();
    m_height = pixels_up(face->size->metrics.height);
    const int32_t characters = int32_t(map.size());
    const int64_t cellArea = int64_t(m_height + 4) * (pixels_up(face->size->metrics.max_advance) + 4);
    int32_t side = GetFontTexturePageSize();
    while (side > 1 && cellArea > 0 && int64_t(side) * side / cellArea > 4 * int64_t(characters + 1))
        side /= 2;
    GlyphCache::Init(m_cache, side, side, face, characters + 1);
    m_textureId = m_cache.textureId;
    m_slots.assign(m_glyphs.size(), nullptr);
    m_inset = 0;
    m_freetype = true;
    return true;
}

// [SECTION] Glyph cache

void GlyphCache::Init(GlyphCache& c, int32_t width, int32_t height, void* faceHandle, int32_t characterCount)
{
    Clear(c);
    auto* face = static_cast<FT_Face>(faceHandle);
    c.face = face;
    c.gapX = c.gapY = 2;
    c.cellWidth = pixels_up(face->size->metrics.max_advance);
    c.cellHeight = pixels_up(face->size->metrics.height * 9 / 8);
    c.textureWidth = width;
    c.textureHeight = height;
    const int32_t across = std::max((width - 4) / (c.cellWidth + c.gapX), 0);
    const int32_t down = std::max((height - 4) / (c.cellHeight + c.gapY), 0);
    c.capacity = std::max(std::min(across * down, characterCount), 1);
    c.texture = CreateGPUTexture(width, height, 0, 0, TEXFMT_RGBA8);
    c.textureId = RegisterGPUTexture(c.texture, width, height);
    if (c.texture && c.texture->pixels)
        std::fill_n(reinterpret_cast<uint32_t*>(c.texture->pixels), size_t(c.texture->width) * size_t(c.texture->height),
                    CACHE_CLEAR);
    c.slots.resize(size_t(c.capacity));
    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < c.capacity; ++i) {
        GlyphCacheSlot& s = c.slots[size_t(i)];
        s.cellX = x;
        s.cellY = y;
        s.prev = i > 0 ? &c.slots[size_t(i) - 1] : nullptr;
        s.next = i + 1 < c.capacity ? &c.slots[size_t(i) + 1] : nullptr;
        x += c.cellWidth + c.gapX;
        if (x > width - c.cellWidth) {
            x = 2;
            y += c.cellHeight + c.gapY;
        }
    }
    c.mostRecent = &c.slots.front();
    c.leastRecent = &c.slots.back();
}

void GlyphCache::Clear(GlyphCache& c)
{
    c.texture = nullptr;
    c.textureId = -1;
    c.slots.clear();
    c.mostRecent = c.leastRecent = nullptr;
}

namespace {

uint8_t coverage(const FT_Bitmap& b, const uint8_t* row, uint32_t x, bool& known)
{
    known = true;
    switch (b.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V: return row[x];
    case FT_PIXEL_MODE_GRAY2: return uint8_t(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 63);
    case FT_PIXEL_MODE_GRAY4: return uint8_t(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 7);
    default: known = false; return 0;
    }
}

}

GlyphCacheSlot* GlyphCache::Add(GlyphCache& c, Glyph* glyph, int64_t frame, bool antialiased)
{
    GlyphCacheSlot* s = c.leastRecent;
    if (!s)
        return nullptr;
    move_to_front(c, s);
    if (s->glyph) {
        // Quads queued this frame still sample the cell.
        if (s->lastFrame == frame)
            FlushVertexBatch();
        s->glyph->x = s->glyph->y = GLYPH_NOT_CACHED;
    }
    s->glyph = glyph;
    glyph->x = uint16_t(s->cellX);
    glyph->y = uint16_t(s->cellY);
    GPUTexture* t = c.texture;
    if (!t || !t->pixels)
        return s;
    auto* texels = reinterpret_cast<uint32_t*>(t->pixels);
    const int32_t cellRight = std::min(s->cellX + c.cellWidth, t->width);
    const int32_t cellBottom = std::min(s->cellY + c.cellHeight, t->height);
    for (int32_t y = s->cellY; y < cellBottom; ++y)
        std::fill(texels + size_t(y) * size_t(t->width) + size_t(s->cellX), texels + size_t(y) * size_t(t->width) + size_t(cellRight),
                  CACHE_CLEAR);
    auto* face = static_cast<FT_Face>(c.face);
    const FT_UInt index = face ? FT_Get_Char_Index(face, glyph->ch) : 0;
    if (face && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        glyph->w = uint16_t(b.width);
        glyph->shift = int16_t(pixels_up(g->advance.x));
        glyph->offset = int16_t(pixels_up(g->metrics.horiBearingX));
        const int32_t yOff = std::max(0, pixels_up(face->size->metrics.ascender - g->metrics.horiBearingY));
        glyph->h = uint16_t(yOff + int32_t(b.rows));
        const uint8_t* row = b.pitch < 0 ? b.buffer + size_t(-b.pitch) * (b.rows - 1) : b.buffer;
        for (uint32_t r = 0; r < b.rows; ++r, row += b.pitch) {
            const int32_t y = s->cellY + yOff + int32_t(r);
            if (y >= cellBottom)
                break;
            for (uint32_t x = 0; x < b.width && s->cellX + int32_t(x) < cellRight; ++x) {
                bool known = false;
                const uint8_t a = coverage(b, row, x, known);
                if (known)
                    texels[size_t(y) * size_t(t->width) + size_t(s->cellX) + x] = 0x00FFFFFFu | uint32_t(a) << 24;
            }
        }
    }
    UpdateTextureRegion(t, s->cellX, s->cellY, c.cellWidth, c.cellHeight);
    return s;
}
