#include "engine/Files/Graphics/Graphics_Colour.h"

#include <algorithm>
#include <cmath>

int32_t AlphaToByte(float alpha)
{
    return int32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

uint32_t BlendColours(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF);
        const float cb = float((b >> shift) & 0xFF);
        // nearbyintf follows the default rounding mode: nearest, ties to even.
        const int32_t c = int32_t(std::nearbyintf(ca * (1.0f - t) + cb * t));
        out |= (uint32_t(c) & 0xFF) << shift;
    }
    return out;
}

uint32_t ColourWithAlpha(uint32_t colour, uint32_t alphaByte)
{
    return (alphaByte << 24) | (colour & 0xFFFFFF);
}

// In double precision, as scripts pass the amount; an amount outside 0..1
// is not clamped and each channel keeps its low 8 bits.
uint32_t MergeColour(uint32_t a, uint32_t b, double amount)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        const int64_t c = int64_t(std::nearbyint(cb * amount + ca * (1.0 - amount)));
        out |= (uint32_t(c) & 0xFF) << shift;
    }
    return out;
}

uint32_t PackColourRGB(int32_t r, int32_t g, int32_t b)
{
    return (uint32_t(b & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(r & 0xFF);
}

HSVColour RGBToHSV(uint32_t colour)
{
    const float r = float(colour & 0xFF) / 255.0f;
    const float g = float((colour >> 8) & 0xFF) / 255.0f;
    const float b = float((colour >> 16) & 0xFF) / 255.0f;
    const float hi = std::max({ r, g, b });
    const float lo = std::min({ r, g, b });
    const float delta = hi - lo;
    float hue = 0.0f, saturation = 0.0f;
    if (hi != 0.0f) {
        saturation = delta / hi;
        if (saturation != 0.0f) {
            if (r == hi)
                hue = 60.0f * (g - b) / delta;
            else if (g == hi)
                hue = 60.0f * (b - r) / delta + 120.0f;
            else
                hue = 60.0f * (r - g) / delta + 240.0f;
            if (hue < 0.0f)
                hue += 360.0f;
        }
    }
    HSVColour out;
    out.hue = std::clamp(hue * 255.0f / 360.0f, 0.0f, 255.0f);
    out.saturation = std::clamp(saturation * 255.0f, 0.0f, 255.0f);
    out.value = std::clamp(hi * 255.0f, 0.0f, 255.0f);
    return out;
}

uint32_t HSVToRGB(float hue, float saturation, float value)
{
    hue = std::clamp(hue, 0.0f, 255.0f);
    saturation = std::clamp(saturation, 0.0f, 255.0f);
    value = std::clamp(value, 0.0f, 255.0f);
    float h = hue * 360.0f / 255.0f;
    if (h == 360.0f)
        h = 0.0f;
    const float s = saturation / 255.0f;
    const float v = value / 255.0f;
    float rgb[3] = { v, v, v };
    if (s != 0.0f) {
        const int32_t i = int32_t(h / 60.0f);
        const float f = h / 60.0f - float(i);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - f * s);
        const float t = v * (1.0f - (1.0f - f) * s);
        const float table[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
        const int32_t row = (i >= 0 && i < 5) ? i : 5;
        rgb[0] = table[row][0];
        rgb[1] = table[row][1];
        rgb[2] = table[row][2];
    }
    uint32_t out = 0;
    for (int32_t c = 0; c < 3; ++c) {
        const int32_t byte = std::clamp(int32_t(rgb[c] * 255.0f + 0.5f), 0, 255);
        out |= uint32_t(byte) << (8 * c);
    }
    return out;
}
