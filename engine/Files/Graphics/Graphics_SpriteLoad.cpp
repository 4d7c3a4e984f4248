// Sprites made at run time from image files: decoding, cutting the strip
// into frames, and one texture per frame. Image files come from outside, so
// every failure leaves an empty sprite and a false answer, never a crash.

#include "engine/Files/Graphics/Graphics_Bitmap32.h"
#include "engine/Files/Graphics/Graphics_Image.h"
#include "engine/Files/Graphics/Graphics_ImageBitmap.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Decoder = uint8_t* (*)(const uint8_t*, int32_t, int32_t*, int32_t*);

uint8_t* read_png(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    return ReadPNGImage(data, size, width, height, false);
}

// The decoder the first bytes name; none for any other content.
Decoder decoder_for(const std::string& bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ReadJPEG;
    if (bytes.size() >= 4 && std::memcmp(b, "GIF8", 4) == 0)
        return ReadGIF;
    if (bytes.size() >= 4 && b[0] == 0x89 && std::memcmp(b + 1, "PNG", 3) == 0)
        return read_png;
    return nullptr;
}

struct DecodedPixels {
    uint8_t* pixels = nullptr;
    ~DecodedPixels() { FreeDecodedPixels(pixels); }
};

} // namespace

bool CSprite::LoadFromFile(const std::string& path, int32_t frames, bool precise, bool transparent, bool smooth,
    bool /*preload*/, int32_t xorigin, int32_t yorigin, bool plainCopy)
{
    std::optional<std::string> bytes = FileExistsInSaveArea(path) ? LoadFileFromSaveArea(path) : LoadFileFromBundle(path);
    if (!bytes || bytes->size() > size_t(INT32_MAX))
        return false;
    const Decoder decode = decoder_for(*bytes);
    if (!decode)
        return false;
    int32_t width = -1, height = -1;
    DecodedPixels decoded;
    decoded.pixels = decode(reinterpret_cast<const uint8_t*>(bytes->data()), int32_t(bytes->size()), &width, &height);
    if (!decoded.pixels || !ImageSizeAllowed(width, height))
        return false;
    return LoadFromImageData(decoded.pixels, width, height, frames, precise, transparent, smooth, xorigin, yorigin,
        plainCopy);
}

bool CSprite::LoadFromImageData(const uint8_t* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
    bool transparent, bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy)
{
    Free();
    const std::unique_ptr<BitmapLoader> loader = NewBitmapLoader(pixels, width, height);
    const std::unique_ptr<TBitmap> strip = loader ? loader->NewFrameBitmap(0) : nullptr;
    if (!strip) {
        GraphicsDebugOutput("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    // Plain: alpha kept as decoded; else the bottom-left colour is removed.
    const CBitmap32 whole(strip.get(), plainCopy ? false : transparent, plainCopy ? false : smooth, true);
    const int32_t count = std::max(frames, 1);
    const int32_t frameWidth = width / count;
    // Also bounds the textures a script can ask for: at most one per column.
    if (!whole.IsValid() || frameWidth < 1 || height < 1)
        return false;
    std::vector<int32_t> ids;
    ids.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const CBitmap32 frame(whole, i * frameWidth, 0, frameWidth, height);
        const auto [size, data] = frame.GetData();
        const int32_t id = frame.IsValid() ? CreateTextureFromPixels(frameWidth, height,
                               reinterpret_cast<const uint8_t*>(data), size)
                                           : -1;
        if (id < 0) {
            for (int32_t made : ids)
                FreeTexture(made);
            return false;
        }
        ids.push_back(id);
    }
    SetFrameTextures(std::move(ids), frameWidth, height, xorigin, yorigin);
    m_transparent = transparent;
    m_smooth = smooth;
    m_precise = precise;
    m_preload = true;
    m_bboxMode = 0;
    return true;
}

bool CSprite::LoadPngFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
    bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy)
{
    int32_t width = -1, height = -1;
    DecodedPixels decoded;
    decoded.pixels = ReadPNGImage(data, size, &width, &height, false);
    return decoded.pixels && LoadFromImageData(decoded.pixels, width, height, frames, precise, transparent, smooth, xorigin, yorigin, plainCopy);
}

bool CSprite::LoadJpegFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
    bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy)
{
    int32_t width = -1, height = -1;
    DecodedPixels decoded;
    decoded.pixels = ReadJPEG(data, size, &width, &height);
    return decoded.pixels && LoadFromImageData(decoded.pixels, width, height, frames, precise, transparent, smooth, xorigin, yorigin, plainCopy);
}

bool CSprite::LoadGifFromMemory(const uint8_t* data, int32_t size, int32_t frames, bool precise, bool transparent,
    bool smooth, int32_t xorigin, int32_t yorigin, bool plainCopy)
{
    int32_t width = -1, height = -1;
    DecodedPixels decoded;
    decoded.pixels = ReadGIF(data, size, &width, &height);
    return decoded.pixels && LoadFromImageData(decoded.pixels, width, height, frames, precise, transparent, smooth, xorigin, yorigin, plainCopy);
}
