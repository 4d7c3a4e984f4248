#include "engine/Files/Graphics/Graphics_Bitmap32.h"

#include "engine/Files/Graphics/Graphics_Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t ALPHA_MASK = 0xFF000000u;
constexpr uint32_t COLOUR_MASK = 0x00FFFFFFu;
constexpr int32_t SMOOTH_STEP = 32;

uint32_t alpha_of(uint32_t p) { return p >> 24; }

}

// [SECTION] Construction

bool CBitmap32::allocate(int32_t width, int32_t height)
{
    release();
    if (!ImageSizeAllowed(width, height))
        return false;
    m_pixels = static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (!m_pixels)
        return false;
    m_valid = true;
    m_width = width;
    m_height = height;
    m_size = width * height * 4;
    return true;
}

void CBitmap32::release()
{
    std::free(m_pixels);
    m_pixels = nullptr;
    m_valid = false;
    m_size = 0;
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour)
{
    if (!allocate(std::max(width, 1), std::max(height, 1)))
        return;
    // BGR in, bytes B, G, R, A out: the value 0xAARRGGBB.
    const uint32_t value = ALPHA_MASK | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::fill(m_pixels, m_pixels + size_t(m_width) * size_t(m_height), value);
}

CBitmap32::CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha)
{
    const IBitmap* source = bitmap;
    std::unique_ptr<TBitmap> copy;
    // Another format may still be a 32-bit block underneath: its own header decides.
    if (!keepAlpha && bitmap && bitmap->GetFormat() != BITMAP_FORMAT_24 && bitmap->GetFormat() != BITMAP_FORMAT_32) {
        copy = NewTBitmap();
        copy->CopyFrom(*bitmap);
        source = copy.get();
    }
    convert(source, keepAlpha);
    background_steps(removeBackground, smoothEdges);
}

CBitmap32 CBitmap32::FromOpaque(const IBitmap* bitmap, bool removeBackground, bool smoothEdges)
{
    CBitmap32 out;
    out.convert(bitmap, false);
    out.background_steps(removeBackground, smoothEdges);
    return out;
}

CBitmap32 CBitmap32::FromKeepingAlpha(const IBitmap* bitmap, bool removeBackground, bool smoothEdges)
{
    CBitmap32 out;
    out.convert(bitmap, true);
    out.background_steps(removeBackground, smoothEdges);
    return out;
}

void CBitmap32::convert(const IBitmap* bitmap, bool keepAlpha)
{
    if (!bitmap)
        return;
    const int32_t format = bitmap->GetFormat();
    if (format != BITMAP_FORMAT_32 && (keepAlpha || format != BITMAP_FORMAT_24))
        return;
    if (!allocate(bitmap->GetWidth(), bitmap->GetHeight()))
        return;
    auto* src = const_cast<IBitmap*>(bitmap);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    const int bytes = format == BITMAP_FORMAT_32 ? 4 : 3;
    if (!src->GetScanline(0, &row, &stride) || stride < m_width * bytes) {
        release();
        return;
    }
    for (int32_t y = 0; y < m_height; ++y, row += stride) {
        auto* out = reinterpret_cast<uint8_t*>(m_pixels + size_t(y) * size_t(m_width));
        if (keepAlpha) {
            std::memcpy(out, row, size_t(m_width) * 4);
            continue;
        }
        for (int32_t x = 0; x < m_width; ++x) {
            out[x * 4] = row[x * bytes];
            out[x * 4 + 1] = row[x * bytes + 1];
            out[x * 4 + 2] = row[x * bytes + 2];
            out[x * 4 + 3] = 255;
        }
    }
    src->ReleaseScanline();
}

void CBitmap32::background_steps(bool removeBackground, bool smoothEdges)
{
    if (!removeBackground || !m_valid || m_width == 0 || m_height == 0)
        return;
    const int32_t w = m_width, h = m_height;
    uint32_t* px = m_pixels;
    const uint32_t key = px[size_t(h - 1) * size_t(w)] & COLOUR_MASK;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        if ((px[i] & COLOUR_MASK) == key)
            px[i] &= COLOUR_MASK;
    // Transparent pixels take a visible neighbour's colour, so filtering at
    // the edges never blends in the key colour.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = px[size_t(y) * size_t(w) + size_t(x)];
            if (alpha_of(p) != 0)
                continue;
            const int32_t nx[] = { x - 1, x + 1, x, x };
            const int32_t ny[] = { y, y, y - 1, y + 1 };
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h)
                    continue;
                const uint32_t n = px[size_t(ny[k]) * size_t(w) + size_t(nx[k])];
                if (alpha_of(n) != 0) {
                    p = n & COLOUR_MASK;
                    break;
                }
            }
        }
    if (!smoothEdges)
        return;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (alpha_of(px[size_t(y) * size_t(w) + size_t(x)]) != 0)
                continue;
            for (int32_t j = std::max(y - 1, 0); j <= std::min(y + 1, h - 1); ++j)
                for (int32_t i = std::max(x - 1, 0); i <= std::min(x + 1, w - 1); ++i) {
                    uint32_t& n = px[size_t(j) * size_t(w) + size_t(i)];
                    if (alpha_of(n) >= uint32_t(SMOOTH_STEP))
                        n -= uint32_t(SMOOTH_STEP) << 24;
                }
        }
}

CBitmap32::CBitmap32(const CBitmap32& other)
{
    Assign(other);
}

CBitmap32::CBitmap32(CBitmap32&& other) noexcept
    : m_valid(other.m_valid), m_width(other.m_width), m_height(other.m_height), m_size(other.m_size),
      m_pixels(other.m_pixels)
{
    other.m_pixels = nullptr;
    other.m_valid = false;
    other.m_size = 0;
}

CBitmap32::CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!source.m_valid || x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > source.m_width ||
        int64_t(y) + height > source.m_height || !allocate(width, height))
        return;
    for (int32_t i = 0; i < height; ++i)
        std::memcpy(m_pixels + size_t(i) * size_t(width),
                    source.m_pixels + size_t(y + i) * size_t(source.m_width) + size_t(x), size_t(width) * 4);
}

CBitmap32::~CBitmap32()
{
    release();
}

void CBitmap32::Assign(const CBitmap32& other)
{
    if (&other == this)
        return;
    release();
    m_width = other.m_width;
    m_height = other.m_height;
    if (other.m_valid && allocate(other.m_width, other.m_height))
        std::memcpy(m_pixels, other.m_pixels, size_t(m_size));
}

// [SECTION] Queries and conversions

BitmapBounds CBitmap32::GetBounds() const
{
    BitmapBounds b;
    if (!m_valid || m_width == 0 || m_height == 0)
        return b;
    int32_t left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x)
            if (alpha_of(m_pixels[size_t(y) * size_t(m_width) + size_t(x)]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return { float(left), float(top), float(right), float(bottom) };
}

std::unique_ptr<TBitmap> CBitmap32::ToTBitmap() const
{
    if (!m_valid)
        return nullptr;
    auto t = NewTBitmap();
    t->SetFormat(BITMAP_FORMAT_32);
    t->SetWidth(m_width);
    t->SetHeight(m_height);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!t->GetScanline(0, &row, &stride))
        return nullptr;
    for (int32_t y = 0; y < m_height; ++y, row += stride)
        std::memcpy(row, m_pixels + size_t(y) * size_t(m_width), size_t(m_width) * 4);
    t->ReleaseScanline();
    return t;
}

void CBitmap32::ApplyAlphaMask(const CBitmap32* mask)
{
    if (!m_valid || !mask || !mask->m_valid)
        return;
    const int32_t w = std::min(m_width, mask->m_width), h = std::min(m_height, mask->m_height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
            const uint32_t m = mask->m_pixels[size_t(y) * size_t(mask->m_width) + size_t(x)];
            const uint32_t level = ((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3;
            p = (p & COLOUR_MASK) | std::min(alpha_of(p), level) << 24;
        }
}

void ResizeBitmap32(CBitmap32& bitmap, int32_t width, int32_t height)
{
    if (!bitmap.m_valid || (bitmap.m_width == width && bitmap.m_height == height) || !ImageSizeAllowed(width, height))
        return;
    auto* out = static_cast<uint32_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (!out)
        return;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j)
            out[size_t(i) * size_t(width) + size_t(j)] =
                bitmap.m_pixels[size_t(int64_t(i) * bitmap.m_height / height) * size_t(bitmap.m_width) +
                                size_t(int64_t(j) * bitmap.m_width / width)];
    std::free(bitmap.m_pixels);
    bitmap.m_pixels = out;
    bitmap.m_width = width;
    bitmap.m_height = height;
    bitmap.m_size = width * height * 4;
}
