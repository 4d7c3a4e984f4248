#pragma once
// Tags on assets: short texts, interned once, that scripts attach to assets
// and ask about. Filled from the game data's tag chunk and changed by the
// asset tag built-ins.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

constexpr int32_t TAGS_CHUNK_VERSION = 1;

// Asset kind in the top 8 bits, the index's low 24 bits below.
uint32_t AssetTagKey(int32_t index, int32_t kind);

// The chunk's words read from the game data: the text at an offset of the
// file (null for 0 or a bad offset) and the 32-bit word at an offset.
struct TagsChunkReader {
    std::span<const uint8_t> file;
    const char* text_at(uint32_t offset) const;
    bool word_at(uint32_t offset, uint32_t* out) const;
};
// Forgets every tag, then reads the chunk at `payloadOffset`. False for a
// version other than 1 (with its console line) or a cut-off chunk.
bool LoadTagsChunk(const TagsChunkReader& reader, uint32_t payloadOffset);
// No tags at all, as in a freshly started process.
void ClearAllAssetTags();

// The interned texts of `texts`, in order, without the ones never used as a
// tag, or, with `create`, interning every new non-empty one.
std::vector<const char*> ResolveTagNames(std::span<const std::string_view> texts, bool create);

bool AddAssetTags(int32_t index, int32_t kind, std::span<const std::string_view> texts);
bool RemoveAssetTags(int32_t index, int32_t kind, std::span<const std::string_view> texts);
bool ClearAssetTags(int32_t index, int32_t kind);
// With `all`: every listed tag is there; else at least one is. Texts that
// are no tag are ignored; when none is a tag, the answer is `all`.
bool AssetHasTags(int32_t index, int32_t kind, std::span<const std::string_view> texts, bool all);
// The asset's tags in order; null when it has no entry.
const std::vector<const char*>* GetAssetTags(int32_t index, int32_t kind);

struct TaggedAsset {
    int32_t index;
    int32_t kind;
};
// Every asset of `kind` (any kind for -1) that carries at least one of the
// texts that are tags, each once, in the store's order (by kind, then index).
std::vector<TaggedAsset> GetAssetsWithTags(std::span<const std::string_view> texts, int32_t kind);
