#pragma once
// The texture table: every texture drawing code can name by an integer id
// (data-file pages, run-time images, surfaces, font sheets, the white
// texture), the texture groups and the embedded images of the data file.

#include <cstdint>

struct GPUTexture;

struct TextureEntry {
    GPUTexture* texture = nullptr; // owned; null when not loaded
    int16_t width = 0;
    int16_t height = 0;
    float invWidth = 0.0f;
    float invHeight = 0.0f;
    uint8_t valid = 0;
};

// Eleven 16-bit fields as the data file stores them; `page` holds the
// texture id once loaded.
struct TexturePageEntry {
    int16_t x, y, width, height;
    int16_t xOffset, yOffset, cropWidth, cropHeight;
    int16_t originalWidth, originalHeight, page;
};
static_assert(sizeof(TexturePageEntry) == 22);

struct TextureGroup {
    const char* name = nullptr;
    int32_t textureCount = 0, spriteCount = 0, skeletonCount = 0, fontCount = 0, tilesetCount = 0;
    int32_t* textures = nullptr; // owned
    const int32_t* sprites = nullptr;
    const int32_t* skeletons = nullptr;
    const int32_t* fonts = nullptr;
    const int32_t* tilesets = nullptr;
};

struct EmbeddedImage {
    const char* name = nullptr;
    const TexturePageEntry* entry = nullptr;
};

// [SECTION] Creation
int32_t AddTexturePage(const uint8_t* data, int32_t length, bool flag);
int32_t AddTextureFromImage(const uint8_t* data, int32_t length);
int32_t CreateTextureFromPixels(int32_t width, int32_t height, const uint8_t* data, int32_t byteCount);
int32_t CreateRenderTargetTexture(int32_t width, int32_t height, bool renderTarget, int32_t multisample,
    int32_t formatKind);
int32_t CreateAlphaTexture(int32_t width, int32_t height, const uint8_t* bytes);
int32_t RegisterGPUTexture(GPUTexture* texture, int32_t width, int32_t height);
// Depth buffers for surfaces (the switch of surface_depth_disable).
void SetSurfaceDepthEnabled(bool on);

// [SECTION] Queries and release
int32_t TextureCount();
bool TextureExists(int32_t id);
TextureEntry* GetTextureEntry(int32_t id);
GPUTexture* GetTextureObject(int32_t id);
float GetTextureWidthRatio(int32_t id);
float GetTextureHeightRatio(int32_t id);
void FreeTexture(int32_t id);
void PreloadTexture(int32_t id);
void SetTexturePriority(int32_t id, int32_t priority);
void UnloadAllGPUTextures(bool all);
void ClearTextureTable();
void ShutdownTextureTable();

// [SECTION] Texture page entries
// Script-visible page entry references are checked against the entries the
// data file holds, so a number is never taken as an address blindly.
void RegisterTexturePageEntries(const TexturePageEntry* first, int32_t count);
void ClearTexturePageEntries();
const TexturePageEntry* FindTexturePageEntry(int64_t reference);

// The data file's texture pages become textures (page i, in order), and its
// page entries are copied with their page number replaced by that texture
// id. `items` are the offsets of the entries in `image`. Answers the number
// of pages loaded.
int32_t LoadGameDataTextures(const uint8_t* image, int64_t imageSize, const uint32_t* pageFlags,
    const uint32_t* pageOffsets, const uint32_t* pageSizes, int32_t pageCount, const uint32_t* items,
    int32_t itemCount);
// Entry `index` of the data file's list, or null.
const TexturePageEntry* GetTexturePageEntry(int32_t index);
int32_t TexturePageEntryCount();
// The loaded copy of the entry at a file offset of the data file, or null.
const TexturePageEntry* TexturePageEntryAtOffset(uint32_t offset);
// Drops the data file's entries and page ids (their textures go with the table).
void ForgetGameDataTextures();
// The texture id of data-file page i (-1 outside).
int32_t TextureOfPage(int32_t page);

// [SECTION] Groups and embedded images
// Chunk contents; `image` is the whole data file image (offsets count from it).
bool LoadTextureGroups(const uint8_t* image, int64_t imageSize, const uint8_t* chunk, int64_t chunkSize);
bool LoadEmbeddedImages(const uint8_t* image, int64_t imageSize, const uint8_t* chunk, int64_t chunkSize);
// pageToId[i] is the texture id of page i.
void RemapTextureGroupTextures(const int32_t* pageToId, int32_t pageCount);
const TextureGroup* FindTextureGroup(const char* name);
const TextureGroup* FindTextureGroupByTexture(int32_t id);
int32_t TextureGroupCount();
const EmbeddedImage* FindEmbeddedImage(const char* name, bool partial);
void FreeTextureGroups();
