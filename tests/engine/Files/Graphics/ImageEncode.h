#pragma once
// Small images made in the test with the libraries' encoders (and QOI-style
// streams by hand), so every decoder case states its own input.

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <bzlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace image_encode {

using Bytes = std::vector<uint8_t>;

struct PngImage {
    int32_t width = 1;
    int32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    std::vector<png_color> palette;
    std::vector<uint8_t> trns; // palette alpha entries
    Bytes rows;                // packed rows as libpng takes them
    bool interlace = false;
};

inline void png_append(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline Bytes png(const PngImage& s)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, png_append, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trns.empty())
        png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
    png_write_info(png, info);
    const size_t stride = s.rows.size() / size_t(s.height);
    std::vector<png_bytep> rows;
    for (int32_t y = 0; y < s.height; ++y)
        rows.push_back(const_cast<png_bytep>(s.rows.data() + size_t(y) * stride));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Rewrites the IHDR size of an encoded PNG, CRC included.
inline void png_set_size(Bytes& file, uint32_t w, uint32_t h)
{
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    put(29, uint32_t(crc32(0, file.data() + 12, 17)));
}

inline Bytes jpeg(int32_t width, int32_t height, int components, const Bytes& samples, int quality = 95)
{
    jpeg_compress_struct c {};
    jpeg_error_mgr err {};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(c.next_scanline) * size_t(width) * size_t(components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

struct GifImage {
    int32_t screenWidth = 1;
    int32_t screenHeight = 1;
    int32_t width = 1;
    int32_t height = 1;
    std::vector<GifColorType> colours; // a power of two in size
    bool localMap = false;
    int transparent = -1;
    bool interlace = false;
    Bytes indices; // rows in natural order
};

inline int gif_append(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

inline Bytes gif(const GifImage& s)
{
    Bytes out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, gif_append, &err);
    ColorMapObject* map = GifMakeMapObject(int(s.colours.size()), s.colours.data());
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, s.screenWidth, s.screenHeight, 8, 0, s.localMap ? nullptr : map);
    if (s.transparent >= 0) {
        const GifByteType gce[4] = { 1, 0, 0, GifByteType(s.transparent) };
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    EGifPutImageDesc(g, 0, 0, s.width, s.height, s.interlace, s.localMap ? map : nullptr);
    auto line = [&](int32_t y) {
        EGifPutLine(g, const_cast<GifPixelType*>(s.indices.data() + size_t(y) * size_t(s.width)), s.width);
    };
    if (s.interlace) {
        static constexpr int32_t START[] = { 0, 4, 2, 1 }, STEP[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = START[pass]; y < s.height; y += STEP[pass])
                line(y);
    } else {
        for (int32_t y = 0; y < s.height; ++y)
            line(y);
    }
    EGifCloseFile(g, &err);
    GifFreeMapObject(map);
    return out;
}

// A "fioq" image: header then the given opcode bytes.
inline Bytes qoi(uint16_t w, uint16_t h, const Bytes& ops)
{
    Bytes out = { 'f', 'i', 'o', 'q', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 0, 0, 0 };
    out.insert(out.end(), ops.begin(), ops.end());
    return out;
}

// A "2zoq" image wrapping a whole "fioq" image.
inline Bytes qoi_bzip2(const Bytes& plain)
{
    unsigned int size = unsigned(plain.size() * 2 + 600);
    Bytes packed(size);
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &size,
                             const_cast<char*>(reinterpret_cast<const char*>(plain.data())), unsigned(plain.size()), 9, 0,
                             0);
    packed.resize(size);
    const uint32_t n = uint32_t(plain.size());
    Bytes out = { '2', 'z', 'o', 'q', plain[4], plain[5], plain[6], plain[7],
                  uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24) };
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

}
