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
// Fonts added at run time go at the end, named "__newfont<index>"; a font
// that does not load is dropped and the result is -1.
int32_t FontAdd(const std::string& fileName, float size, bool bold, bool italic, int32_t first, int32_t last);
// One character per frame: the code points first, first + 1, ...
int32_t FontAddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
// The UTF-8 characters of the frames in order.
int32_t FontAddSpriteExt(int32_t sprite, const std::string& characters, bool proportional, int32_t separation);
// A new sprite font in an existing slot, which keeps its name; false (the
// old font kept) when the slot is empty or the new font does not load.
bool FontReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool FontReplaceSpriteExt(int32_t index, int32_t sprite, const std::string& characters, bool proportional,
                          int32_t separation);
// Empties the slot; false when it names no font.
bool FontDelete(int32_t index);

// The built-in default font, made on first need and kept until the game ends.
CFontVT* EnsureDefaultFont();
void DestroyDefaultFont();
