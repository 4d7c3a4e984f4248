#pragma once
// The font table: fonts by index, as the application addresses them, each
// with its resource name; an entry may be empty. Data-file fonts use their
// records in place, so the game data image outlives the table's fonts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CFontVT;

// Empties the table, then one entry per FONT record (0: an empty entry). A
// record that does not load leaves its entry empty; the others still load.
// Returns the number of fonts loaded.
int32_t LoadFontTable(std::string_view image, std::span<const uint32_t> records, int32_t formatVersion);
void ClearFontTable();

int32_t FontCount();
bool FontExists(int32_t index);
// Null when the index names no font.
CFontVT* GetFont(int32_t index);
// Empty when the index names no font.
std::string_view GetFontName(int32_t index);
// The built-in default font, made on first need and kept until the game ends.
CFontVT* EnsureDefaultFont();
void DestroyDefaultFont();
