// Texture groups and embedded images read from a data file image built
// here, including damaged and newer chunks.
#include "engine/Files/Graphics/Graphics_Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16, 0);
    uint32_t here() const { return uint32_t(bytes.size()); }
    uint32_t u32(uint32_t v)
    {
        const uint32_t at = here();
        bytes.resize(bytes.size() + 4);
        std::memcpy(bytes.data() + at, &v, 4);
        return at;
    }
    void set(uint32_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    uint32_t text(const char* t)
    {
        const uint32_t at = here();
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        while (bytes.size() % 4)
            bytes.push_back(0);
        return at;
    }
    uint32_t list(std::initializer_list<int32_t> values)
    {
        const uint32_t at = u32(uint32_t(values.size()));
        for (int32_t v : values)
            u32(uint32_t(v));
        return at;
    }
};

// Two groups: "Default" with pages 0 and 1, "UI" with page 1 and a value
// that names no page.
Image groups_image(uint32_t version, uint32_t* chunk, uint32_t* chunkSize)
{
    Image im;
    const uint32_t names[2] = { im.text("Default"), im.text("UI") };
    const uint32_t pages[2] = { im.list({ 0, 1 }), im.list({ 1, 77 }) };
    const uint32_t empty = im.list({});
    uint32_t records[2];
    for (int i = 0; i < 2; ++i) {
        records[i] = im.u32(names[i]);
        im.u32(pages[i]);
        for (int k = 0; k < 4; ++k)
            im.u32(empty);
    }
    *chunk = im.u32(version);
    im.u32(2);
    im.u32(records[0]);
    im.u32(records[1]);
    *chunkSize = im.here() - *chunk;
    return im;
}

class TextureGroupsTest : public ::testing::Test {
protected:
    void TearDown() override { FreeTextureGroups(); }
};

}

TEST_F(TextureGroupsTest, GroupsLoadFindAndRemap)
{
    uint32_t chunk = 0, size = 0;
    Image im = groups_image(1, &chunk, &size);
    ASSERT_TRUE(LoadTextureGroups(im.bytes.data(), int64_t(im.bytes.size()), im.bytes.data() + chunk, size));
    ASSERT_EQ(TextureGroupCount(), 2);
    struct Find {
        const char* name;
        bool found;
    };
    for (const Find& f : { Find { "UI", true }, { "ui", false }, { "U", false }, { "Default", true } }) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(FindTextureGroup(f.name) != nullptr, f.found);
    }
    const int32_t pageToId[2] = { 5, 9 };
    RemapTextureGroupTextures(pageToId, 2);
    const TextureGroup* ui = FindTextureGroup("UI");
    ASSERT_EQ(ui->textureCount, 2);
    EXPECT_EQ(ui->textures[0], 9);
    EXPECT_EQ(ui->textures[1], 77); // names no page: left as it is
    EXPECT_EQ(FindTextureGroupByTexture(9), FindTextureGroup("Default"));
    EXPECT_EQ(FindTextureGroupByTexture(77), ui);
}

TEST_F(TextureGroupsTest, NewerOrDamagedChunksAreRefused)
{
    uint32_t chunk = 0, size = 0;
    Image newer = groups_image(2, &chunk, &size);
    EXPECT_FALSE(LoadTextureGroups(newer.bytes.data(), int64_t(newer.bytes.size()), newer.bytes.data() + chunk, size));
    Image damaged = groups_image(1, &chunk, &size);
    damaged.set(chunk + 12, 0xFFFFFF00u); // second record far outside the file
    EXPECT_FALSE(
        LoadTextureGroups(damaged.bytes.data(), int64_t(damaged.bytes.size()), damaged.bytes.data() + chunk, size));
    EXPECT_EQ(TextureGroupCount(), 0);
}

TEST_F(TextureGroupsTest, EmbeddedImagesByNameOrPart)
{
    for (uint32_t version : { 1u, 2u }) {
        SCOPED_TRACE(version);
        Image im;
        const uint32_t name = im.text("icon_star");
        const uint32_t entry = im.here();
        const int16_t fields[11] = { 1, 2, 3, 4, 0, 0, 3, 4, 3, 4, 0 };
        im.bytes.insert(im.bytes.end(), reinterpret_cast<const uint8_t*>(fields),
            reinterpret_cast<const uint8_t*>(fields) + sizeof fields);
        im.bytes.resize((im.bytes.size() + 3) & ~size_t(3));
        const uint32_t chunk = im.u32(version);
        im.u32(1);
        im.u32(name);
        im.u32(entry);
        const bool loaded = LoadEmbeddedImages(im.bytes.data(), int64_t(im.bytes.size()), im.bytes.data() + chunk,
            im.here() - chunk);
        EXPECT_EQ(loaded, version == 1);
        if (!loaded)
            continue;
        const EmbeddedImage* star = FindEmbeddedImage("star", true);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->entry->width, 3);
        EXPECT_EQ(FindEmbeddedImage("star", false), nullptr);
        EXPECT_EQ(FindEmbeddedImage(nullptr, true), nullptr);
    }
}
