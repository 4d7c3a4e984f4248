#pragma once
// The game data loader: locates and reads the game data file with its
// options file and debug side file, checks the whole file before any of it
// is used, reads the header before the window exists (which registers the
// built-in functions), reads every other chunk after graphics start-up and
// resolves the compiled application's links by name.
//
// A damaged file, a name the bytecode uses that nothing has, or a link of
// the compiled code that stays unresolved ends the process with code 1 and
// a message saying what is wrong.

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Diredi/Diredi_OptionsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CallStackFrame;

// What links the compiled application to the loader, filled before
// anything is read.
struct CompiledCodeInterface {
    const char* gameData = nullptr;  // game data linked into the program; never, in this program
    size_t gameDataSize = 0;
    int32_t codeRowCount = 0;        // rows of the compiled-code table
    CallStackFrame** callStackHead = nullptr;
};
void InitCompiledCodeInterface(CompiledCodeInterface* context);

// Locates and reads the game data file (GameDataPath), the options file and
// the debug side file; ends the process with code 1 when there is no game
// or the file is damaged.
void RunnerLoadGame();
// The header pass: header values, string table, code entries, variable
// references, and the built-in function groups right after the header.
void Code_Load(const char* image, size_t size);
// The full pass over every chunk, then link resolution. False when a chunk
// tag was unknown (every other chunk is still read; the process will end
// with code 1) or there is no file image.
bool LoadGameData();
// The debug record of a code entry in the debug side file; null when none.
const char* GetCodeDataPointer(int32_t codeIndex);
// Forgets the file image, its records, the options and the debug side file.
void FreeGameData();

// The loaded image; empty before RunnerLoadGame and after FreeGameData.
const std::string& LoadedGameDataImage();
// 800 after the header pass; 700 after the full pass read a "GEN7" or
// "GENL" header; 0 before.
int32_t GameDataHeaderVersion();
// The loaded "options.ini"; null when there was none.
const OptionsFile* GetOptionsIni();

// The game options: the defaults, then the options chunk.
struct GameOptions {
    uint64_t flags = DEFAULT_OPTION_FLAGS;
    int32_t scale = 100;
    uint32_t windowColour = 0xFFFFFF;
    int32_t value36 = 0;
    int32_t value40 = 0;
    int32_t value56 = 255;
    bool hasDrawColour = false;  // "@@DrawColour": current and default draw colour
    uint32_t drawColour = 0;
    int32_t versionMajor = 0;    // "VersionMajor", "VersionMinor"
    int32_t versionMinor = 0;
    std::vector<std::pair<std::string, std::string>> constants;  // the others, in file order

    bool has(int bit) const { return (flags & OptionBit(bit)) != 0; }
};
const GameOptions& GetGameOptions();
