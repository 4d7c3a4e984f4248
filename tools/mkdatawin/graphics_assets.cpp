#include "tools/mkdatawin/graphics_assets.h"

#include "tools/mkdatawin/chunk_bytes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace mkdatawin {

namespace {

constexpr int32_t GUTTER = 2;
constexpr int32_t PAGE_WIDTH = 512;
constexpr uint32_t BOX = 0x25AF;
const char* const FONT_FOLDER = "/usr/share/fonts/truetype/";

int32_t pixels_up(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

std::string font_path(const std::string& file) {
    return !file.empty() && file[0] == '/' ? file : std::string(FONT_FOLDER) + file;
}

struct Faces {
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces;
    ~Faces() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (lib) FT_Done_FreeType(lib);
    }
};

struct Bitmap {
    int32_t w = 0, rows = 0;
    std::vector<uint8_t> alpha;
};

}  // namespace

host::Result<std::vector<FontAsset>> parse_font_assets(std::string_view text) {
    std::vector<FontAsset> out;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        FontAsset f;
        if (keyword != "font" || !(words >> f.name >> f.size >> f.first >> f.last) || f.size <= 0 || f.first < 0 ||
            f.last < f.first || f.last > 0xFFFF)
            return host::Error("fonts line " + std::to_string(number) + ": expected font NAME SIZE FIRST LAST FILE...");
        std::string word;
        while (words >> word) {
            if (word == "bold") f.bold = true;
            else if (word == "italic") f.italic = true;
            else f.files.push_back(word);
        }
        if (f.files.empty()) return host::Error("fonts line " + std::to_string(number) + ": no font file");
        out.push_back(std::move(f));
    }
    return out;
}

host::Result<RasterFont> rasterise_font(const FontAsset& asset) {
    Faces faces;
    if (FT_Init_FreeType(&faces.lib) != 0) return host::Error("FreeType could not start");
    for (const std::string& file : asset.files) {
        FT_Face face = nullptr;
        if (FT_New_Face(faces.lib, font_path(file).c_str(), 0, &face) != 0)
            return host::Error("font " + asset.name + ": cannot open " + font_path(file));
        faces.faces.push_back(face);
        if (FT_Set_Char_Size(face, 0, asset.size * 64, 96, 96) != 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
            return host::Error("font " + asset.name + ": cannot size " + file);
    }
    FT_Face main = faces.faces.front();
    RasterFont font;
    font.asset = asset;
    font.faceName = main->family_name ? main->family_name : asset.name;
    font.ascender = pixels_up(main->size->metrics.ascender);

    std::vector<uint32_t> chars;
    for (int32_t c = asset.first; c <= asset.last; ++c) chars.push_back(static_cast<uint32_t>(c));
    if (asset.last < static_cast<int32_t>(BOX) || asset.first > static_cast<int32_t>(BOX)) chars.push_back(BOX);

    std::vector<Bitmap> bitmaps;
    for (uint32_t c : chars) {
        FT_Face face = nullptr;
        FT_UInt index = 0;
        for (FT_Face f : faces.faces)
            if ((index = FT_Get_Char_Index(f, c)) != 0) {
                face = f;
                break;
            }
        RasterGlyph g;
        g.ch = static_cast<uint16_t>(c);
        Bitmap bm;
        if (face && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot s = face->glyph;
            const int32_t yOff = std::max(0, pixels_up(main->size->metrics.ascender - s->metrics.horiBearingY));
            g.shift = static_cast<int16_t>(pixels_up(s->advance.x));
            g.offset = static_cast<int16_t>(pixels_up(s->metrics.horiBearingX));
            bm.w = static_cast<int32_t>(s->bitmap.width);
            bm.rows = yOff + static_cast<int32_t>(s->bitmap.rows);
            bm.alpha.assign(static_cast<size_t>(bm.w) * static_cast<size_t>(bm.rows), 0);
            for (uint32_t r = 0; r < s->bitmap.rows; ++r)
                std::memcpy(&bm.alpha[static_cast<size_t>(yOff + static_cast<int32_t>(r)) * static_cast<size_t>(bm.w)],
                            s->bitmap.buffer + static_cast<ptrdiff_t>(r) * s->bitmap.pitch, s->bitmap.width);
        } else if (c == BOX) {
            // No face has it: an outlined box the height of capitals.
            bm.w = std::max(3, asset.size / 2);
            bm.rows = font.ascender;
            bm.alpha.assign(static_cast<size_t>(bm.w) * static_cast<size_t>(bm.rows), 0);
            const int32_t top = bm.rows / 4;
            for (int32_t y = top; y < bm.rows; ++y)
                for (int32_t x = 0; x < bm.w; ++x)
                    if (y == top || y == bm.rows - 1 || x == 0 || x == bm.w - 1)
                        bm.alpha[static_cast<size_t>(y) * static_cast<size_t>(bm.w) + static_cast<size_t>(x)] = 255;
            g.shift = static_cast<int16_t>(bm.w + 2);
            g.offset = 1;
        } else {
            continue;  // no face has this character
        }
        if (FT_HAS_KERNING(main) && face == main) {
            for (int32_t prev = asset.first; prev <= asset.last; ++prev) {
                const FT_UInt p = FT_Get_Char_Index(main, static_cast<FT_ULong>(prev));
                FT_Vector v{};
                if (p != 0 && FT_Get_Kerning(main, p, index, FT_KERNING_DEFAULT, &v) == 0 && v.x != 0)
                    g.kerning.emplace_back(static_cast<int16_t>(prev), static_cast<int16_t>(pixels_up(v.x)));
            }
        }
        g.w = static_cast<uint16_t>(bm.w);
        g.h = static_cast<uint16_t>(bm.rows);
        font.glyphs.push_back(std::move(g));
        bitmaps.push_back(std::move(bm));
    }

    // Shelf packing, rows of the tallest cell.
    int32_t x = GUTTER, y = GUTTER, shelf = 0;
    for (RasterGlyph& g : font.glyphs) {
        if (x + g.w + GUTTER > PAGE_WIDTH) {
            x = GUTTER;
            y += shelf + GUTTER;
            shelf = 0;
        }
        g.x = static_cast<uint16_t>(x);
        g.y = static_cast<uint16_t>(y);
        x += g.w + GUTTER;
        shelf = std::max<int32_t>(shelf, g.h);
    }
    font.width = PAGE_WIDTH;
    font.height = y + shelf + GUTTER;
    font.rgba.assign(static_cast<size_t>(font.width) * static_cast<size_t>(font.height) * 4, 0);
    for (size_t i = 0; i < font.rgba.size(); i += 4) font.rgba[i] = font.rgba[i + 1] = font.rgba[i + 2] = 255;
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const RasterGlyph& g = font.glyphs[i];
        for (int32_t r = 0; r < g.h; ++r)
            for (int32_t c = 0; c < g.w; ++c)
                font.rgba[(static_cast<size_t>(g.y + r) * static_cast<size_t>(font.width) + static_cast<size_t>(g.x + c)) * 4 + 3] =
                    bitmaps[i].alpha[static_cast<size_t>(r) * static_cast<size_t>(g.w) + static_cast<size_t>(c)];
    }
    std::sort(font.glyphs.begin(), font.glyphs.end(), [](const RasterGlyph& a, const RasterGlyph& b) { return a.ch < b.ch; });
    return font;
}

std::string encode_png(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// [SECTION] Chunks

std::string write_graphics_chunks(uint32_t base, const std::vector<RasterFont>& fonts,
                                  const std::vector<RasterSprite>& sprites, int32_t formatVersion) {
    const bool newer = formatVersion >= 17;
    ChunkBytes out(base);
    const uint32_t count = static_cast<uint32_t>(fonts.size());

    // A page per font, then a page per sprite.
    struct Page {
        int32_t width, height;
        const std::vector<uint8_t>* rgba;
    };
    std::vector<Page> pages;
    for (const RasterFont& f : fonts) pages.push_back({f.width, f.height, &f.rgba});
    for (const RasterSprite& s : sprites) pages.push_back({s.pageWidth, s.pageHeight, &s.rgba});
    const uint32_t pageCount = static_cast<uint32_t>(pages.size());

    // Texture pages: flags, mip levels, data size, data offset; the PNGs follow.
    uint32_t size = out.begin("TXTR");
    out.u32(pageCount);
    std::vector<uint32_t> pageSlots, records;
    for (uint32_t i = 0; i < pageCount; ++i) pageSlots.push_back(out.reserve());
    for (uint32_t i = 0; i < pageCount; ++i) {
        out.patch(pageSlots[i], out.at());
        records.push_back(out.at());
        out.u32(0);
        out.u32(1);
        out.reserve();
        out.reserve();
    }
    for (uint32_t i = 0; i < pageCount; ++i) {
        const std::string png = encode_png(pages[i].width, pages[i].height, *pages[i].rgba);
        out.patch(records[i] + 8, static_cast<uint32_t>(png.size()));
        out.patch(records[i] + 12, out.at());
        out.raw(png);
        out.align();
    }
    out.end(size);

    // One entry per font covering its whole page, then one per sprite frame.
    struct Entry {
        uint16_t x, y, w, h, page;
    };
    std::vector<Entry> items;
    for (uint32_t i = 0; i < count; ++i)
        items.push_back({0, 0, static_cast<uint16_t>(fonts[i].width), static_cast<uint16_t>(fonts[i].height),
                         static_cast<uint16_t>(i)});
    for (size_t s = 0; s < sprites.size(); ++s)
        for (int32_t x : sprites[s].frameX)
            items.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(SPRITE_GUTTER),
                             static_cast<uint16_t>(sprites[s].asset.width), static_cast<uint16_t>(sprites[s].asset.height),
                             static_cast<uint16_t>(count + s)});
    size = out.begin("TPAG");
    out.u32(static_cast<uint32_t>(items.size()));
    std::vector<uint32_t> entrySlots, entries;
    for (size_t i = 0; i < items.size(); ++i) entrySlots.push_back(out.reserve());
    for (size_t i = 0; i < items.size(); ++i) {
        out.patch(entrySlots[i], out.at());
        entries.push_back(out.at());
        const Entry& e = items[i];
        for (uint16_t v : {e.x, e.y, e.w, e.h, uint16_t(0), uint16_t(0), e.w, e.h, e.w, e.h, e.page}) out.u16(v);
        out.align();
    }
    out.end(size);

    size = out.begin("FONT");
    out.u32(count);
    std::vector<uint32_t> fontSlots;
    for (uint32_t i = 0; i < count; ++i) fontSlots.push_back(out.reserve());
    for (uint32_t i = 0; i < count; ++i) {
        const RasterFont& f = fonts[i];
        const uint32_t name = out.text(f.asset.name);
        const uint32_t face = out.text(f.faceName);
        std::vector<uint32_t> glyphAt;
        for (const RasterGlyph& g : f.glyphs) {
            glyphAt.push_back(out.at());
            for (uint16_t v : {g.ch, g.x, g.y, g.w, g.h}) out.u16(v);
            out.u16(static_cast<uint16_t>(g.shift));
            out.u16(static_cast<uint16_t>(g.offset));
            out.u16(static_cast<uint16_t>(g.kerning.size()));
            for (const auto& [other, amount] : g.kerning) {
                out.u16(static_cast<uint16_t>(other));
                out.u16(static_cast<uint16_t>(amount));
            }
        }
        out.align();
        out.patch(fontSlots[i], out.at());
        out.u32(name);
        out.u32(face);
        if (newer)
            out.f32(static_cast<float>(f.asset.size));
        else
            out.u32(static_cast<uint32_t>(f.asset.size));
        out.u32(f.asset.bold ? 1 : 0);
        out.u32(f.asset.italic ? 1 : 0);
        // Charset 1, antialias level 3.
        out.u32(static_cast<uint32_t>(f.asset.first) | 1u << 16 | 4u << 24);
        out.u32(static_cast<uint32_t>(f.asset.last));
        out.u32(entries[i]);
        out.f32(1.0f);
        out.f32(1.0f);
        if (newer) {
            out.u32(0);
            out.u32(static_cast<uint32_t>(f.ascender));
        }
        out.u32(static_cast<uint32_t>(f.glyphs.size()));
        for (uint32_t g : glyphAt) out.u32(g);
    }
    out.end(size);

    std::vector<std::vector<uint32_t>> frameEntries;
    size_t next = count;
    for (const RasterSprite& sprite : sprites) {
        frameEntries.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(next),
                                  entries.begin() + static_cast<std::ptrdiff_t>(next + sprite.frameX.size()));
        next += sprite.frameX.size();
    }
    write_sprite_chunk(out, sprites, frameEntries);
    return out.take();
}

}  // namespace mkdatawin
