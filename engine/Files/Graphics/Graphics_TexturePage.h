#pragma once
// A texture page entry: where an image lies on a texture page, 11 int16
// fields in the order of the game data.

#include <cstdint>

struct TexturePageEntry {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t cropWidth = 0;
    int16_t cropHeight = 0;
    int16_t originalWidth = 0;
    int16_t originalHeight = 0;
    int16_t texturePage = 0;
};
static_assert(sizeof(TexturePageEntry) == 22);
