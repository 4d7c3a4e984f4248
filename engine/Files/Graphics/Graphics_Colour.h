#pragma once
// Colour packing: 24-bit colours with red in the low byte, colour words
// with an alpha byte on top, merging and the hue/saturation/value forms.

#include <cstdint>

// Alpha 0..1 (clamped) to a byte, truncated.
int32_t AlphaToByte(float alpha);
// Per channel a (1 - t) + b t, rounded to nearest even; t is not clamped.
uint32_t BlendColours(uint32_t a, uint32_t b, float t);
uint32_t ColourWithAlpha(uint32_t colour, uint32_t alphaByte);
uint32_t MergeColour(uint32_t a, uint32_t b, double amount);
uint32_t PackColourRGB(int32_t r, int32_t g, int32_t b);

struct HSVColour {
    float hue = 0.0f, saturation = 0.0f, value = 0.0f; // each 0..255
};
HSVColour RGBToHSV(uint32_t colour);
// Components clamped to 0..255 first; hue 255 stands for 360 degrees.
uint32_t HSVToRGB(float hue, float saturation, float value);
