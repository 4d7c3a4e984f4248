#pragma once
// Parsing the chunks of a game data image into their records. Pure
// functions over the bytes: nothing is registered, patched or changed, so
// a whole file can be checked before any of it is used, and tests can feed
// images built in memory. Errors name the chunk, the entry and the offset.

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Diredi/Diredi_Image.h"
#include "host/result.h"

#include <cstdint>
#include <string_view>

struct ParseSettings {
    // The code indexes of the file name rows of the compiled-code table;
    // without compiled code they name entries of the CODE chunk.
    bool compiledCode = true;
    int32_t compiledRowCount = 0;
};

// Every tag the loader has a use for (or knows to pass over).
bool IsKnownChunkTag(uint32_t tag);
bool IsHeaderChunkTag(uint32_t tag);  // "GEN8", "GEN7", "GENL"

// Where the room order lies in the header chunk for a bytecode version.
uint32_t RoomOrderOffset(uint8_t bytecodeVersion);

// The whole file: the container, then every known chunk. Unknown tags are
// listed in `chunks` and otherwise left alone.
host::Result<GameDataRecords> ParseGameData(std::string_view image, const ParseSettings& settings);

// The parts, each for one chunk of the image. `records` receives what the
// chunk holds; code indexes are checked with `codeCount` where given.
host::Result<GameHeaderRecord> ParseHeaderChunk(const GameDataReader& image, const ChunkSpan& chunk);
host::Result<void> ParseOptionsChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                     GameDataRecords& records);
host::Result<void> ParseCodeChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                  GameDataRecords& records);
host::Result<void> ParseVariableChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                      GameDataRecords& records);
host::Result<void> ParseFunctionChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                      GameDataRecords& records);
host::Result<void> ParseObjectChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t formatVersion,
                                    int32_t codeCount, GameDataRecords& records);
host::Result<void> ParseRoomChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t formatVersion,
                                  int32_t codeCount, GameDataRecords& records);

// A list of `count` u32 offsets at `at`; each offset that is not 0 must
// leave at least `entrySize` bytes in the image.
host::Result<std::vector<uint32_t>> ReadOffsetList(const GameDataReader& image, uint64_t at, uint64_t limit,
                                                   uint32_t entrySize);
// A code index that must name a row (or entry), or -1 when `noneAllowed`.
host::Result<void> CheckCodeIndex(int32_t index, int32_t codeCount, bool noneAllowed);
