#include "engine/Files/Graphics/Graphics_Image.h"

#include <cstdlib>

// Pure helpers of the decoders, kept apart from the engine glue so the fuzz
// targets build from the decoders alone.

namespace {

int32_t g_textureGlobalScale = 1;

}

bool ImageSizeAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
           width * height <= IMAGE_MAX_PIXELS;
}

void FreeDecodedPixels(uint8_t* pixels)
{
    std::free(pixels);
}

int32_t GetTextureGlobalScale()
{
    return g_textureGlobalScale;
}

void SetTextureGlobalScale(int32_t scale)
{
    g_textureGlobalScale = scale < 1 ? 1 : scale;
}
