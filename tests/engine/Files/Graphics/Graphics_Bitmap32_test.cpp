#include "engine/Files/Graphics/Graphics_Bitmap32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A format-7 TBitmap of the given 0xAABBGGRR-as-bytes pixels (R first in memory).
std::unique_ptr<TBitmap> rgba_bitmap(int32_t w, int32_t h, const std::vector<uint32_t>& px)
{
    auto loader = NewBitmapLoader(reinterpret_cast<const uint8_t*>(px.data()), w, h);
    return loader->NewFrameBitmap(0);
}

uint32_t alpha(const CBitmap32& b, int32_t x, int32_t y)
{
    return b.GetData().second[y * b.GetWidth() + x] >> 24;
}

uint32_t colour(const CBitmap32& b, int32_t x, int32_t y)
{
    return b.GetData().second[y * b.GetWidth() + x] & 0xFFFFFF;
}

}

TEST(Bitmap32, FromColourStoresBgrWithOpaqueAlpha)
{
    const CBitmap32 b(0, 0, 0x00332211); // red 0x11, green 0x22, blue 0x33
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.GetHeight(), 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(b.GetData().second);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST(Bitmap32, ConversionsAndBackgroundSteps)
{
    const uint32_t A = 0x80102030, B = 0x40405060;
    struct Case {
        const char* name;
        std::vector<uint32_t> px;
        int32_t w;
        bool remove, smooth, keepAlpha;
        std::vector<uint32_t> alphas;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        { "opaque conversion drops the source alpha", { A, B }, 2, false, false, false, { 255, 255 }, { A & 0xFFFFFF, B & 0xFFFFFF } },
        { "keeping alpha", { A, B }, 2, false, false, true, { 0x80, 0x40 }, { A & 0xFFFFFF, B & 0xFFFFFF } },
        { "smoothing alone changes nothing", { A, B, A }, 3, false, true, false, { 255, 255, 255 }, {} },
        { "key colour also inside, bled from neighbours", { A, B, B, A }, 2, true, false, false, { 255, 0, 0, 255 },
          { A & 0xFFFFFF, A & 0xFFFFFF, A & 0xFFFFFF, A & 0xFFFFFF } },
        { "edges softened", { A, B, A }, 3, true, true, false, { 0, 191, 0 },
          { B & 0xFFFFFF, B & 0xFFFFFF, B & 0xFFFFFF } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t h = int32_t(c.px.size()) / c.w;
        const auto src = rgba_bitmap(c.w, h, c.px);
        const CBitmap32 b(src.get(), c.remove, c.smooth, c.keepAlpha);
        ASSERT_TRUE(b.IsValid());
        for (size_t i = 0; i < c.alphas.size(); ++i)
            EXPECT_EQ(alpha(b, int32_t(i) % c.w, int32_t(i) / c.w), c.alphas[i]) << i;
        for (size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(colour(b, int32_t(i) % c.w, int32_t(i) / c.w), c.colours[i]) << i;
    }
}

TEST(Bitmap32, TwentyFourBitAndUnsupportedSources)
{
    auto t = NewTBitmap();
    t->SetFormat(BITMAP_FORMAT_24);
    t->SetWidth(2);
    t->SetHeight(1);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    ASSERT_TRUE(t->GetScanline(0, &row, &stride));
    EXPECT_EQ(stride, 6);
    const uint8_t bytes[] = { 1, 2, 3, 4, 5, 6 };
    std::memcpy(row, bytes, 6);
    const CBitmap32 b(t.get(), false, false, false);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetData().second[1], 0xFF060504u);
    EXPECT_FALSE(CBitmap32(t.get(), false, false, true).IsValid()); // alpha kept only from 32 bits
    EXPECT_FALSE(CBitmap32(nullptr, false, false, false).IsValid());

    // A block whose header says 32 bits converts whatever the format field says.
    auto odd = rgba_bitmap(1, 1, { 0x11223344 });
    odd->SetFormat(3);
    const CBitmap32 fromHeader(odd.get(), false, false, false);
    ASSERT_TRUE(fromHeader.IsValid());
    EXPECT_EQ(fromHeader.GetData().second[0], 0xFF223344u);
}

TEST(Bitmap32, RectanglesBoundsMasksAndResize)
{
    std::vector<uint32_t> px(16);
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = 0xFF000000u | i;
    const auto src = rgba_bitmap(4, 4, px);
    const CBitmap32 whole(src.get(), false, false, true);

    const CBitmap32 part(whole, 1, 2, 3, 2);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(part.GetData().second[0] & 0xFF, 9u);
    EXPECT_EQ(part.GetData().second[5] & 0xFF, 15u);
    EXPECT_FALSE(CBitmap32(whole, 2, 0, 3, 1).IsValid()); // one pixel past the right edge
    EXPECT_FALSE(CBitmap32(whole, -1, 0, 1, 1).IsValid());

    CBitmap32 clear(10, 8, 0);
    for (size_t i = 0; i < 80; ++i)
        clear.Pixels()[i] &= 0xFFFFFF;
    const BitmapBounds none = clear.GetBounds();
    EXPECT_EQ(none.left, 9);
    EXPECT_EQ(none.top, 7);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);
    clear.Pixels()[2 * 10 + 3] |= 0x01000000;
    clear.Pixels()[5 * 10 + 6] |= 0x01000000;
    const BitmapBounds some = clear.GetBounds();
    EXPECT_EQ(some.left, 3);
    EXPECT_EQ(some.top, 2);
    EXPECT_EQ(some.right, 6);
    EXPECT_EQ(some.bottom, 5);

    CBitmap32 masked(2, 1, 0);
    CBitmap32 mask(1, 1, 0x00306090); // bytes 0x90, 0x60, 0x30: average 0x60
    masked.ApplyAlphaMask(&mask);
    EXPECT_EQ(masked.GetData().second[0] >> 24, 0x60u);
    EXPECT_EQ(masked.GetData().second[1] >> 24, 0xFFu); // outside the mask

    CBitmap32 small(whole);
    ResizeBitmap32(small, 2, 2);
    ASSERT_EQ(small.GetWidth(), 2);
    const uint32_t want[] = { 0, 2, 8, 10 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(small.GetData().second[i] & 0xFF, want[i]) << i;
    EXPECT_EQ(small.GetData().first, 16);

    const auto back = whole.ToTBitmap();
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back->GetScanline(0, nullptr, nullptr), px.data(), 64), 0);
}

TEST(BitmapLoader, OneFrameCopiedOut)
{
    const std::vector<uint32_t> px = { 1, 2, 3, 4, 5, 6 };
    const auto loader = NewBitmapLoader(reinterpret_cast<const uint8_t*>(px.data()), 3, 2);
    EXPECT_FALSE(loader->HasFrames());
    EXPECT_EQ(loader->FrameCount(), 1);
    EXPECT_EQ(loader->NewFrameBitmap(1), nullptr);
    const auto frame = loader->NewFrameBitmap(0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 3);
    EXPECT_EQ(frame->GetHeight(), 2);
    EXPECT_EQ(frame->GetFormat(), BITMAP_FORMAT_32);
    EXPECT_EQ(frame->Stride(), 12);
    EXPECT_EQ(frame->BlockSize(), 3 * 2 * 4 + 52);
    EXPECT_EQ(std::memcmp(frame->GetScanline(0, nullptr, nullptr), px.data(), 24), 0);

    TBitmap copy;
    copy.CopyFrom(*frame);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.ChangeCount(), 0);
    EXPECT_EQ(copy.Block()[26], 32);

    // A block promising more pixels than it holds is refused.
    auto* lying = static_cast<uint8_t*>(std::malloc(60));
    std::memcpy(lying, frame->Block(), 52);
    TBitmap t;
    t.Attach(lying, 60);
    EXPECT_EQ(t.Block(), nullptr);
}
