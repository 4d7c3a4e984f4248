#pragma once
// The ten-entry highscore table, best first, and its file "hiscore.dat" in
// the save area: cleared when the engine starts, loaded while the built-in
// table is filled, written at shutdown when an add changed it.
//
// File (integers 32-bit little-endian): "HISC", the total size, then ten
// entries of {name length L, L name bytes padded with 0xF0 to a multiple of
// 4, score}; L = 0 for an entry without a name.

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t HIGHSCORE_COUNT = 10;
// Longer names end the loading: that entry and the rest keep their contents.
constexpr int32_t HIGHSCORE_MAX_NAME = 256;

// Every entry {"<nobody>", 0}; the changed flag is left as it is.
void HighscoreClear();
// Inserts before the first entry with a smaller score; a score that beats
// none is not added, and on equal scores the older entry stays ahead.
void HighscoreAdd(const std::string& name, int32_t score);
// Positions 1..10; outside them the empty text and 0.
std::string HighscoreName(int32_t position);
int32_t HighscoreValue(int32_t position);
bool HighscoresChanged();

// The file's bytes for the table as it is.
std::string EncodeHighscores();
// Ignored when the magic differs or the stored size exceeds the bytes.
// Clears the changed flag.
void DecodeHighscores(std::string_view bytes);
// From and to "hiscore.dat" in the save area.
void LoadHighscores();
void SaveHighscoresIfChanged();

void F_highscore_clear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_highscore_add(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_highscore_name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_highscore_value(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_draw_highscore(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
