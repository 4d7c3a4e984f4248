#include "engine/Files/Graphics/Graphics_Image.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// [SECTION] GIF: the first image only, read record by record so its size is
// checked before anything of that size is allocated

namespace {

struct GifSource {
    const uint8_t* pos = nullptr;
    const uint8_t* end = nullptr;
};

// A short read gives nothing at all, which giflib reports as an error.
int gif_memory_read(GifFileType* gif, GifByteType* out, int count)
{
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (count < 0 || src->end - src->pos < count)
        return 0;
    std::memcpy(out, src->pos, size_t(count));
    src->pos += count;
    return count;
}

struct FirstImage {
    uint8_t* raster = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int transparent = -1;
};

bool read_raster(GifFileType* gif, FirstImage& img)
{
    const GifImageDesc& desc = gif->Image;
    if (!ImageSizeAllowed(desc.Width, desc.Height))
        return false;
    img.width = desc.Width;
    img.height = desc.Height;
    img.raster = static_cast<uint8_t*>(std::malloc(size_t(img.width) * size_t(img.height)));
    if (!img.raster)
        return false;
    auto line = [&](int32_t y) { return DGifGetLine(gif, img.raster + size_t(y) * size_t(img.width), img.width); };
    if (desc.Interlace) {
        static constexpr int32_t START[] = { 0, 4, 2, 1 }, STEP[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int32_t y = START[pass]; y < img.height; y += STEP[pass])
                if (line(y) != GIF_OK)
                    return false;
    } else {
        for (int32_t y = 0; y < img.height; ++y)
            if (line(y) != GIF_OK)
                return false;
    }
    return true;
}

// Extensions before the first image, then its raster; false when the file
// does not decode.
bool read_first_image(GifFileType* gif, FirstImage& img)
{
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return true;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK && read_raster(gif, img);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK)
                return false;
            while (ext) {
                // Block bytes: length, flags, delay (2), transparent index.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext[0] == 4 && (ext[1] & 1))
                    img.transparent = ext[4];
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK)
                    return false;
            }
        }
    }
}

}

uint8_t* ReadGIF(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size <= 0)
        return nullptr;
    GifSource src { data, data + size };
    int err = 0;
    GifFileType* gif = DGifOpen(&src, gif_memory_read, &err);
    if (!gif)
        return nullptr;
    FirstImage img;
    uint8_t* out = nullptr;
    if (!read_first_image(gif, img) || !ImageSizeAllowed(gif->SWidth, gif->SHeight)) {
        ImageDecodeMessage("ReadGIF :: a GIF error occured\n");
    } else {
        const size_t pixels = size_t(gif->SWidth) * size_t(gif->SHeight);
        out = static_cast<uint8_t*>(std::calloc(pixels, 4));
        const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : gif->Image.ColorMap;
        if (out && map) {
            // The image's place on the screen is not applied: raster byte i
            // colours output pixel i.
            const size_t count = std::min(pixels, size_t(img.width) * size_t(img.height));
            for (size_t i = 0; i < count; ++i) {
                const int v = img.raster[i];
                if (v >= map->ColorCount)
                    continue;
                uint8_t* p = out + i * 4;
                p[0] = map->Colors[v].Red;
                p[1] = map->Colors[v].Green;
                p[2] = map->Colors[v].Blue;
                p[3] = v == img.transparent ? 0 : 255;
            }
        }
        if (out) {
            *width = gif->SWidth;
            *height = gif->SHeight;
        }
    }
    std::free(img.raster);
    DGifCloseFile(gif, &err);
    return out;
}
