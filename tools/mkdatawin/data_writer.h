#pragma once
// Writes a game data file ("data.win") from a description of the game: the
// FORM container with GEN8, OPTN, EXTN, SCPT, GLOB, OBJT, ROOM and STRG, in the
// layouts the engine's loader reads. Only known chunk tags are written.

#include "engine/Files/Diredi/Diredi_Format.h"
#include "tools/mkdatawin/graphics_assets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkdatawin {

// The header's bytecode (format) version: 15 and above selects the newer
// code layouts, the full object physics record and the room order at +128.
constexpr uint8_t BYTECODE_VERSION = BYTECODE_NEWER_LAYOUTS;
constexpr int32_t FIRST_INSTANCE_ID = 100001;

struct EventDesc {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeRow = 0;
};

struct ObjectDesc {
    int32_t index = 0;
    std::string name;
    std::vector<EventDesc> events;
    int32_t parent = -1;
    int32_t depth = 0;
    bool persistent = false;
};

struct ScriptDesc {
    std::string name;  // the stack name, "vsl_Script_..."
    int32_t codeRow = 0;
    bool constructor = false;
};

struct InstanceDesc {
    int32_t x = 0;
    int32_t y = 0;
    int32_t objectIndex = 0;
    int32_t id = 0;
};

struct LayerDesc {
    std::string name;
    int32_t id = 0;
    int32_t depth = 0;
    std::vector<int32_t> instanceIds;  // an instance layer
};

// A view shown in its own size at the top left of the window.
struct ViewDesc {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct RoomDesc {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t speed = 0;
    std::vector<InstanceDesc> instances;
    std::vector<LayerDesc> layers;
    bool persistent = false;
    std::vector<ViewDesc> views;  // views on when there is one
};

struct ConstantDesc {
    std::string name;
    std::string value;
};

// Argument and result types: 1 text, 2 real.
struct ExtensionFunctionDesc {
    std::string name;
    std::string externalName;
    int32_t id = 0;
    int32_t resultType = 2;
    std::vector<int32_t> argumentTypes;
};

struct ExtensionFileDesc {
    std::string fileName;
    std::string initFunction;
    std::string finalFunction;
    std::vector<ExtensionFunctionDesc> functions;
};

struct ExtensionPackageDesc {
    std::string folder;
    std::string name;
    std::vector<ExtensionFileDesc> files;
};

struct GameDescription {
    std::string fileName = "data";
    std::string configName = "Default";
    std::string gameName;
    std::string displayName;
    int32_t majorVersion = 2;
    int32_t lastObjectId = FIRST_INSTANCE_ID - 1;
    int32_t lastTileId = 10000000;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t windowFlags = 0;
    uint32_t gameSpeed = 0;
    uint64_t optionFlags = 0;
    std::vector<ConstantDesc> constants;
    std::vector<ScriptDesc> scripts;
    std::vector<int32_t> globalScripts;  // code rows, run in this order
    std::vector<ObjectDesc> objects;     // any order; each at its own index
    std::vector<RoomDesc> rooms;         // by room index
    std::vector<int32_t> roomOrder;      // empty: the rooms in index order
    std::vector<RasterFont> fonts;       // by font index
    std::vector<RasterSprite> sprites;   // by sprite index
    std::vector<ExtensionPackageDesc> extensions;
};

std::string write_data_win(const GameDescription& game);

}  // namespace mkdatawin
