#pragma once
// Platform bitmaps that carry decoded pixels to the 32-bit bitmaps: TBitmap
// holds one packed bitmap block (a BMP image without its two signature
// bytes), BitmapLoader one image strip that the sprite code cuts into frames.

#include <cstdint>
#include <memory>

// The packed block: pixel offset at 8, info header size at 12, width 16,
// height 20, planes 24, bits per pixel 26, compression 28; pixels from 52.
constexpr int32_t BITMAP_PIXEL_OFFSET = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetFormat(int32_t format) = 0;
    virtual int32_t GetFormat() const = 0;
    // Makes the block when there is none. Null only when it cannot be made.
    virtual uint8_t* GetScanline(int32_t row, uint8_t** rowPointer, int32_t* stride) = 0;
    virtual void ReleaseScanline() = 0;
    virtual void CopyFrom(const IBitmap& other) = 0;
    virtual void FreePixels() = 0;
    virtual void* GetHeader() const = 0;
    virtual void Attach(uint8_t* block, int32_t size) = 0;
};

// Format codes: 1 = 1 bit ... 6 = 24 bits, 7 = 32 bits per pixel.
constexpr int32_t BITMAP_FORMAT_24 = 6;
constexpr int32_t BITMAP_FORMAT_32 = 7;

class TBitmap final : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return m_width; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return m_height; }
    void SetFormat(int32_t format) override;
    int32_t GetFormat() const override { return m_format; }
    uint8_t* GetScanline(int32_t row, uint8_t** rowPointer, int32_t* stride) override;
    void ReleaseScanline() override {}
    void CopyFrom(const IBitmap& other) override;
    void FreePixels() override;
    void* GetHeader() const override { return m_header; }
    // Takes over a block from the bitmap allocator (std::malloc).
    void Attach(uint8_t* block, int32_t size) override;

    const uint8_t* Block() const { return m_block; }
    int32_t BlockSize() const { return m_blockSize; }
    int32_t Stride() const { return m_stride; }
    int32_t ChangeCount() const { return m_changes; }

private:
    void update_stride();
    void drop_block();

    uint8_t* m_block = nullptr;
    void* m_header = nullptr;
    uint8_t* m_pixels = nullptr;
    int32_t m_blockSize = 0;
    int32_t m_format = BITMAP_FORMAT_32;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_changes = -1;
};

std::unique_ptr<TBitmap> NewTBitmap();

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool HasFrames() const = 0;
    virtual int32_t FrameCount() const = 0;
    virtual std::unique_ptr<TBitmap> NewFrameBitmap(int32_t index) const = 0;
};

class BitmapLoader final : public IBitmapLoader {
public:
    BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    // One strip: the sprite code cuts it into frames itself.
    bool HasFrames() const override { return false; }
    int32_t FrameCount() const override { return m_frames; }
    std::unique_ptr<TBitmap> NewFrameBitmap(int32_t index) const override;

private:
    uint8_t* m_block = nullptr;
    int32_t m_frames = 1;
};

// A loader with one frame holding a copy of width x height RGBA pixels.
std::unique_ptr<BitmapLoader> NewBitmapLoader(const uint8_t* pixels, int32_t width, int32_t height);
