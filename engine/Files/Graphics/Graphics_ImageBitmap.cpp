#include "engine/Files/Graphics/Graphics_ImageBitmap.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t get_u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t get_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void put_u32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void put_u16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void write_header(uint8_t* block, int32_t width, int32_t height)
{
    put_u32(block + 8, BITMAP_PIXEL_OFFSET);
    put_u32(block + 12, 40);
    put_u32(block + 16, uint32_t(width));
    put_u32(block + 20, uint32_t(height));
    put_u16(block + 24, 1);
    put_u16(block + 26, 32);
    put_u32(block + 28, 0);
}

int32_t stride_for(int32_t format, int32_t width)
{
    switch (format) {
    case 1: return width / 8;
    case 2: return width / 2;
    case 3: return width;
    case 4:
    case 5: return width * 2;
    case 6: return width * 3;
    default: return width * 4;
    }
}

int32_t format_for_bits(int32_t bits)
{
    switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
    }
}

// A block whose header promises more pixels than it holds is refused, so no
// later scanline reads past it.
bool block_fits(const uint8_t* block, int32_t size, int32_t format)
{
    if (!block || size < BITMAP_PIXEL_OFFSET)
        return false;
    const int64_t offset = get_u32(block + 8);
    const int64_t w = int32_t(get_u32(block + 16)), h = int32_t(get_u32(block + 20));
    if (w < 0 || h < 0 || offset < BITMAP_PIXEL_OFFSET)
        return false;
    return offset + int64_t(stride_for(format, int32_t(w))) * h <= size;
}

}

TBitmap::~TBitmap()
{
    std::free(m_block);
}

void TBitmap::update_stride()
{
    m_stride = stride_for(m_format, m_width);
}

void TBitmap::drop_block()
{
    std::free(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
}

void TBitmap::SetWidth(int32_t width)
{
    ++m_changes;
    m_width = width;
    update_stride();
}

void TBitmap::SetHeight(int32_t height)
{
    ++m_changes;
    m_height = height;
    update_stride();
}

void TBitmap::SetFormat(int32_t format)
{
    ++m_changes;
    m_format = format;
    update_stride();
}

uint8_t* TBitmap::GetScanline(int32_t row, uint8_t** rowPointer, int32_t* stride)
{
    if (!m_block) {
        const int64_t bytes = int64_t(m_stride) * m_height + BITMAP_PIXEL_OFFSET;
        if (m_stride < 0 || m_height < 0 || bytes > INT32_MAX)
            return nullptr;
        m_block = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
        if (!m_block)
            return nullptr;
        m_blockSize = int32_t(bytes);
        put_u32(m_block + 8, BITMAP_PIXEL_OFFSET);
        m_pixels = m_block + BITMAP_PIXEL_OFFSET;
    }
    if (stride)
        *stride = m_stride;
    if (rowPointer)
        *rowPointer = m_pixels + int64_t(row) * m_stride;
    return m_pixels;
}

void TBitmap::CopyFrom(const IBitmap& other)
{
    drop_block();
    m_width = other.GetWidth();
    m_height = other.GetHeight();
    const auto* t = dynamic_cast<const TBitmap*>(&other);
    if (t && t->m_block && t->m_blockSize > 0) {
        const int32_t format = format_for_bits(get_u16(t->m_block + 26));
        if (block_fits(t->m_block, t->m_blockSize, format)) {
            m_block = static_cast<uint8_t*>(std::malloc(size_t(t->m_blockSize)));
            if (m_block) {
                std::memcpy(m_block, t->m_block, size_t(t->m_blockSize));
                m_blockSize = t->m_blockSize;
                m_pixels = m_block + get_u32(m_block + 8);
                m_width = int32_t(get_u32(m_block + 16));
                m_height = int32_t(get_u32(m_block + 20));
                m_format = format;
            }
        }
    }
    update_stride();
    ++m_changes;
}

void TBitmap::FreePixels()
{
    drop_block();
    ++m_changes;
}

void TBitmap::Attach(uint8_t* block, int32_t size)
{
    drop_block();
    if (!block_fits(block, size, BITMAP_FORMAT_32)) {
        std::free(block);
        return;
    }
    m_block = block;
    m_blockSize = size;
    m_pixels = block + get_u32(block + 8);
    m_width = int32_t(get_u32(block + 16));
    m_height = int32_t(get_u32(block + 20));
    m_format = BITMAP_FORMAT_32;
    m_stride = m_width * 4;
}

std::unique_ptr<TBitmap> NewTBitmap()
{
    return std::make_unique<TBitmap>();
}

BitmapLoader::BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height)
{
    const size_t bytes = size_t(width) * size_t(height) * 4;
    m_block = static_cast<uint8_t*>(std::malloc(bytes + BITMAP_PIXEL_OFFSET));
    if (!m_block)
        return;
    std::memset(m_block, 0, BITMAP_PIXEL_OFFSET);
    write_header(m_block, width, height);
    if (pixels)
        std::memcpy(m_block + BITMAP_PIXEL_OFFSET, pixels, bytes);
}

BitmapLoader::~BitmapLoader()
{
    std::free(m_block);
}

std::unique_ptr<TBitmap> BitmapLoader::NewFrameBitmap(int32_t index) const
{
    if (index < 0 || index >= m_frames || !m_block)
        return nullptr;
    const size_t size = size_t(get_u32(m_block + 16)) * get_u32(m_block + 20) * 4 + BITMAP_PIXEL_OFFSET;
    auto* copy = static_cast<uint8_t*>(std::malloc(size));
    if (!copy)
        return nullptr;
    std::memcpy(copy, m_block, size);
    auto bitmap = NewTBitmap();
    bitmap->Attach(copy, int32_t(size));
    return bitmap;
}

std::unique_ptr<BitmapLoader> NewBitmapLoader(const uint8_t* pixels, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return nullptr;
    return std::make_unique<BitmapLoader>(pixels, width, height);
}
