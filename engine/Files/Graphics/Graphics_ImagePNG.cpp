#include "engine/Files/Graphics/Graphics_Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

// [SECTION] PNG: per-call reader over a memory block, halving by the global scale

namespace {

struct PngReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    uint8_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    int32_t width = -1;
    int32_t height = -1;
};

void png_memory_read(png_structp png, png_bytep out, size_t count)
{
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > r->size - r->pos)
        png_error(png, "read past the end of the data");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

// libpng's own printing is not wanted: an error jumps back, a warning is dropped.
void png_fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void png_warn(png_structp, png_const_charp) {}

void release(PngReader& r, bool keepPixels)
{
    if (r.png)
        png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, r.endInfo ? &r.endInfo : nullptr);
    std::free(r.rows);
    r.rows = nullptr;
    if (!keepPixels) {
        std::free(r.pixels);
        r.pixels = nullptr;
    }
}

// Sets up the transformations to 8-bit RGBA and reads the header; false when
// the image is too large. Runs under the caller's error jump.
bool read_header(PngReader& r)
{
    png_set_read_fn(r.png, &r, png_memory_read);
    png_set_user_limits(r.png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    png_set_sig_bytes(r.png, 8);
    r.pos = 8;
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info);
    const png_uint_32 h = png_get_image_height(r.png, r.info);
    if (!ImageSizeAllowed(w, h))
        return false;
    r.width = int32_t(w);
    r.height = int32_t(h);
    return true;
}

bool read_pixels(PngReader& r)
{
    const int type = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    if (depth == 16)
        png_set_strip_16(r.png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    const bool hasTrans = png_get_tRNS(r.png, r.info, &trans, &transCount, &transColour) != 0 &&
                          (type != PNG_COLOR_TYPE_PALETTE || transCount > 0);
    if (hasTrans)
        png_set_tRNS_to_alpha(r.png);
    else if (!(type & PNG_COLOR_MASK_ALPHA))
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    const size_t rowBytes = png_get_rowbytes(r.png, r.info);
    if (rowBytes != size_t(r.width) * 4)
        return false;
    r.pixels = static_cast<uint8_t*>(std::malloc(rowBytes * size_t(r.height)));
    r.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(r.height)));
    if (!r.pixels || !r.rows)
        return false;
    for (int32_t y = 0; y < r.height; ++y)
        r.rows[y] = r.pixels + size_t(y) * rowBytes;
    png_read_image(r.png, r.rows);
    return true;
}

// Only plain data and pointers live across the jump.
__attribute__((noinline)) bool decode(PngReader& r, bool headerOnly)
{
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_warn);
    if (!r.png)
        return false;
    r.info = png_create_info_struct(r.png);
    r.endInfo = png_create_info_struct(r.png);
    if (!r.info || !r.endInfo)
        return false;
    // In memory, not a register the jump could leave stale.
    volatile const bool onlyHeader = headerOnly;
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    if (!read_header(r))
        return false;
    return onlyHeader || read_pixels(r);
}

bool has_signature(const uint8_t* data, int32_t size)
{
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

}

uint8_t* ReadPNGImage(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool applyGlobalScale)
{
    *width = *height = -1;
    if (!has_signature(data, size)) {
        ImageDecodeMessage("Not a PNG\n");
        ImageDecodeMessage("ReadPNG :: a PNG error occured\n");
        return nullptr;
    }
    PngReader r;
    r.data = data;
    r.size = size_t(size);
    if (!decode(r, false)) {
        release(r, false);
        ImageDecodeMessage("ReadPNG :: a PNG error occured\n");
        return nullptr;
    }
    release(r, true);
    int32_t w = r.width, h = r.height;
    for (int32_t scale = applyGlobalScale ? GetTextureGlobalScale() : 1; scale >= 2 && w >= 2 && h >= 2; scale /= 2) {
        HalveImage(w / 2, h / 2, r.pixels, w, h, r.pixels);
        w /= 2;
        h /= 2;
    }
    *width = w;
    *height = h;
    return r.pixels;
}

void FreePNGImage(uint8_t* pixels)
{
    FreeDecodedPixels(pixels);
}

bool GetPNGSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    *width = *height = -1;
    if (!has_signature(data, size))
        return false;
    PngReader r;
    r.data = data;
    r.size = size_t(size);
    const bool ok = decode(r, true);
    release(r, false);
    if (!ok)
        return false;
    *width = r.width;
    *height = r.height;
    return true;
}

void HalveImage(int32_t dstWidth, int32_t dstHeight, uint8_t* dst, int32_t srcWidth, int32_t, const uint8_t* src)
{
    // Output pixel n is written after reading source pixels at 2n and beyond,
    // so working in place never overwrites one still needed.
    const size_t srcStride = size_t(srcWidth) * 4;
    for (int32_t i = 0; i < dstHeight; ++i) {
        const uint8_t* top = src + size_t(2 * i) * srcStride;
        const uint8_t* bottom = top + srcStride;
        uint8_t* out = dst + size_t(i) * size_t(dstWidth) * 4;
        for (int32_t j = 0; j < dstWidth; ++j) {
            const size_t a = size_t(2 * j) * 4;
            for (int c = 0; c < 4; ++c)
                out[size_t(j) * 4 + c] =
                    uint8_t((unsigned(top[a + c]) + top[a + 4 + c] + bottom[a + c] + bottom[a + 4 + c]) / 4);
        }
    }
}
