#include "engine/Files/Graphics/Graphics_FontTable.h"

#include "engine/Files/Graphics/Graphics_Font.h"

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
