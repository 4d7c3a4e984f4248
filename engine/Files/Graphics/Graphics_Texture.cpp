#include "engine/Files/Graphics/Graphics_Texture.h"

#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"

#include <cstring>
#include <vector>

// [SECTION] Table
// [SECTION] Creation
// [SECTION] Queries and release
// [SECTION] Texture page entries
// [SECTION] Groups and embedded images

namespace {

// [SECTION] Table
std::vector<TextureEntry*> g_entries;
bool g_surfaceDepth = true;

struct PageEntryRange {
    const TexturePageEntry* first;
    int32_t count;
};
std::vector<PageEntryRange> g_pageRanges;

std::vector<TextureGroup> g_groups;
std::vector<EmbeddedImage> g_embedded;

int32_t alloc_entry()
{
    for (size_t i = 0; i < g_entries.size(); ++i)
        if (g_entries[i]->valid == 0)
            return int32_t(i);
    g_entries.push_back(new TextureEntry {});
    return int32_t(g_entries.size() - 1);
}

// Fills entry `id` for `texture` (may be null: the entry stays free).
int32_t fill_entry(int32_t id, GPUTexture* texture, int32_t width, int32_t height)
{
    TextureEntry& e = *g_entries[size_t(id)];
    e = TextureEntry {};
    if (texture == nullptr)
        return -1;
    e.texture = texture;
    e.width = int16_t(width);
    e.height = int16_t(height);
    e.invWidth = texture->width > 0 ? 1.0f / float(texture->width) : 0.0f;
    e.invHeight = texture->height > 0 ? 1.0f / float(texture->height) : 0.0f;
    e.valid = 1;
    return id;
}

int32_t add_encoded(const uint8_t* data, int32_t length, bool flag)
{
    const int32_t id = alloc_entry();
    TextureInfo info;
    GPUTexture* t = CreateTextureFromImageData(data, length, &info, !flag);
    if (t == nullptr)
        return fill_entry(id, nullptr, 0, 0);
    return fill_entry(id, t, t->width, t->height);
}

}

// [SECTION] Creation

int32_t AddTexturePage(const uint8_t* data, int32_t length, bool flag) { return add_encoded(data, length, flag); }

int32_t AddTextureFromImage(const uint8_t* data, int32_t length) { return add_encoded(data, length, false); }

int32_t CreateTextureFromPixels(int32_t width, int32_t height, const uint8_t* data, int32_t byteCount)
{
    if (int64_t(byteCount) != int64_t(width) * height * 4)
        return add_encoded(data, byteCount, false);
    const int32_t id = alloc_entry();
    GPUTexture* t = CreateTextureFromPixels(data, width, height, nullptr);
    return fill_entry(id, t, width, height);
}

int32_t CreateRenderTargetTexture(int32_t width, int32_t height, bool renderTarget, int32_t multisample,
    int32_t formatKind)
{
    uint32_t flags = 0;
    if (renderTarget)
        flags = (uint32_t(multisample) << 3) | TEXCREATE_RENDER_TARGET;
    if (g_surfaceDepth)
        flags |= TEXCREATE_DEPTH;
    const int32_t format = formatKind == 1 ? 12 : formatKind == 2 ? 13 : TEXFMT_RGBA8;
    const int32_t id = alloc_entry();
    return fill_entry(id, CreateGPUTexture(width, height, 0, flags, format), width, height);
}

int32_t CreateAlphaTexture(int32_t width, int32_t height, const uint8_t* bytes)
{
    if (width <= 0 || height <= 0 || bytes == nullptr)
        return -1;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 0xFF;
        pixels[i * 4 + 3] = bytes[i];
    }
    const int32_t id = alloc_entry();
    GPUTexture* t = CreateTextureFromPixels(pixels.data(), width, height, nullptr);
    return fill_entry(id, t, width, height);
}

int32_t RegisterGPUTexture(GPUTexture* texture, int32_t width, int32_t height)
{
    return fill_entry(alloc_entry(), texture, width, height);
}

void SetSurfaceDepthEnabled(bool on) { g_surfaceDepth = on; }

// [SECTION] Queries and release

int32_t TextureCount() { return int32_t(g_entries.size()); }

bool TextureExists(int32_t id) { return id >= 0 && size_t(id) < g_entries.size() && g_entries[size_t(id)]->valid != 0; }

TextureEntry* GetTextureEntry(int32_t id) { return TextureExists(id) ? g_entries[size_t(id)] : nullptr; }

GPUTexture* GetTextureObject(int32_t id)
{
    const TextureEntry* e = GetTextureEntry(id);
    return e ? e->texture : nullptr;
}

float GetTextureWidthRatio(int32_t id)
{
    const TextureEntry* e = GetTextureEntry(id);
    return e ? float(e->width) * e->invWidth : 1.0f;
}

float GetTextureHeightRatio(int32_t id)
{
    const TextureEntry* e = GetTextureEntry(id);
    return e ? float(e->height) * e->invHeight : 1.0f;
}

void FreeTexture(int32_t id)
{
    TextureEntry* e = GetTextureEntry(id);
    if (e == nullptr)
        return;
    if (e->texture) {
        BatchForgetTexture(e->texture);
        FreeGPUTexture(e->texture);
    }
    e->texture = nullptr;
    e->valid = 0;
}

void PreloadTexture(int32_t id) { (void)GetTextureEntry(id); }
void SetTexturePriority(int32_t id, int32_t) { (void)GetTextureEntry(id); }

void UnloadAllGPUTextures(bool all)
{
    for (GPUTexture* t = FirstGPUTexture(); t != nullptr; t = t->next)
        if (all || (t->flags & TEXFLAG_KEEP) == 0)
            UnloadGPUTexture(t);
}

void ClearTextureTable()
{
    for (TextureEntry* e : g_entries)
        delete e;
    g_entries.clear();
}

void ShutdownTextureTable()
{
    for (TextureEntry* e : g_entries) {
        if (e->valid && e->texture) {
            BatchForgetTexture(e->texture);
            FreeGPUTexture(e->texture);
        }
        delete e;
    }
    g_entries.clear();
    ForgetGameDataTextures();
}

// [SECTION] Texture page entries

void RegisterTexturePageEntries(const TexturePageEntry* first, int32_t count)
{
    if (first != nullptr && count > 0)
        g_pageRanges.push_back({ first, count });
}

void ClearTexturePageEntries() { g_pageRanges.clear(); }

const TexturePageEntry* FindTexturePageEntry(int64_t reference)
{
    const auto address = uintptr_t(reference);
    for (const PageEntryRange& r : g_pageRanges) {
        const auto begin = uintptr_t(r.first);
        const auto end = begin + uintptr_t(r.count) * sizeof(TexturePageEntry);
        if (address >= begin && address < end && (address - begin) % sizeof(TexturePageEntry) == 0)
            return reinterpret_cast<const TexturePageEntry*>(address);
    }
    return nullptr;
}

// [SECTION] Groups and embedded images

namespace {

// Bounds-checked reads of the data file image: a damaged file is refused,
// never read past its end.
struct ImageReader {
    const uint8_t* image;
    int64_t size;
    bool ok = true;
    uint32_t u32(int64_t at)
    {
        if (at < 0 || at + 4 > size) {
            ok = false;
            return 0;
        }
        uint32_t v;
        std::memcpy(&v, image + at, 4);
        return v;
    }
    const char* text(uint32_t at)
    {
        if (at == 0 || int64_t(at) >= size || std::memchr(image + at, 0, size_t(size - at)) == nullptr) {
            ok = false;
            return nullptr;
        }
        return reinterpret_cast<const char*>(image + at);
    }
    // A count followed by that many 32-bit values, in place.
    const int32_t* list(uint32_t at, int32_t* count)
    {
        const uint32_t n = u32(at);
        if (!ok || int64_t(at) + 4 + int64_t(n) * 4 > size) {
            ok = false;
            *count = 0;
            return nullptr;
        }
        *count = int32_t(n);
        return reinterpret_cast<const int32_t*>(image + at + 4);
    }
};

}

bool LoadTextureGroups(const uint8_t* image, int64_t imageSize, const uint8_t* chunk, int64_t chunkSize)
{
    FreeTextureGroups();
    ImageReader r { image, imageSize };
    const int64_t base = chunk - image;
    if (chunkSize < 8 || int32_t(r.u32(base)) > 1)
        return false;
    const uint32_t count = r.u32(base + 4);
    if (!r.ok || int64_t(count) * 4 + 8 > chunkSize)
        return false;
    g_groups.resize(count);
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        const uint32_t at = r.u32(base + 8 + int64_t(i) * 4);
        TextureGroup& g = g_groups[i];
        g.name = r.text(r.u32(at));
        int32_t pages = 0;
        const int32_t* pageList = r.list(r.u32(at + 4), &pages);
        g.sprites = r.list(r.u32(at + 8), &g.spriteCount);
        g.skeletons = r.list(r.u32(at + 12), &g.skeletonCount);
        g.fonts = r.list(r.u32(at + 16), &g.fontCount);
        g.tilesets = r.list(r.u32(at + 20), &g.tilesetCount);
        if (!r.ok)
            break;
        // Skeleton atlas pages join the list when skeleton sprites exist;
        // none are loaded by this engine yet, so the pages are the list.
        g.textureCount = pages;
        g.textures = new int32_t[size_t(pages > 0 ? pages : 1)];
        if (pages > 0)
            std::memcpy(g.textures, pageList, size_t(pages) * 4);
    }
    if (!r.ok) {
        FreeTextureGroups();
        return false;
    }
    return true;
}

bool LoadEmbeddedImages(const uint8_t* image, int64_t imageSize, const uint8_t* chunk, int64_t chunkSize)
{
    g_embedded.clear();
    ImageReader r { image, imageSize };
    const int64_t base = chunk - image;
    if (chunkSize < 8 || r.u32(base) != 1)
        return false;
    const uint32_t count = r.u32(base + 4);
    if (!r.ok || int64_t(count) * 8 + 8 > chunkSize)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        EmbeddedImage e;
        e.name = r.text(r.u32(base + 8 + int64_t(i) * 8));
        const uint32_t entry = r.u32(base + 12 + int64_t(i) * 8);
        if (!r.ok || int64_t(entry) + int64_t(sizeof(TexturePageEntry)) > imageSize) {
            g_embedded.clear();
            return false;
        }
        e.entry = reinterpret_cast<const TexturePageEntry*>(image + entry);
        g_embedded.push_back(e);
    }
    return true;
}

void RemapTextureGroupTextures(const int32_t* pageToId, int32_t pageCount)
{
    for (TextureGroup& g : g_groups)
        for (int32_t i = 0; i < g.textureCount - g.skeletonCount; ++i)
            if (g.textures[i] >= 0 && g.textures[i] < pageCount)
                g.textures[i] = pageToId[g.textures[i]];
}

const TextureGroup* FindTextureGroup(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const TextureGroup& g : g_groups)
        if (g.name && std::strcmp(g.name, name) == 0)
            return &g;
    return nullptr;
}

const TextureGroup* FindTextureGroupByTexture(int32_t id)
{
    for (const TextureGroup& g : g_groups)
        for (int32_t i = 0; i < g.textureCount; ++i)
            if (g.textures[i] == id)
                return &g;
    return nullptr;
}

int32_t TextureGroupCount() { return int32_t(g_groups.size()); }

const EmbeddedImage* FindEmbeddedImage(const char* name, bool partial)
{
    if (name == nullptr)
        return nullptr;
    for (const EmbeddedImage& e : g_embedded) {
        if (e.name == nullptr)
            continue;
        if (partial ? std::strstr(e.name, name) != nullptr : std::strcmp(e.name, name) == 0)
            return &e;
    }
    return nullptr;
}

void FreeTextureGroups()
{
    for (TextureGroup& g : g_groups)
        delete[] g.textures;
    g_groups.clear();
}
