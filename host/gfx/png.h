#pragma once
// PNG files of RGBA8 images, for frame read-back and golden images.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/gfx/types.h"
#include "host/result.h"

namespace host::gfx {

class Device;

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba; // width x height x 4 bytes, rows top to bottom
};

// Writes beside the target and renames over it, so a failed write never
// leaves a truncated file.
Result<void> write_png_file(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba);
// Any PNG is converted to 8-bit RGBA.
Result<Image> read_png_file(const std::string& path);
// Reads back level 0 of a colour texture (pending drawing included) into a file.
Result<void> write_texture_png(Device& device, TextureId texture, const std::string& path);

}
