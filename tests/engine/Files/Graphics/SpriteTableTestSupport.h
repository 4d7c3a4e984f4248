#pragma once
// A sprite table made from a hand-written data-file image: one frame per
// sprite, with the mask box, collision kind and origin given.

#include "engine/Files/Graphics/Graphics_Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct TestSprite {
    int32_t width, height;
    int32_t left, top, right, bottom; // the mask box, right and bottom inclusive
    int32_t collision;                // 0 box, 1 precise, 2 rotated box
    int32_t xorigin, yorigin;
    int32_t frames = 1;
};

// Sprite i of the list gets index i; the image must outlive the table.
inline std::string load_test_sprites(const std::vector<TestSprite>& sprites)
{
    std::string image(8, '\0');
    auto u32 = [&](uint32_t v) { image.append(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t entry = uint32_t(image.size());
    const int16_t e[12] = { 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0 };
    image.append(reinterpret_cast<const char*>(e), sizeof e);
    std::vector<uint32_t> records;
    for (const TestSprite& s : sprites) {
        records.push_back(uint32_t(image.size()));
        u32(0); // no name
        for (int32_t v : { s.width, s.height, s.left, s.right, s.bottom, s.top, 1, 0, 1, 0, s.collision, s.xorigin,
                 s.yorigin, s.frames })
            u32(uint32_t(v));
        for (int32_t f = 0; f < s.frames; ++f)
            u32(entry);
        u32(0); // no packed masks
    }
    EXPECT_EQ(LoadSpriteTable(image, records, false), int32_t(sprites.size()));
    return image;
}
