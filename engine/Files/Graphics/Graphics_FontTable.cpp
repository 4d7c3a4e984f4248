#include "engine/Files/Graphics/Graphics_FontTable.h"

#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FontSlot {
    std::unique_ptr<CFontVT> font;
    std::string name;
};

std::vector<FontSlot> g_fonts;
// Destroyed when the game ends, never by a static destructor at exit, which
// could run after the texture table's.
CFontVT* g_default = nullptr;

std::string record_name(std::string_view image, uint32_t record)
{
    uint32_t at = 0;
    if (uint64_t(record) + 4 > image.size())
        return {};
    std::memcpy(&at, image.data() + record, 4);
    if (at == 0 || at >= image.size())
        return {};
    const std::string_view rest = image.substr(at);
    const size_t end = rest.find('\0');
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(0, end));
}

// The characters first, first + 1, ... one per frame of the sprite.
std::string frame_characters(int32_t sprite, int32_t first)
{
    // Only sprites with page entries make fonts (a skeleton claims 2^31 frames).
    const CSprite* s = GetSprite(sprite);
    const int32_t frames = s && s->GetFrameEntry(0) ? s->GetFrameCount() : 0;
    std::string out;
    char buffer[4];
    for (int32_t i = 0; i < frames; ++i) {
        char* cursor = buffer;
        Utf8WriteCodepoint(&cursor, uint32_t(first + i));
        out.append(buffer, size_t(cursor - buffer));
    }
    return out;
}

int32_t append_font(std::unique_ptr<CFontVT> font)
{
    if (!font->IsValid())
        return -1;
    const int32_t index = int32_t(g_fonts.size());
    g_fonts.push_back({ std::move(font), "__newfont" + std::to_string(index) });
    return index;
}

bool replace_font(int32_t index, std::unique_ptr<CFontVT> font)
{
    if (!FontExists(index) || !font->IsValid())
        return false;
    g_fonts[size_t(index)].font = std::move(font);
    return true;
}

}

int32_t LoadFontTable(std::string_view image, std::span<const uint32_t> records, int32_t formatVersion)
{
    ClearFontTable();
    g_fonts.resize(records.size());
    int32_t loaded = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] == 0)
            continue;
        auto font = std::make_unique<CFontVT>();
        if (!font->LoadFromChunk(image, records[i], formatVersion) || !font->IsValid())
            continue;
        g_fonts[i].font = std::move(font);
        g_fonts[i].name = record_name(image, records[i]);
        ++loaded;
    }
    return loaded;
}

void ClearFontTable()
{
    g_fonts.clear();
}

int32_t FontCount()
{
    return int32_t(g_fonts.size());
}

bool FontExists(int32_t index)
{
    return GetFont(index) != nullptr;
}

CFontVT* GetFont(int32_t index)
{
    if (index < 0 || size_t(index) >= g_fonts.size())
        return nullptr;
    return g_fonts[size_t(index)].font.get();
}

std::string_view GetFontName(int32_t index)
{
    return GetFont(index) ? std::string_view(g_fonts[size_t(index)].name) : std::string_view();
}

int32_t FontAdd(const std::string& fileName, float size, bool bold, bool italic, int32_t first, int32_t last)
{
    return append_font(std::make_unique<CFontVT>(fileName, size, bold, italic, first, last));
}

int32_t FontAddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    return FontAddSpriteExt(sprite, frame_characters(sprite, first), proportional, separation);
}

int32_t FontAddSpriteExt(int32_t sprite, const std::string& characters, bool proportional, int32_t separation)
{
    return append_font(std::make_unique<CFontVT>(sprite, characters, proportional, separation));
}

bool FontReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation)
{
    return FontReplaceSpriteExt(index, sprite, frame_characters(sprite, first), proportional, separation);
}

bool FontReplaceSpriteExt(int32_t index, int32_t sprite, const std::string& characters, bool proportional,
                          int32_t separation)
{
    return replace_font(index, std::make_unique<CFontVT>(sprite, characters, proportional, separation));
}

bool FontDelete(int32_t index)
{
    if (!FontExists(index))
        return false;
    g_fonts[size_t(index)] = {};
    return true;
}

CFontVT* EnsureDefaultFont()
{
    if (!g_default)
        g_default = new CFontVT(DefaultFontDefinition());
    return g_default;
}

void DestroyDefaultFont()
{
    delete g_default;
    g_default = nullptr;
}
