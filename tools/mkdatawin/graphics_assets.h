#pragma once
// Fonts of the data file: assets/fonts.txt names each font (its index is
// its line order), the tool rasterises it with FreeType from the system's
// font files, and writes TXTR (one PNG page per font or sprite), TPAG, FONT
// and SPRT.

#include "host/result.h"
#include "tools/mkdatawin/sprite_assets.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkdatawin {

struct FontAsset {
    std::string name;                // resource name, e.g. fnt_body
    std::vector<std::string> files;  // the face, then faces for characters it lacks
    int32_t size = 12;               // points at 96 dpi
    bool bold = false;
    bool italic = false;
    int32_t first = 32;
    int32_t last = 127;
};

// "font NAME SIZE FIRST LAST FILE [FALLBACK...]" lines, optionally followed
// by "bold" or "italic"; '#' starts a comment line. Files are paths or
// names under /usr/share/fonts/truetype.
host::Result<std::vector<FontAsset>> parse_font_assets(std::string_view text);

struct RasterGlyph {
    uint16_t ch = 0;
    uint16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;  // {previous character, amount}, sorted
};

struct RasterFont {
    FontAsset asset;
    std::string faceName;  // the family name of the first face
    int32_t ascender = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // the page: white with coverage alpha
    std::vector<RasterGlyph> glyphs;  // by character, ascending
};

// Every character of first..last the faces have, and U+25AF always (drawn
// as a box outline when no face has it). Each cell keeps a clear gutter of
// two texels to its neighbours and the page edge, because glyph quads take
// in one texel on every side of the cell.
host::Result<RasterFont> rasterise_font(const FontAsset& asset);

// TXTR, TPAG, FONT and SPRT for fonts and sprites laid out from `base`, the
// file offset they will start at; names are written inside FONT and SPRT.
// Format versions from 17 on have the float size and the ascender fields in
// FONT records.
std::string write_graphics_chunks(uint32_t base, const std::vector<RasterFont>& fonts,
                                  const std::vector<RasterSprite>& sprites, int32_t formatVersion);

// PNG bytes of an RGBA page.
std::string encode_png(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);

}  // namespace mkdatawin
