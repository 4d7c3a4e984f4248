#include "engine/Files/Graphics/Graphics_Font.h"

#include "engine/Files/Graphics/Graphics_Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// [SECTION] Index
//   settings, construction and Clear
//   data-file records, definition and table fonts
//   lookup and measuring

namespace {

int32_t g_texturePageSize = 1024;
bool g_addAntialias = true;
int64_t g_drawFrame = 0;

bool read_u32(std::string_view image, uint64_t at, uint32_t& out)
{
    if (at + 4 > image.size())
        return false;
    std::memcpy(&out, image.data() + at, 4);
    return true;
}

// A zero-terminated text inside the image.
bool read_text(std::string_view image, uint32_t at, std::string& out)
{
    if (at == 0 || at >= image.size())
        return false;
    const std::string_view rest = image.substr(at);
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos)
        return false;
    out.assign(rest.substr(0, end));
    return true;
}

}

int32_t GetFontTexturePageSize() { return g_texturePageSize; }
void SetFontTexturePageSize(int32_t size) { g_texturePageSize = std::max(size, 16); }
bool GetFontAddAntialias() { return g_addAntialias; }
void SetFontAddAntialias(bool on) { g_addAntialias = on; }
int64_t GetFontDrawFrame() { return g_drawFrame; }
void AdvanceFontDrawFrame() { ++g_drawFrame; }

// [SECTION] Construction and Clear

void CFontVT::Clear()
{
    m_name.clear();
    release_face();
    m_fileData.clear();
    m_fileData.shrink_to_fit();
    // The slots point at glyphs freed here.
    GlyphCache::Clear(m_cache);
    m_glyphs.clear();
    m_ownedGlyphs.clear();
    m_slots.clear();
    FreeTexture();
    m_hasEntry = false;
    m_entry = {};
    m_entryRef = &m_entry;
    m_scaleX = m_scaleY = 1;
    m_inset = 0;
    m_size = 12;
    m_ascenderOffset = m_ascender = 0;
    m_bold = m_italic = false;
    m_first = 32;
    m_last = 128;
    m_valid = true;
    m_spriteIndex = -1;
    m_textureId = -1;
    m_height = 0;
    m_textureWidth = m_textureHeight = 0;
    m_charset = m_antialias = 0;
    m_freetype = false;
}

void CFontVT::FreeTexture()
{
    if (m_textureId >= 0)
        ::FreeTexture(m_textureId);
    m_textureId = -1;
}

GPUTexture* CFontVT::GetOwnTexture() const
{
    return GetTextureObject(m_textureId);
}

Glyph* CFontVT::own_glyph(const Glyph& head, std::span<const GlyphKerning> pairs)
{
    const size_t words = (sizeof(Glyph) + pairs.size() * sizeof(GlyphKerning)) / 4;
    auto block = std::make_unique<uint32_t[]>(words);
    auto* g = reinterpret_cast<Glyph*>(block.get());
    *g = head;
    g->kerningCount = int16_t(pairs.size());
    if (!pairs.empty())
        std::memcpy(g + 1, pairs.data(), pairs.size() * sizeof(GlyphKerning));
    m_ownedGlyphs.push_back(std::move(block));
    return g;
}

void CFontVT::take_range_word(uint32_t word)
{
    m_first = int32_t(word & 0xFFFF);
    if (const uint32_t charset = (word >> 16) & 0xFF)
        m_charset = int32_t(charset);
    if (const uint32_t aa = word >> 24)
        m_antialias = int32_t(aa) - 1;
}

void CFontVT::sort_glyphs()
{
    std::stable_sort(m_glyphs.begin(), m_glyphs.end(), [](const Glyph* a, const Glyph* b) { return a->ch < b->ch; });
}

void CFontVT::finish_height()
{
    m_height = 0;
    for (const Glyph* g : m_glyphs)
        m_height = std::max<int32_t>(m_height, g->h);
}

CFontVT::~CFontVT()
{
    Clear();
    GlyphCache::Clear(m_cache);
}

// [SECTION] Data-file records, definition and table fonts

bool CFontVT::LoadFromChunk(std::string_view image, uint32_t record, int32_t formatVersion)
{
    Clear();
    const bool newer = formatVersion >= 17;
    uint32_t w[13] {};
    const int words = newer ? 13 : 11;
    for (int i = 0; i < words; ++i)
        if (!read_u32(image, uint64_t(record) + 4u * uint32_t(i), w[i])) {
            m_valid = false;
            return false;
        }
    if (w[1] != 0 && !read_text(image, w[1], m_name)) {
        m_valid = false;
        return false;
    }
    if (w[7] != 0) {
        if (w[7] % 2 != 0 || uint64_t(w[7]) + sizeof(TexturePageEntry) > image.size()) {
            m_valid = false;
            return false;
        }
        // The loaded copy holds the page's texture id; without one (no pages
        // loaded) the entry is read in place.
        m_entryRef = TexturePageEntryAtOffset(w[7]);
        if (m_entryRef == nullptr)
            m_entryRef = reinterpret_cast<const TexturePageEntry*>(image.data() + w[7]);
        m_hasEntry = true;
        m_textureWidth = m_entryRef->width;
        m_textureHeight = m_entryRef->height;
    }
    if (newer) {
        float size;
        std::memcpy(&size, &w[2], 4);
        m_size = std::fabs(size);
    } else {
        m_size = float(int32_t(w[2]));
    }
    m_bold = w[3] != 0;
    m_italic = w[4] != 0;
    take_range_word(w[5]);
    m_last = int32_t(w[6]);
    std::memcpy(&m_scaleX, &w[8], 4);
    std::memcpy(&m_scaleY, &w[9], 4);
    uint32_t count = 0;
    uint64_t list = 0;
    if (newer) {
        m_ascenderOffset = int32_t(w[10]);
        m_ascender = int32_t(w[11]);
        count = w[12];
        list = uint64_t(record) + 13 * 4;
    } else {
        count = w[10];
        list = uint64_t(record) + 11 * 4;
    }
    if (list + uint64_t(count) * 4 > image.size()) {
        m_valid = false;
        return false;
    }
    m_glyphs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        read_u32(image, list + 4u * i, at);
        const bool fits = at % 2 == 0 && uint64_t(at) + sizeof(Glyph) <= image.size();
        const auto* g = reinterpret_cast<const Glyph*>(image.data() + at);
        if (!fits || g->kerningCount < 0 ||
            uint64_t(at) + sizeof(Glyph) + uint64_t(g->kerningCount) * sizeof(GlyphKerning) > image.size()) {
            m_glyphs.clear();
            m_valid = false;
            return false;
        }
        // Used in place; only FreeType glyphs are ever written.
        m_glyphs.push_back(const_cast<Glyph*>(g));
    }
    finish_height();
    return true;
}

CFontVT::CFontVT(const FontDefinition& def)
{
    Clear();
    int32_t w = 0, h = 0;
    uint8_t* pixels = ReadPNGImage(def.imageData, def.imageSize, &w, &h, false);
    if (pixels) {
        m_textureId = CreateTextureFromPixels(w, h, pixels, w * h * 4);
        FreeDecodedPixels(pixels);
    }
    m_hasEntry = true;
    m_entry = { 0, 0, int16_t(w), int16_t(h), 0, 0, int16_t(w), int16_t(h), int16_t(w), int16_t(h), int16_t(m_textureId) };
    m_textureWidth = w;
    m_textureHeight = h;
    m_size = float(def.size);
    m_bold = def.bold != 0;
    m_italic = def.italic != 0;
    take_range_word(uint32_t(def.rangeWord));
    m_last = def.last;
    m_scaleX = def.scaleX;
    m_scaleY = def.scaleY;
    for (int32_t i = 0; i < def.glyphCount; ++i) {
        const FontDefinitionGlyph& g = def.glyphs[i];
        m_glyphs.push_back(own_glyph(g.head, { g.pairs, size_t(g.pairs ? g.head.kerningCount : 0) }));
    }
    finish_height();
    m_name = def.fontName;
}

CFontVT::CFontVT(std::span<const uint8_t> table, int32_t first, int32_t last, int32_t textureId)
{
    Clear();
    m_name = "debug";
    m_size = 10;
    m_antialias = 3;
    m_first = first;
    m_last = last;
    for (int32_t c = first, i = 0; c <= last && size_t(i) * 4 + 4 <= table.size(); ++c, ++i) {
        const uint8_t* t = table.data() + size_t(i) * 4;
        m_glyphs.push_back(own_glyph({ uint16_t(c), t[0], t[1], t[2], t[3], int16_t(t[2]), 0, 0 }, {}));
    }
    finish_height();
    m_hasEntry = true;
    m_entry = { 0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(textureId) };
    m_textureWidth = 256;
    m_textureHeight = 128;
    m_inset = 0.5f;
}

// [SECTION] Lookup and measuring

Glyph* CFontVT::FindGlyph(int32_t character)
{
    const auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), character,
                                     [](const Glyph* g, int32_t c) { return int32_t(g->ch) < c; });
    if (it == m_glyphs.end() || int32_t((*it)->ch) != character)
        return character == MISSING_GLYPH_CHAR ? nullptr : FindGlyph(MISSING_GLYPH_CHAR);
    Glyph* g = *it;
    if (m_freetype) {
        const size_t index = size_t(it - m_glyphs.begin());
        if (g->x == GLYPH_NOT_CACHED && g->y == GLYPH_NOT_CACHED)
            m_slots[index] = GlyphCache::Add(m_cache, g, GetFontDrawFrame(), m_antialias != 0);
        if (m_slots[index])
            m_slots[index]->lastFrame = GetFontDrawFrame();
    }
    return g;
}

const GlyphKerning* FindKerning(const CFontVT&, int32_t previous, const Glyph& glyph)
{
    const GlyphKerning* begin = glyph.Pairs();
    const GlyphKerning* end = begin + std::max<int16_t>(glyph.kerningCount, 0);
    const GlyphKerning* it = std::lower_bound(begin, end, previous,
                                              [](const GlyphKerning& k, int32_t c) { return k.other < c; });
    return it != end && it->other == previous ? it : nullptr;
}

int32_t CFontVT::CharAdvance(int32_t character)
{
    const Glyph* g = FindGlyph(character);
    return g ? g->shift : 0;
}

int32_t CFontVT::TextWidth(const char32_t* text, float spacing)
{
    int32_t w = 0;
    for (int32_t i = 0; text && text[i]; ++i) {
        const Glyph* g = FindGlyph(int32_t(text[i]));
        w = int32_t(float(g ? g->shift : 0) * m_scaleX + float(w));
        if (text[i + 1])
            w = int32_t(float(w) + spacing);
    }
    return w;
}

float CFontVT::MeasureTextRun(const char32_t* text, int32_t count, float spacing)
{
    float sum = 0;
    for (int32_t i = 0; text && i < count && text[i]; ++i) {
        const Glyph* g = FindGlyph(int32_t(text[i]));
        sum += float(g ? g->shift : 0) * m_scaleX;
        if (text[i + 1])
            sum += spacing;
    }
    return sum;
}
