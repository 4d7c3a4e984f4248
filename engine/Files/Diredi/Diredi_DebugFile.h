#pragma once
// The debug side file beside the game data ("data.zbdebug"): where each
// code entry's debug record lies, and the script and instance debug tables.
// It is optional, so a damaged one is reported and left unused.

#include "host/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct DebugSideFile {
    std::string image;
    std::vector<uint32_t> entryOfCode;   // code index -> entry number
    std::vector<uint32_t> entryOffsets;  // entry number -> offset in the image (0: none)
    uint32_t scriptCount = 0;
    uint32_t scriptRecords = 0;  // offset of the first script debug record
    uint32_t instanceCount = 0;
    uint32_t instanceRecords = 0;
};

// The game data path with its extension replaced by ".zbdebug".
std::string DebugSideFilePath(const std::string& gameDataPath);

// Walks the side file's chunks, writing "Process Chunk" lines to the loader
// console. Every count and offset is checked against the file.
host::Result<DebugSideFile> ReadDebugSideFile(std::string bytes);

// The debug record of a code entry inside `file`; null when the index or
// its entry is out of range or the entry has no record.
const char* DebugRecordOfCode(const DebugSideFile& file, int32_t codeIndex);
