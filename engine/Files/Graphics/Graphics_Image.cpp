#include "engine/Files/Graphics/Graphics_Image.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Graphics_API/TexturesM.h"

#include <cstring>

namespace {

DecodedImage decode_texture_image(const uint8_t* data, int32_t size, bool fullSize)
{
    DecodedImage out;
    if (data == nullptr || size < 4)
        return out;
    if (std::memcmp(data, "fioq", 4) == 0 || std::memcmp(data, "2zoq", 4) == 0)
        out.pixels = DecodeQOIImage(data, size, &out.width, &out.height);
    else
        out.pixels = ReadPNGImage(data, size, &out.width, &out.height, !fullSize);
    return out;
}

}

void ImageDecodeMessage(const char* text)
{
    if (g_DebugConsole)
        g_DebugConsole->Output("%s", text);
}

void InstallImageDecoders()
{
    SetImageDecoder(decode_texture_image, FreeDecodedPixels);
}
