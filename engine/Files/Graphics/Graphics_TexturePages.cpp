// The data file's texture pages and page entries in the texture table.

#include "engine/Files/Graphics/Graphics_Texture.h"

#include "engine/Files/Graphics_API/Graphics_Display.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Entries are copied: the data file image stays read-only.
std::vector<TexturePageEntry> g_entries;
std::vector<int32_t> g_pageIds;
// {file offset of the entry, index}, by offset: resources name entries by offset.
std::vector<std::pair<uint32_t, int32_t>> g_entryAt;

}

int32_t LoadGameDataTextures(const uint8_t* image, int64_t imageSize, const uint32_t* pageFlags,
    const uint32_t* pageOffsets, const uint32_t* pageSizes, int32_t pageCount, const uint32_t* items,
    int32_t itemCount)
{
    ClearTexturePageEntries();
    g_pageIds.assign(size_t(pageCount > 0 ? pageCount : 0), -1);
    for (int32_t i = 0; i < pageCount; ++i) {
        if (int64_t(pageOffsets[i]) + int64_t(pageSizes[i]) > imageSize)
            continue;
        g_pageIds[size_t(i)] = AddTexturePage(image + pageOffsets[i], int32_t(pageSizes[i]), (pageFlags[i] & 1) != 0);
    }
    g_entries.assign(size_t(itemCount > 0 ? itemCount : 0), TexturePageEntry {});
    g_entryAt.clear();
    for (int32_t i = 0; i < itemCount; ++i) {
        if (int64_t(items[i]) + int64_t(sizeof(TexturePageEntry)) > imageSize)
            continue;
        TexturePageEntry& e = g_entries[size_t(i)];
        std::memcpy(&e, image + items[i], sizeof e);
        g_entryAt.emplace_back(items[i], i);
        if (e.page >= 0 && e.page < pageCount)
            e.page = int16_t(g_pageIds[size_t(e.page)]);
        else
            GraphicsDebugOutput("what!!!!\n");
    }
    std::sort(g_entryAt.begin(), g_entryAt.end());
    if (!g_entries.empty())
        RegisterTexturePageEntries(g_entries.data(), int32_t(g_entries.size()));
    RemapTextureGroupTextures(g_pageIds.data(), int32_t(g_pageIds.size()));
    return pageCount;
}

const TexturePageEntry* GetTexturePageEntry(int32_t index)
{
    return index >= 0 && size_t(index) < g_entries.size() ? &g_entries[size_t(index)] : nullptr;
}

int32_t TexturePageEntryCount() { return int32_t(g_entries.size()); }

int32_t TextureOfPage(int32_t page) { return page >= 0 && size_t(page) < g_pageIds.size() ? g_pageIds[size_t(page)] : -1; }

const TexturePageEntry* TexturePageEntryAtOffset(uint32_t offset)
{
    const auto it = std::lower_bound(g_entryAt.begin(), g_entryAt.end(), std::pair<uint32_t, int32_t>(offset, INT32_MIN));
    return it != g_entryAt.end() && it->first == offset ? &g_entries[size_t(it->second)] : nullptr;
}

void ForgetGameDataTextures()
{
    g_entries.clear();
    g_pageIds.clear();
    g_entryAt.clear();
    ClearTexturePageEntries();
}
