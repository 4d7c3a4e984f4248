#pragma once
// The data file's graphics resources once the device exists: texture pages
// and their entries in the texture table, then the fonts (and sprites) that
// name those entries. The image outlives them all.

#include <cstdint>
#include <string>

struct GameDataRecords;

struct DataFileGraphicsCounts {
    int32_t pages = 0;
    int32_t fonts = 0;
    int32_t sprites = 0;
};

DataFileGraphicsCounts LoadDataFileGraphics(const std::string& image, const GameDataRecords& records);
// Forgets what LoadDataFileGraphics made that the texture table does not own.
void FreeDataFileGraphics();
