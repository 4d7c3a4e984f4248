#pragma once
// Fonts: data-file fonts whose glyphs lie on a texture page, the built-in
// definition font, the table font and FreeType fonts rasterised on demand
// into a glyph-cache texture. A font maps characters to glyphs (U+25AF
// stands in for a missing one), measures text and gives the layouts their
// advances.

#include "engine/Files/Graphics/Graphics_TextLayout.h"
#include "engine/Files/Graphics/Graphics_Texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct GPUTexture;

struct GlyphKerning {
    int16_t other;
    int16_t amount;
};

// The 16-byte head of a glyph record, followed by its kerning pairs sorted
// by `other`; the same layout as in the game data.
struct Glyph {
    uint16_t ch;
    uint16_t x; // 0xFFFF while a FreeType glyph is not cached
    uint16_t y;
    uint16_t w;
    uint16_t h;
    int16_t shift;
    int16_t offset;
    int16_t kerningCount;
    const GlyphKerning* Pairs() const { return reinterpret_cast<const GlyphKerning*>(this + 1); }
};
static_assert(sizeof(Glyph) == 16 && sizeof(GlyphKerning) == 4);

constexpr uint16_t GLYPH_NOT_CACHED = 0xFFFF;
constexpr int32_t MISSING_GLYPH_CHAR = 0x25AF;

struct GlyphCacheSlot {
    GlyphCacheSlot* next = nullptr; // toward the least recently used end
    GlyphCacheSlot* prev = nullptr; // toward the most recently used end
    Glyph* glyph = nullptr;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int64_t lastFrame = -1;
};

struct GlyphCache {
    GlyphCacheSlot* mostRecent = nullptr;
    GlyphCacheSlot* leastRecent = nullptr;
    GPUTexture* texture = nullptr;
    void* face = nullptr; // FT_Face of the owning font
    int32_t textureId = -1;
    int32_t capacity = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t gapX = 2;
    int32_t gapY = 2;
    std::vector<GlyphCacheSlot> slots;

    static void Init(GlyphCache& cache, int32_t width, int32_t height, void* face, int32_t characterCount);
    static GlyphCacheSlot* Add(GlyphCache& cache, Glyph* glyph, int64_t frame, bool antialiased);
    static void Clear(GlyphCache& cache);
};

// The built-in default font compiled into the engine.
struct FontDefinitionGlyph {
    Glyph head;
    const GlyphKerning* pairs;
};
struct FontDefinition {
    const char* resourceName;
    const char* fontName;
    int32_t size;
    int32_t bold;
    int32_t italic;
    int32_t rangeWord;
    int32_t last;
    float scaleX;
    float scaleY;
    int32_t glyphCount;
    const FontDefinitionGlyph* glyphs;
    int32_t kerningTotal;
    int32_t imageSize;
    const uint8_t* imageData;
};

// The default font of the engine: 96 glyphs on a 256 x 128 sheet.
const FontDefinition& DefaultFontDefinition();

class CFontVT : public ITextMeasure {
public:
    CFontVT() { Clear(); }
    // FreeType font: fileName is a path, else the name of a system font.
    CFontVT(const std::string& fileName, float size, bool bold, bool italic, int32_t first, int32_t last);
    explicit CFontVT(const FontDefinition& definition);
    // Table font: 4 bytes {x, y, w, h} per character from first to last, on
    // the 256 x 128 texture of the texture table's textureId.
    CFontVT(std::span<const uint8_t> table, int32_t first, int32_t last, int32_t textureId);
    // Sprite font: character i of the UTF-8 `characters` is frame i of the
    // sprite. Invalid when the sprite is missing or has no page entries.
    CFontVT(int32_t spriteIndex, const std::string& characters, bool proportional, int32_t separation);
    ~CFontVT() override;
    CFontVT(const CFontVT&) = delete;
    CFontVT& operator=(const CFontVT&) = delete;

    void Clear();
    // A FONT record of the game data at `record`. Offsets count from the
    // image's start. A record or glyph that lies outside the image, or is
    // misaligned, leaves the font invalid and gives false.
    bool LoadFromChunk(std::string_view image, uint32_t record, int32_t formatVersion);

    Glyph* FindGlyph(int32_t character);
    int32_t CharAdvance(int32_t character) override;
    int32_t GetLineHeight() const { return int32_t(float(m_height) * m_scaleY); }
    int32_t TextWidth(const char32_t* text, float spacing) override;
    float MeasureTextRun(const char32_t* text, int32_t count, float spacing) override;
    int32_t GetHeight() const override { return m_height; }

    bool IsValid() const { return m_valid; }
    bool GetBold() const { return m_bold; }
    bool GetItalic() const { return m_italic; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }
    const std::string& GetName() const { return m_name; }
    float GetSize() const { return m_size; }
    int32_t GetGlyphCount() const { return int32_t(m_glyphs.size()); }
    int32_t GetAscenderOffset() const { return m_ascenderOffset; }
    int32_t GetAscender() const { return m_ascender; }
    int32_t GetAntialias() const { return m_antialias; }
    int32_t GetCharset() const { return m_charset; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    float GetInset() const { return m_inset; }
    // -1 unless the font is made from a sprite.
    int32_t GetSpriteIndex() const { return m_spriteIndex; }
    const TexturePageEntry* GetTextureEntry() const { return m_hasEntry ? m_entryRef : nullptr; }
    // The texture table id of the font's own texture (the glyph cache, the
    // definition font's sheet); -1 when none.
    int32_t GetTextureId() const { return m_textureId; }
    GPUTexture* GetOwnTexture() const;
    std::span<Glyph* const> Glyphs() const { return m_glyphs; }
    GlyphCache& Cache() { return m_cache; }
    // Frees the font's own texture.
    void FreeTexture();

    // Pen starts at x, y; colours are 24-bit BGR, alpha 0..1; corner colours
    // run top-left, top-right, bottom-right, bottom-left over the string.
    void DrawString(float x, float y, const char32_t* text, uint32_t colour, float alpha);
    void DrawStringColoured(float x, float y, const char32_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha);
    void DrawStringSpaced(float x, float y, const char32_t* text, uint32_t colour, float alpha, float characterSpacing,
                          float spaceExtra);
    // Total scales; the angle in degrees.
    void DrawStringTransformed(float x, float y, const char32_t* text, float scaleX, float scaleY, float angle,
                               uint32_t colour, float alpha);
    void DrawStringTransformedColoured(float x, float y, const char32_t* text, float scaleX, float scaleY, float angle,
                                       uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

private:
    void take_range_word(uint32_t word);
    void sort_glyphs();
    void finish_height();
    bool load_freetype(const std::string& fileName);
    void release_face();
    struct DrawRun;
    void draw_run(const DrawRun& run, const char32_t* text);
    void draw_sprite_run(const DrawRun& run, const char32_t* text);
    Glyph* own_glyph(const Glyph& head, std::span<const GlyphKerning> pairs);

    std::string m_name;
    TexturePageEntry m_entry {};
    const TexturePageEntry* m_entryRef = nullptr; // in the game data, or m_entry
    bool m_hasEntry = false;
    std::vector<Glyph*> m_glyphs;
    std::vector<std::unique_ptr<uint32_t[]>> m_ownedGlyphs;
    std::vector<uint8_t> m_fileData;
    void* m_face = nullptr;
    GlyphCache m_cache;
    std::vector<GlyphCacheSlot*> m_slots;
    float m_size = 12;
    int32_t m_ascenderOffset = 0;
    int32_t m_ascender = 0;
    int32_t m_charset = 0;
    int32_t m_antialias = 0;
    int32_t m_first = 32;
    int32_t m_last = 128;
    int32_t m_spriteIndex = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_height = 0;
    int32_t m_textureId = -1;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_inset = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_valid = true;
    bool m_freetype = false;
};

// Binary search of the glyph's pairs for the character drawn before it.
const GlyphKerning* FindKerning(const CFontVT& font, int32_t previous, const Glyph& glyph);

// The side of a FreeType font's glyph-cache texture (script-settable; 1024).
int32_t GetFontTexturePageSize();
void SetFontTexturePageSize(int32_t size);
// FreeType fonts render with antialiasing while this is on (the default).
bool GetFontAddAntialias();
void SetFontAddAntialias(bool on);
// The draw-frame counter that marks glyph-cache use; advanced once per drawn frame.
int64_t GetFontDrawFrame();
void AdvanceFontDrawFrame();

// The folder of system fonts for font_add names that are not a path.
bool SystemFontExists(const std::string& name);
std::vector<uint8_t> LoadSystemFontFile(const std::string& name);
