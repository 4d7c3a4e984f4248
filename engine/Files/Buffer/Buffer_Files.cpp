// Buffers to and from files and surfaces.
#include "engine/Files/Buffer/Buffer_IBuffer.h"

#include "engine/Files/Buffer/Buffer_Services.h"

#include <cstring>
#include <string>
#include <vector>

bool IBuffer::SaveToFile(const char* name, int32_t offset, int32_t rangeSize) {
    UsedRange(&offset, &rangeSize);
    return GetBufferFileAccess().SaveFileToSaveArea(name, rangeSize > 0 ? data + offset : nullptr,
                                                    static_cast<size_t>(rangeSize));
}

bool IBuffer::LoadFromFile(const char* name, int32_t sourceOffset, int32_t rangeSize, int32_t destinationOffset) {
    if (name == nullptr || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0)
        return false;
    BufferFileAccess& files = GetBufferFileAccess();
    std::string bytes;
    if (!files.LoadFileFromSaveArea(name, &bytes) && !files.LoadFileFromBundle(name, &bytes)) return false;
    if (!bytes.empty())
        BufferCopyBytes(this, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                        sourceOffset, rangeSize, destinationOffset, true, type == buffer_wrap, false);
    return true;
}

void IBuffer::GetSurface(int32_t surface) {
    BufferGraphics& graphics = GetBufferGraphics();
    if (!graphics.SurfaceExists(surface)) return;
    const int32_t width = graphics.SurfaceGetWidth(surface);
    const int32_t height = graphics.SurfaceGetHeight(surface);
    if (width <= 0 || height <= 0 || int64_t{width} * height * 4 > BUFFER_MAX_SIZE) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!graphics.ReadTextureRegion(surface, pixels.data(), width, height)) return;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y) WriteData(BUFFER_U8, pixels.data() + row * static_cast<size_t>(y), width * 4);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset) {
    BufferGraphics& graphics = GetBufferGraphics();
    if (!graphics.SurfaceExists(surface)) return;
    const int32_t width = graphics.SurfaceGetWidth(surface);
    const int32_t height = graphics.SurfaceGetHeight(surface);
    if (width <= 0 || height <= 0 || offset < 0) return;
    if (int64_t{size} < int64_t{width} * height * 4 + offset) return;
    graphics.WriteTextureRegion(surface, data + offset, width, height);
}
