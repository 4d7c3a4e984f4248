#include "host/gfx/png.h"

#include "host/gfx/device.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::gfx {

Result<void> write_png_file(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba)
{
    if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Error("image too small for its size");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::string temporary = path + ".tmp";
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), width * 4, nullptr)) {
        std::remove(temporary.c_str());
        return Error(std::string("PNG write failed: ") + image.message);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::remove(temporary.c_str());
        return Error::from_errno("rename", err);
    }
    return {};
}

Result<Image> read_png_file(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return Error(std::string("PNG read failed: ") + image.message);
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return Error(std::string("PNG decode failed: ") + image.message);
    }
    return out;
}

Result<void> write_texture_png(Device& device, TextureId texture, const std::string& path)
{
    const TextureDesc* desc = device.texture_desc(texture);
    if (!desc)
        return Error("no such texture");
    std::vector<uint8_t> rgba(static_cast<size_t>(desc->width) * static_cast<size_t>(desc->height) * 4);
    const size_t pitch = static_cast<size_t>(desc->width) * 4;
    TRY(device.read_back(texture, { 0, 0, desc->width, desc->height }, rgba.data(), pitch));
    return write_png_file(path, desc->width, desc->height, rgba);
}

}
