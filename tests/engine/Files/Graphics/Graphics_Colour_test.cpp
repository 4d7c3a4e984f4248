#include "engine/Files/Graphics/Graphics_Colour.h"
#include "engine/Files/Graphics/Graphics_View.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ColourPacking, AlphaBlendAndWord)
{
    struct AlphaCase {
        float in;
        int32_t want;
    };
    for (const AlphaCase& c : { AlphaCase { 0.5f, 127 }, { 1.5f, 255 }, { -1.0f, 0 }, { 1.0f, 255 } }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AlphaToByte(c.in), c.want);
    }
    struct BlendCase {
        const char* name;
        uint32_t a, b;
        float t;
        uint32_t want;
    };
    constexpr BlendCase BLENDS[] = {
        { "tie rounds to even", 0x000000, 0x0000FF, 0.5f, 0x000080 },
        { "black to white", 0x000000, 0xFFFFFF, 0.5f, 0x808080 },
        { "t 0 keeps a", 0x123456, 0xABCDEF, 0.0f, 0x123456 },
        { "t 1 gives b", 0x123456, 0xABCDEF, 1.0f, 0xABCDEF },
        { "alpha byte dropped", 0xFF000000, 0xFF000000, 0.5f, 0x000000 },
    };
    for (const BlendCase& c : BLENDS) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlendColours(c.a, c.b, c.t), c.want);
    }
    EXPECT_EQ(ColourWithAlpha(0x7F123456u, 0x40), 0x40123456u);
}

TEST(ColourPacking, MergeInDoublePrecisionWithoutClamping)
{
    struct Case {
        const char* name;
        uint32_t a, b;
        double amount;
        uint32_t want;
    };
    constexpr Case CASES[] = {
        { "127.5 rounds to even", 0x000000, 0xFFFFFF, 0.5, 0x808080 },
        // 96 x 0.1 + 1 x 0.9 is just above 10.5 in double precision (in single, 10.5).
        { "double precision", 0x000001, 0x000060, 0.1, 0x00000B },
        { "amount 2 wraps each channel", 0x000000, 0xFFFFFF, 2.0, 0xFEFEFE },
        { "negative amount", 0x0000FF, 0x000000, -1.0, 0x0000FE },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeColour(c.a, c.b, c.amount), c.want);
    }
}

TEST(ColourPacking, HueSaturationValue)
{
    struct ToHsv {
        const char* name;
        uint32_t colour;
        float hue, saturation, value;
    };
    constexpr ToHsv TO[] = {
        { "yellow", 0x00FFFF, 42.5f, 255.0f, 255.0f },
        { "magenta", 0xFF00FF, 212.5f, 255.0f, 255.0f },
        { "grey", 0x646464, 0.0f, 0.0f, 100.0f },
        { "black", 0x000000, 0.0f, 0.0f, 0.0f },
    };
    for (const ToHsv& c : TO) {
        SCOPED_TRACE(c.name);
        const HSVColour hsv = RGBToHSV(c.colour);
        EXPECT_FLOAT_EQ(hsv.hue, c.hue);
        EXPECT_FLOAT_EQ(hsv.saturation, c.saturation);
        EXPECT_FLOAT_EQ(hsv.value, c.value);
    }
    struct FromHsv {
        const char* name;
        float h, s, v;
        uint32_t want;
    };
    constexpr FromHsv FROM[] = {
        { "white", 0, 0, 255, 0xFFFFFF },
        { "hue 255 wraps to red", 255, 255, 255, 0x0000FF },
        { "clamped to a grey", 300, -5, 100, 0x646464 },
        { "green", 85, 255, 255, 0x00FF00 },
    };
    for (const FromHsv& c : FROM) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HSVToRGB(c.h, c.s, c.v), c.want);
    }
}

TEST(DrawingSpace, ViewCullRectangle)
{
    struct Case {
        const char* name;
        float angle;
        CullRectangle want;
    };
    constexpr Case CASES[] = {
        { "no angle", 0.0f, { -0.999f, -0.999f, 640.999f, 480.999f } },
        { "quarter turn swaps extents", 90.0f, { 80.0f, -80.0f, 560.0f, 560.0f } },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const CullRectangle r = ComputeViewCullRect(0, 0, 640, 480, c.angle);
        EXPECT_NEAR(r.left, c.want.left, 0.001f);
        EXPECT_NEAR(r.top, c.want.top, 0.001f);
        EXPECT_NEAR(r.right, c.want.right, 0.001f);
        EXPECT_NEAR(r.bottom, c.want.bottom, 0.001f);
    }
}

TEST(DrawingSpace, InvertMatrix)
{
    float m[16] = { 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1 };
    ASSERT_TRUE(InvertMatrix4(m));
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    EXPECT_FLOAT_EQ(m[5], 0.25f);
    EXPECT_FLOAT_EQ(m[12], -5.0f);
    EXPECT_FLOAT_EQ(m[13], -5.0f);
    float singular[16] = { 1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    EXPECT_FALSE(InvertMatrix4(singular));
    EXPECT_FLOAT_EQ(singular[1], 2.0f); // left as it was
}
