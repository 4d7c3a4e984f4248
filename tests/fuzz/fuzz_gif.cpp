// Fuzz target: the GIF decoder over any bytes. It gives none or an image
// within the size caps whose every pixel can be read.

#include "engine/Files/Graphics/Graphics_Image.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: a read past the end meets the sanitizer.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) std::memcpy(bytes.get(), data, size);
    int32_t w = -1, h = -1;
    uint8_t* pixels = ReadGIF(bytes.get(), int32_t(size), &w, &h);
    if (pixels) {
        if (!ImageSizeAllowed(w, h)) __builtin_trap();
        unsigned sum = 0;
        for (size_t i = 0; i < size_t(w) * size_t(h) * 4; i += 997) sum += pixels[i];
        sum += pixels[size_t(w) * size_t(h) * 4 - 1];
        if (sum == 0xFFFFFFFFu) __builtin_trap();
    }
    FreeDecodedPixels(pixels);
    return 0;
}
