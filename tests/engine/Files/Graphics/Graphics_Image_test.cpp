#include "ImageEncode.h"

#include "engine/Files/Graphics/Graphics_Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using image_encode::Bytes;

struct Decoded {
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels { nullptr, FreeDecodedPixels };
    int32_t width = -7;
    int32_t height = -7;
    uint32_t at(int32_t x, int32_t y) const
    {
        const uint8_t* p = pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

using Decoder = uint8_t* (*)(const uint8_t*, int32_t, int32_t*, int32_t*);

Decoded decode(Decoder fn, const Bytes& in)
{
    Decoded d;
    // An exact-size copy, so a read past the end meets the sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[in.size() + 1]);
    std::memcpy(copy.get(), in.data(), in.size());
    d.pixels.reset(fn(copy.get(), int32_t(in.size()), &d.width, &d.height));
    return d;
}

uint8_t* read_png_unscaled(const uint8_t* data, int32_t size, int32_t* w, int32_t* h)
{
    return ReadPNGImage(data, size, w, h, false);
}

Bytes rgba_rows(int32_t w, int32_t h)
{
    Bytes rows;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            rows.insert(rows.end(), { uint8_t(x * 40), uint8_t(y * 40), uint8_t(x + y), uint8_t(200 + x) });
    return rows;
}

struct ScaleGuard {
    ~ScaleGuard() { SetTextureGlobalScale(1); }
};

}

// [SECTION] PNG

TEST(ImagePng, ColourTypesBecomeRgba)
{
    const std::vector<png_color> palette = { { 10, 20, 30 }, { 40, 50, 60 } };
    struct Case {
        const char* name;
        image_encode::PngImage image;
        uint32_t first, last;
    };
    const Case cases[] = {
        { "rgba unchanged", { 2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, { 1, 2, 3, 4, 5, 6, 7, 8 } }, 0x01020304, 0x05060708 },
        { "rgb gets opaque alpha", { 2, 1, PNG_COLOR_TYPE_RGB, 8, {}, {}, { 1, 2, 3, 4, 5, 6 } }, 0x010203FF, 0x040506FF },
        { "grey spreads to rgb", { 2, 1, PNG_COLOR_TYPE_GRAY, 8, {}, {}, { 9, 250 } }, 0x090909FF, 0xFAFAFAFF },
        { "grey alpha", { 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {}, {}, { 9, 1, 250, 2 } }, 0x09090901, 0xFAFAFA02 },
        { "palette without tRNS is opaque", { 2, 1, PNG_COLOR_TYPE_PALETTE, 8, palette, {}, { 0, 1 } }, 0x0A141EFF, 0x28323CFF },
        { "palette keeps tRNS", { 2, 1, PNG_COLOR_TYPE_PALETTE, 8, palette, { 0, 128 }, { 0, 1 } }, 0x0A141E00, 0x28323C80 },
        { "one-bit grey", { 2, 1, PNG_COLOR_TYPE_GRAY, 1, {}, {}, { 0x40 } }, 0x000000FF, 0xFFFFFFFF },
        { "sixteen-bit rgba keeps the high bytes", { 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {}, {}, { 1, 9, 2, 9, 3, 9, 4, 9 } }, 0x01020304, 0x01020304 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(read_png_unscaled, image_encode::png(c.image));
        ASSERT_TRUE(d.pixels);
        EXPECT_EQ(d.width, c.image.width);
        EXPECT_EQ(d.at(0, 0), c.first);
        EXPECT_EQ(d.at(c.image.width - 1, 0), c.last);
    }
}

TEST(ImagePng, GlobalScaleHalvesWhileBothSidesAllow)
{
    ScaleGuard guard;
    const Bytes file = image_encode::png({ 5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, rgba_rows(5, 3) });
    struct Case {
        int32_t scale;
        bool apply;
        int32_t w, h;
    };
    const Case cases[] = { { 2, true, 2, 1 }, { 4, true, 2, 1 }, { 2, false, 5, 3 }, { 1, true, 5, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SetTextureGlobalScale(c.scale);
        Decoded d;
        d.pixels.reset(ReadPNGImage(file.data(), int32_t(file.size()), &d.width, &d.height, c.apply));
        ASSERT_TRUE(d.pixels);
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        if (c.w == 2) { // box of (2..3, 0..1): r (80+120)*2/4, g (0+40)*2/4, b (2+3+3+4)/4, a (202+203)*2/4
            EXPECT_EQ(d.at(1, 0), 0x641403CAu);
        }
    }
}

TEST(ImagePng, DamagedOrOversizedFailsWithSizeMinusOne)
{
    const Bytes good = image_encode::png({ 4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, rgba_rows(4, 4) });
    Bytes huge = good;
    image_encode::png_set_size(huge, IMAGE_MAX_SIDE + 1, 1);
    Bytes tooMany = good;
    image_encode::png_set_size(tooMany, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    Bytes badCrc = good;
    badCrc[30] ^= 1;
    struct Case {
        const char* name;
        Bytes in;
    };
    const Case cases[] = {
        { "not a PNG", { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0 } },
        { "signature only", Bytes(good.begin(), good.begin() + 8) },
        { "cut in the pixels", Bytes(good.begin(), good.begin() + long(good.size()) - 20) },
        { "bad header CRC", badCrc },
        { "side over the cap", huge },
        { "pixel count over the cap", tooMany },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(read_png_unscaled, c.in);
        EXPECT_FALSE(d.pixels);
        EXPECT_EQ(d.width, -1);
        EXPECT_EQ(d.height, -1);
    }
    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetPNGSize(good.data(), int32_t(good.size()), &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_FALSE(GetPNGSize(huge.data(), int32_t(huge.size()), &w, &h));
    EXPECT_EQ(w, -1);
}

TEST(ImageHalve, InPlaceAveragesBoxesAndDropsOddEdges)
{
    // 3 x 2: the third column is dropped.
    uint8_t px[] = { 0, 0, 0, 0, 3, 4, 5, 6, 99, 99, 99, 99, 1, 2, 3, 4, 255, 255, 255, 255, 99, 99, 99, 99 };
    HalveImage(1, 1, px, 3, 2, px);
    EXPECT_EQ(px[0], (0 + 3 + 1 + 255) / 4);
    EXPECT_EQ(px[1], (0 + 4 + 2 + 255) / 4);
    EXPECT_EQ(px[3], (0 + 6 + 4 + 255) / 4);
}

// [SECTION] QOI-style

TEST(ImageQoi, OpcodesWriteTheirPixels)
{
    struct Case {
        const char* name;
        uint16_t w, h;
        Bytes ops;
        std::vector<std::pair<int32_t, uint32_t>> want; // pixel index, RGBA
    };
    const Case cases[] = {
        { "run of one", 3, 1, { 0x40 }, { { 0, 0x000000FF }, { 1, 0 } } },
        { "long run of 33", 40, 1, { 0x60, 0x00 }, { { 32, 0x000000FF }, { 33, 0 } } },
        { "long run with both bytes", 300, 1, { 0x61, 0x02 }, { { 290, 0x000000FF }, { 291, 0 } } },
        { "run stops at the end of the image", 2, 1, { 0x7F, 0xFF }, { { 1, 0x000000FF } } },
        { "rgba literal", 1, 1, { 0xFF, 1, 2, 3, 4 }, { { 0, 0x01020304 } } },
        { "only green and alpha", 1, 1, { 0xF5, 7, 9 }, { { 0, 0x00070009 } } },
        { "small diff wraps", 2, 1, { 0xF8, 1, 0b10101100 }, { { 0, 0x010000FF }, { 1, 0xFFFF00FF } } },
        { "medium diff", 1, 1, { 0xC0 | 0x10, 0x78 }, { { 0, 0xF007F8FF } } },
        { "wide diff", 1, 1, { 0xE0 | 0x7, 0xFF, 0xFF }, { { 0, 0x0FFFFFFE } } },
        { "index recalls a remembered pixel", 3, 1, { 0xFF, 1, 2, 3, 4, 0xFF, 9, 9, 9, 9, (1 ^ 2 ^ 3 ^ 4) & 63 },
          { { 2, 0x01020304 } } },
        { "index of an empty slot", 1, 1, { 0x05 }, { { 0, 0x00000000 } } },
        { "stream ends early", 3, 1, { 0x40, 0xFF, 1 }, { { 0, 0x000000FF }, { 1, 0 }, { 2, 0 } } },
        { "two-byte op cut", 2, 1, { 0x40, 0x60 }, { { 0, 0x000000FF }, { 1, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(DecodeQOIImage, image_encode::qoi(c.w, c.h, c.ops));
        ASSERT_TRUE(d.pixels);
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        for (auto [i, rgba] : c.want)
            EXPECT_EQ(d.at(i % c.w, i / c.w), rgba) << "pixel " << i;
    }
}

TEST(ImageQoi, BzipWrappedDecodesLikePlainAndBadInputFails)
{
    const Bytes plain = image_encode::qoi(4, 2, { 0xFF, 10, 20, 30, 40, 0x42, 0x86, 0x60, 0x00 });
    const Decoded a = decode(DecodeQOIImage, plain);
    const Decoded b = decode(DecodeQOIImage, image_encode::qoi_bzip2(plain));
    ASSERT_TRUE(a.pixels && b.pixels);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(std::memcmp(a.pixels.get(), b.pixels.get(), 4 * 2 * 4), 0);

    Bytes lying = image_encode::qoi_bzip2(plain);
    lying[8] = lying[9] = lying[10] = 0xFF; // declares far more than an image of 4 x 2 needs
    Bytes corrupt = image_encode::qoi_bzip2(plain);
    corrupt[corrupt.size() / 2] ^= 0x55;
    Bytes wrongInner = plain;
    wrongInner[0] = 'x';
    struct Case {
        const char* name;
        Bytes in;
    };
    const Case cases[] = {
        { "short header", Bytes(plain.begin(), plain.begin() + 11) },
        { "unknown magic", wrongInner },
        { "zero width", image_encode::qoi(0, 5, { 0x40 }) },
        { "over the cap", image_encode::qoi(IMAGE_MAX_SIDE, IMAGE_MAX_SIDE, { 0x40 }) },
        { "bzip2 size over what the image needs", lying },
        { "corrupt bzip2 stream", corrupt },
        { "bzip2 holding something else", image_encode::qoi_bzip2(wrongInner) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(DecodeQOIImage, c.in).pixels);
    }
}

// [SECTION] GIF

TEST(ImageGif, PaletteTransparencyAndInterlace)
{
    const std::vector<GifColorType> colours = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 10, 11, 12 } };
    Bytes tall(10);
    for (size_t i = 0; i < tall.size(); ++i)
        tall[i] = uint8_t(i % 4);
    struct Case {
        const char* name;
        image_encode::GifImage image;
        std::vector<std::pair<int32_t, uint32_t>> want;
    };
    const Case cases[] = {
        { "global map", { 2, 1, 2, 1, colours, false, -1, false, { 0, 3 } }, { { 0, 0x010203FF }, { 1, 0x0A0B0CFF } } },
        { "local map only", { 2, 1, 2, 1, colours, true, -1, false, { 1, 2 } }, { { 0, 0x040506FF }, { 1, 0x070809FF } } },
        { "transparent index gets alpha 0", { 3, 1, 3, 1, colours, false, 2, false, { 2, 1, 2 } },
          { { 0, 0x07080900 }, { 1, 0x040506FF }, { 2, 0x07080900 } } },
        { "interlaced rows land in order", { 1, 10, 1, 10, colours, false, -1, true, tall },
          { { 0, 0x010203FF }, { 5, 0x040506FF }, { 7, 0x0A0B0CFF }, { 9, 0x040506FF } } },
        { "image smaller than the screen fills from the start", { 3, 2, 2, 1, colours, false, -1, false, { 3, 3 } },
          { { 1, 0x0A0B0CFF }, { 2, 0 }, { 5, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(ReadGIF, image_encode::gif(c.image));
        ASSERT_TRUE(d.pixels);
        EXPECT_EQ(d.width, c.image.screenWidth);
        EXPECT_EQ(d.height, c.image.screenHeight);
        for (auto [i, rgba] : c.want)
            EXPECT_EQ(d.at(i % d.width, i / d.width), rgba) << "pixel " << i;
    }
}

TEST(ImageGif, DamagedOrOversizedFails)
{
    const std::vector<GifColorType> colours = { { 1, 2, 3 }, { 4, 5, 6 } };
    const Bytes good = image_encode::gif({ 8, 8, 8, 8, colours, false, -1, false, Bytes(64, 1) });
    Bytes hugeScreen = good;
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = 0xFF;
    Bytes hugeImage = image_encode::gif({ 1, 1, 1, 1, colours, false, -1, false, { 1 } });
    // Image descriptor after header (13) and the 2-entry map (6): ',' x y w h.
    ASSERT_EQ(hugeImage[19], ',');
    hugeImage[24] = hugeImage[25] = hugeImage[26] = hugeImage[27] = 0xFF;
    struct Case {
        const char* name;
        Bytes in;
    };
    const Case cases[] = {
        { "not a GIF", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 } },
        { "header only", Bytes(good.begin(), good.begin() + 13) },
        { "cut in the raster", Bytes(good.begin(), good.begin() + long(good.size()) - 6) },
        { "screen over the cap", hugeScreen },
        { "image over the cap", hugeImage },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(ReadGIF, c.in).pixels);
    }
}

// [SECTION] JPEG

TEST(ImageJpeg, GreyAndColourDecode)
{
    const Decoded grey = decode(ReadJPEG, image_encode::jpeg(8, 8, 1, Bytes(64, 77)));
    ASSERT_TRUE(grey.pixels);
    EXPECT_EQ(grey.width, 8);
    EXPECT_EQ(grey.height, 8);
    for (int32_t i = 0; i < 64; ++i) {
        const uint8_t* p = grey.pixels.get() + i * 4;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_NEAR(p[0], 77, 2);
        EXPECT_EQ(p[3], 255);
    }
    Bytes red;
    for (int i = 0; i < 16 * 8; ++i)
        red.insert(red.end(), { 250, 10, 10 });
    const Decoded colour = decode(ReadJPEG, image_encode::jpeg(16, 8, 3, red));
    ASSERT_TRUE(colour.pixels);
    EXPECT_EQ(colour.width, 16);
    const uint8_t* p = colour.pixels.get() + (3 * 16 + 5) * 4;
    EXPECT_NEAR(p[0], 250, 8);
    EXPECT_NEAR(p[1], 10, 8);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageJpeg, DamagedInputGivesNoneNeverAnError)
{
    Bytes noise(32 * 32 * 3);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 7919 >> 3);
    const Bytes good = image_encode::jpeg(32, 32, 3, noise);
    size_t sof = 2;
    while (sof + 1 < good.size() && !(good[sof] == 0xFF && good[sof + 1] == 0xC0))
        ++sof;
    ASSERT_LT(sof + 9, good.size());
    Bytes huge = good; // height, width follow the marker, length and precision
    huge[sof + 5] = huge[sof + 7] = 0x7F; // 32767 x 32767: within the format, over our cap
    huge[sof + 6] = huge[sof + 8] = 0xFF;
    Bytes zeroWidth = good;
    zeroWidth[sof + 7] = zeroWidth[sof + 8] = 0;
    struct Case {
        const char* name;
        Bytes in;
        bool decodes;
    };
    const Case cases[] = {
        { "not a JPEG", { 'n', 'o', 'p', 'e', 0, 0, 0, 0 }, false },
        { "start marker only", { 0xFF, 0xD8 }, false },
        { "cut before the frame", Bytes(good.begin(), good.begin() + long(sof)), false },
        { "oversized frame", huge, false },
        { "zero width", zeroWidth, false },
        // Past the end the decoder meets an end marker and keeps what it has.
        { "cut in the scan", Bytes(good.begin(), good.begin() + long(good.size()) - 40), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(decode(ReadJPEG, c.in).pixels), c.decodes);
    }
}
