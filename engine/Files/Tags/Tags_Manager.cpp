#include "engine/Files/Tags/Tags_Manager.h"

#include "engine/Files/Code/Code_Console.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <map>
#include <unordered_set>

namespace {

// A node-based set: an element's text never moves, so its pointer is the
// interned tag and tags compare by pointer. Never shrinks while the process
// runs.
std::unordered_set<std::string>& tag_names() {
    static std::unordered_set<std::string> names;
    return names;
}

// Ordered by key, so the queries by tag answer in one fixed order.
std::map<uint32_t, std::vector<const char*>>& asset_tags() {
    static std::map<uint32_t, std::vector<const char*>> tags;
    return tags;
}

const char* intern(std::string_view text) { return tag_names().emplace(text).first->c_str(); }

const char* find_interned(std::string_view text) {
    const auto it = tag_names().find(std::string(text));
    return it == tag_names().end() ? nullptr : it->c_str();
}

std::vector<const char*>* tags_of(int32_t index, int32_t kind) {
    const auto it = asset_tags().find(AssetTagKey(index, kind));
    return it == asset_tags().end() ? nullptr : &it->second;
}

bool holds(const std::vector<const char*>& list, const char* tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

}  // namespace

uint32_t AssetTagKey(int32_t index, int32_t kind) {
    return (static_cast<uint32_t>(kind) << 24) | (static_cast<uint32_t>(index) & 0xFFFFFFu);
}

// [SECTION] The chunk

const char* TagsChunkReader::text_at(uint32_t offset) const {
    if (offset == 0 || offset >= file.size()) return nullptr;
    const char* begin = reinterpret_cast<const char*>(file.data()) + offset;
    // A text must end inside the file.
    return std::memchr(begin, '\0', file.size() - offset) != nullptr ? begin : nullptr;
}

bool TagsChunkReader::word_at(uint32_t offset, uint32_t* out) const {
    if (static_cast<uint64_t>(offset) + 4 > file.size()) return false;
    const uint8_t* p = file.data() + offset;
    *out = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
    return true;
}

void ClearAllAssetTags() {
    asset_tags().clear();
    tag_names().clear();
}

bool LoadTagsChunk(const TagsChunkReader& reader, uint32_t at) {
    ClearAllAssetTags();
    uint32_t version = 0;
    if (!reader.word_at(at, &version)) return false;
    if (version != TAGS_CHUNK_VERSION) {
        g_MainConsole->Output("unknown TAGS_VERSION:%d expected:%d\n", static_cast<int32_t>(version),
                              TAGS_CHUNK_VERSION);
        return false;
    }
    uint32_t count = 0;
    if (!reader.word_at(at + 4, &count)) return false;
    uint32_t cursor = at + 8;
    // Every count is checked against the file before anything is read past it.
    for (uint32_t i = 0; i < count; ++i, cursor += 4) {
        uint32_t offset = 0;
        if (!reader.word_at(cursor, &offset)) return false;
        if (const char* name = reader.text_at(offset)) intern(name);
    }
    uint32_t assets = 0;
    if (!reader.word_at(cursor, &assets)) return false;
    cursor += 4;
    for (uint32_t a = 0; a < assets; ++a, cursor += 4) {
        uint32_t entry = 0, key = 0, tags = 0;
        if (!reader.word_at(cursor, &entry) || !reader.word_at(entry, &key) || !reader.word_at(entry + 4, &tags))
            return false;
        if (static_cast<uint64_t>(entry) + 8 + static_cast<uint64_t>(tags) * 4 > reader.file.size()) return false;
        std::vector<const char*> list;
        list.reserve(tags);
        for (uint32_t t = 0; t < tags; ++t) {
            uint32_t offset = 0;
            reader.word_at(entry + 8 + t * 4, &offset);
            if (const char* name = reader.text_at(offset)) list.push_back(intern(name));
        }
        asset_tags()[key] = std::move(list);
    }
    return true;
}

// [SECTION] Operations

std::vector<const char*> ResolveTagNames(std::span<const std::string_view> texts, bool create) {
    std::vector<const char*> out;
    out.reserve(texts.size());
    for (std::string_view text : texts) {
        const char* tag = create && !text.empty() ? intern(text) : find_interned(text);
        if (tag != nullptr) out.push_back(tag);
    }
    return out;
}

bool AddAssetTags(int32_t index, int32_t kind, std::span<const std::string_view> texts) {
    if (index < 0) return false;
    std::vector<const char*>& list = asset_tags()[AssetTagKey(index, kind)];
    bool added = false;
    for (const char* tag : ResolveTagNames(texts, true)) {
        if (holds(list, tag)) continue;
        list.push_back(tag);
        added = true;
    }
    return added;
}

// The last tag takes a removed one's place.
bool RemoveAssetTags(int32_t index, int32_t kind, std::span<const std::string_view> texts) {
    if (index < 0) return false;
    std::vector<const char*>* list = tags_of(index, kind);
    if (list == nullptr) return false;
    bool removed = false;
    for (const char* tag : ResolveTagNames(texts, false)) {
        const auto it = std::find(list->begin(), list->end(), tag);
        if (it == list->end()) continue;
        *it = list->back();
        list->pop_back();
        removed = true;
    }
    return removed;
}

bool ClearAssetTags(int32_t index, int32_t kind) {
    if (index < 0) return false;
    std::vector<const char*>* list = tags_of(index, kind);
    if (list == nullptr) return false;
    list->clear();
    return true;
}

bool AssetHasTags(int32_t index, int32_t kind, std::span<const std::string_view> texts, bool all) {
    const std::vector<const char*>* list = tags_of(index, kind);
    if (list == nullptr) return false;
    const std::vector<const char*> tags = ResolveTagNames(texts, false);
    if (tags.empty()) return all;
    for (const char* tag : tags) {
        const bool present = holds(*list, tag);
        if (all && !present) return false;
        if (!all && present) return true;
    }
    return all;
}

const std::vector<const char*>* GetAssetTags(int32_t index, int32_t kind) { return tags_of(index, kind); }

std::vector<TaggedAsset> GetAssetsWithTags(std::span<const std::string_view> texts, int32_t kind) {
    std::vector<TaggedAsset> found;
    const std::vector<const char*> tags = ResolveTagNames(texts, false);
    if (tags.empty()) return found;
    for (const auto& [key, list] : asset_tags()) {
        const int32_t assetKind = static_cast<int32_t>(key >> 24);
        if (kind != -1 && assetKind != kind) continue;
        const bool carries = std::any_of(tags.begin(), tags.end(), [&](const char* t) { return holds(list, t); });
        if (carries) found.push_back({static_cast<int32_t>(key & 0xFFFFFFu), assetKind});
    }
    return found;
}
