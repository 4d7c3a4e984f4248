#pragma once
// The engine's CPU image of 32-bit pixels: run-time sprite frames, collision
// masks and bitmap backgrounds. The top byte of each pixel is the alpha; the
// low 24 bits are the colour, in the byte order of the source.

#include "engine/Files/Graphics/Graphics_ImageBitmap.h"

#include <cstdint>
#include <memory>
#include <utility>

struct BitmapBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    // Sides below 1 become 1; colour is BGR (red in the low byte), stored as
    // bytes B, G, R, 255.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    CBitmap32(const IBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha);
    CBitmap32(const CBitmap32& other);
    // The rectangle of source; empty unless it lies wholly inside.
    CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;

    // The two conversions of a platform bitmap, as the sprite code also calls them.
    static CBitmap32 FromOpaque(const IBitmap* bitmap, bool removeBackground, bool smoothEdges);
    static CBitmap32 FromKeepingAlpha(const IBitmap* bitmap, bool removeBackground, bool smoothEdges);

    void Assign(const CBitmap32& other);
    BitmapBounds GetBounds() const;
    std::unique_ptr<TBitmap> ToTBitmap() const;
    std::pair<int32_t, const uint32_t*> GetData() const { return { m_size, m_pixels }; }
    uint32_t* Pixels() { return m_pixels; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsValid() const { return m_valid; }
    void ApplyAlphaMask(const CBitmap32* mask);

    friend void ResizeBitmap32(CBitmap32& bitmap, int32_t width, int32_t height);

    CBitmap32(CBitmap32&& other) noexcept;

private:
    bool allocate(int32_t width, int32_t height);
    void release();
    void convert(const IBitmap* bitmap, bool keepAlpha);
    void background_steps(bool removeBackground, bool smoothEdges);

    bool m_valid = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_size = 0;
    uint32_t* m_pixels = nullptr;
};

// Nearest neighbour; nothing when not valid or already that size.
void ResizeBitmap32(CBitmap32& bitmap, int32_t width, int32_t height);
