#pragma once
// Extension packages loaded as the program loads them: written into a game
// data image by the data-file tool, read back through the extension chunk,
// and prepared with their libraries taken from `programFolder`.

#include "engine/Files/Diredi/Diredi_Image.h"
#include "engine/Files/Extension/Extension_Load.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "tools/mkdatawin/data_writer.h"
#include "tools/mkdatawin/extension_package.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

inline void LoadExtensionPackages(const std::vector<mkdatawin::ExtensionPackageDesc>& packages,
                                  const std::string& programFolder) {
    mkdatawin::GameDescription game;
    game.extensions = packages;
    const std::string image = mkdatawin::write_data_win(game);
    const GameDataReader reader(image);
    auto chunks = ReadChunkList(reader);
    ASSERT_FALSE(chunks.is_error());
    for (const ChunkSpan& chunk : chunks.value()) {
        if (chunk.tag != ChunkTag("EXTN")) continue;
        auto loaded = LoadExtensions(reader, chunk);
        ASSERT_FALSE(loaded.is_error()) << loaded.error().message();
    }
    const SandboxPlaces saved = CurrentSandboxPlaces();
    SandboxPlaces places = saved;
    places.programFolder = programFolder;
    SetSandboxPlaces(places);
    InitExtensions();
    SetSandboxPlaces(saved);
}

// The program's own library, as data.win declares it, for one test.
class NativeSupportLibrary {
public:
    NativeSupportLibrary() { LoadExtensionPackages({mkdatawin::native_support_package()}, KOVLA_NATIVE_DIR); }
    ~NativeSupportLibrary() { FreeExtensions(); }
    NativeSupportLibrary(const NativeSupportLibrary&) = delete;
    NativeSupportLibrary& operator=(const NativeSupportLibrary&) = delete;
};
