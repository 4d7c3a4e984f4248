// Texture pages of a data file image become textures; its page entries are
// copied with their page replaced by the texture id and can be drawn from.
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

void put(std::vector<uint8_t>& b, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    b.insert(b.end(), p, p + n);
}

// "RAW " pixels: magic, width, height, format 0, then RGBA rows.
uint32_t raw_page(std::vector<uint8_t>& b, uint32_t rgba)
{
    const uint32_t at = uint32_t(b.size());
    const uint32_t header[4] = { 0x20574152u, 2, 2, 0 };
    put(b, header, sizeof header);
    for (int i = 0; i < 4; ++i)
        put(b, &rgba, 4);
    return at;
}

uint32_t entry(std::vector<uint8_t>& b, int16_t page)
{
    const uint32_t at = uint32_t(b.size());
    const int16_t fields[11] = { 0, 0, 2, 2, 0, 0, 2, 2, 2, 2, page };
    put(b, fields, sizeof fields);
    b.resize(b.size() + 2);
    return at;
}

}

TEST_F(GraphicsTest, DataFilePagesBecomeTexturesAndEntriesPointAtThem)
{
    ClearTextureTable();
    std::vector<uint8_t> image(16, 0);
    const uint32_t offsets[3] = { raw_page(image, 0xFF0000FFu), raw_page(image, 0xFF00FF00u), 0xFFFF0000u };
    const uint32_t sizes[3] = { 32, 32, 32 };
    const uint32_t flags[3] = { 0, 0, 0 };
    const uint32_t items[3] = { entry(image, 0), entry(image, 1), entry(image, 7) };
    EXPECT_EQ(LoadGameDataTextures(image.data(), int64_t(image.size()), flags, offsets, sizes, 3, items, 3), 3);
    EXPECT_TRUE(TextureExists(TextureOfPage(0)));
    EXPECT_TRUE(TextureExists(TextureOfPage(1)));
    EXPECT_EQ(TextureOfPage(2), -1); // its data lies outside the image
    ASSERT_EQ(TexturePageEntryCount(), 3);
    EXPECT_EQ(GetTexturePageEntry(1)->page, TextureOfPage(1));
    EXPECT_EQ(GetTexturePageEntry(2)->page, 7);
    EXPECT_NE(debug.text.find("what!!!!"), std::string::npos);
    // A script holds an entry as a reference; drawing with it samples its page.
    ResetDrawColourState(false);
    SetDrawColour(0xFFFFFF);
    PrimitiveBegin(PRIM_TRIANGLE_LIST, int64_t(reinterpret_cast<uintptr_t>(GetTexturePageEntry(1))));
    PrimitiveVertexTexture(0, 0, 0, 0);
    PrimitiveVertexTexture(16, 0, 1, 0);
    PrimitiveVertexTexture(0, 16, 0, 1);
    PrimitiveEnd();
    EXPECT_EQ(pixel(GetScreenTarget(), 2, 2), 0xFF00FF00u);
    ShutdownTextureTable();
    ClearTexturePageEntries();
}
