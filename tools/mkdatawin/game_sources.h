#pragma once
// The two sources of the data file: the code manifest that the compiled
// application's registrations write (objects at their fixed indexes with
// their events, scripts, global scripts), and assets/game.txt (header
// values, options, rooms and their layers). Together they describe the
// game that write_data_win writes.

#include "host/result.h"
#include "tools/mkdatawin/data_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkdatawin {

struct ManifestEvent {
    std::string object;
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t row = 0;
};

struct Manifest {
    int32_t codeRows = 0;
    std::vector<ObjectDesc> objects;  // index and name; events are added by describe_game
    std::vector<ScriptDesc> scripts;  // scripts and constructors, in manifest order
    std::vector<int32_t> globalScripts;
    std::vector<ManifestEvent> events;
};

// "kovla-code-manifest 1", then one record per line.
host::Result<Manifest> parse_manifest(std::string_view text);

struct AssetInstance {
    std::string object;
    int32_t x = 0;
    int32_t y = 0;
    std::string layer;
};

struct AssetLayer {
    std::string name;
    int32_t depth = 0;
};

struct AssetRoom {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<AssetLayer> layers;
    std::vector<AssetInstance> instances;
    std::vector<ViewDesc> views;
};

struct GameAssets {
    std::string name;
    std::string displayName;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t windowFlags = 0;
    uint32_t gameSpeed = 0;
    uint64_t optionFlags = 0;
    std::vector<AssetRoom> rooms;  // in room order
};

// One "keyword arguments" line each; '#' starts a comment line.
host::Result<GameAssets> parse_game_assets(std::string_view text);

// The game to write. An instance of an object the manifest does not have is
// left out, with a note saying so (the application may not have it yet).
host::Result<GameDescription> describe_game(const Manifest& manifest, const GameAssets& assets,
                                            std::vector<std::string>* notes);

}  // namespace mkdatawin
