#pragma once
// What the game data file holds, read and checked by the loader and kept
// for the tables that take it over: objects, rooms, scripts, graphics and
// audio. Texts point into the loaded image and live as long as it does;
// offsets count from the start of the image. Every offset, count and length
// here has been checked against the image, so a table that reads an entry
// again in place stays inside it.
//
// [SECTION] Header and options
// [SECTION] Code: strings, scripts, global code and bytecode chunks
// [SECTION] Objects
// [SECTION] Rooms
// [SECTION] Graphics and the other resource chunks
// [SECTION] The whole file

#include "engine/Files/Diredi/Diredi_Format.h"
#include "engine/Files/Diredi/Diredi_Image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// [SECTION] Header and options

struct GameHeaderRecord {
    uint32_t tag = 0;  // "GEN8", "GEN7" or "GENL"
    bool quiet = false;
    uint8_t firstByte = 0;
    uint8_t bytecodeVersion = 0;
    const char* fileName = nullptr;
    const char* configName = nullptr;  // null reads as "Default"
    int32_t lastObjectId = 0;
    int32_t lastTileId = 0;
    int32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    const char* gameName = nullptr;
    int32_t majorVersion = 0;
    // Bytecode version 8 or more.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t flags = 0;
    // Frames per second, in the first reserved word after the flags; 0 when
    // the file does not give it.
    uint32_t gameSpeed = 0;
    const char* displayName = nullptr;       // bytecode version 10 or more
    uint64_t activeTargets = 0;              // 11 or more
    uint64_t functionClassifications = ~0ull;  // 12 or more; all bits set before
    int32_t steamAppId = 0;                  // 13 or more
    int32_t debuggerPort = 0;                // 14 or more
    std::vector<int32_t> roomOrder;
};

// What every option is before the options chunk is read.
constexpr uint64_t DEFAULT_OPTION_FLAGS =
    OptionBit(OPTION_SHOW_CURSOR) | OptionBit(OPTION_ALT_ENTER_FULLSCREEN) | OptionBit(10) | OptionBit(11) |
    OptionBit(12) | OptionBit(13) | OptionBit(14) | OptionBit(16) | OptionBit(18);

struct OptionConstantRecord {
    const char* name;
    const char* value;
};

// The options chunk; the old layout is translated to the bits of the new.
struct GameOptionsRecord {
    bool newLayout = true;
    uint64_t flags = 0;
    int32_t scale = 100;
    uint32_t windowColour = 0xFFFFFF;
    int32_t value36 = 0;
    int32_t value40 = 0;
    uint32_t textOffset = 0;  // kept as read; nothing uses it
    int32_t value56 = 255;
    std::vector<OptionConstantRecord> constants;  // in file order
};

// [SECTION] Code: strings, scripts, global code and bytecode chunks

// Operand bytes after an instruction word whose top byte has bit 6 set, by
// the operand type in bits 16..19.
constexpr uint32_t INSTRUCTION_HAS_OPERAND = 0x40;
constexpr uint32_t OPERAND_SIZES[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

// A script resource: its name (the stack name "vsl_Script_..." with
// compiled code) and its code word.
struct ScriptEntryRecord {
    bool exists = false;
    const char* name = nullptr;
    uint32_t codeWord = 0;
    int32_t codeIndex() const { return static_cast<int32_t>(codeWord & 0x7FFFFFFFu); }
    bool isConstructor() const { return (codeWord & 0x80000000u) != 0; }
};

struct CodeEntryRecord {
    const char* name = nullptr;
    uint32_t bytecodeOffset = 0;
    uint32_t length = 0;
    uint16_t locals = 0;
    uint16_t arguments = 0;
    bool ownsBytecode = true;
};

// One name of a reference chain in the bytecode: `occurrences` words from
// `firstAddress` on, each giving the step to the next.
struct ReferenceChainRecord {
    const char* name = nullptr;
    int32_t instanceType = 0;  // variables, newer layout
    int32_t variableId = 0;    // variables, newer layout
    int32_t occurrences = 0;
    int32_t firstAddress = 0;
};

struct VariableChunkRecord {
    uint32_t globalCount = 0;
    uint32_t instanceCount = 0;
    uint32_t maxLocals = 0;
    std::vector<ReferenceChainRecord> variables;
};

struct FunctionChunkRecord {
    std::vector<ReferenceChainRecord> functions;
    // The function table that follows the records (newer layout).
    uint32_t tableOffset = 0;
    uint32_t tableSize = 0;
};

// [SECTION] Objects

// The event part gives each event an action list; this file format keeps
// one action per event: {u32 count, count offsets of action records}, an
// action record starting with the int32 code index.
struct ObjectEventRecord {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;  // the first action's code; -1 when the list is empty
};

struct ObjectEntryRecord {
    bool exists = false;
    uint32_t entryOffset = 0;
    const char* name = nullptr;
    int32_t sprite = -1;
    bool spriteMarker = false;  // bit 31 of the sprite word, cleared from the index
    bool visible = false;
    bool managed = false;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Physics, from format version 6 on.
    bool usesPhysics = false;
    bool isSensor = false;
    int32_t collisionShape = 0;
    float density = 0.0f;
    float restitution = 0.0f;
    int32_t collisionGroup = 0;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<float> vertices;  // x, y pairs
    std::vector<ObjectEventRecord> events;
};

// [SECTION] Rooms

struct RoomInstanceRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t objectIndex = -1;
    int32_t id = 0;
    int32_t creationCode = -1;
    float xscale = 1.0f;
    float yscale = 1.0f;
    float imageSpeed = 1.0f;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0.0f;
    int32_t preCreateCode = -1;
};

struct LayerPropertyRecord {
    int32_t type = 0;  // 0 real, 1 colour, 2 sampler
    const char* name = nullptr;
    const char* value = nullptr;
};

struct RoomLayerRecord {
    uint32_t offset = 0;
    const char* name = nullptr;
    int32_t id = 0;
    int32_t type = 0;
    int32_t depth = 0;
    float x = 0.0f;
    float y = 0.0f;
    float hspeed = 0.0f;
    float vspeed = 0.0f;
    bool visible = false;
    bool effectEnabled = false;
    const char* effectType = nullptr;
    std::vector<LayerPropertyRecord> properties;
    uint32_t dataOffset = 0;         // the type's own data, checked to fit
    std::vector<int32_t> instanceIds;  // instance layers
};

struct RoomEntryRecord {
    bool exists = false;
    uint32_t entryOffset = 0;
    const char* name = nullptr;
    const char* caption = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t speed = 0;
    bool persistent = false;
    uint32_t colour = 0;
    bool showColour = false;
    int32_t creationCode = -1;
    uint16_t flags = 0;  // bit 0 views, bit 1 clear view background, bit 2 keep the display buffer
    uint16_t level = 1;  // 2 adds layers, 3 sequences
    // Ten words each: visible, foreground, index, x, y, htiled, vtiled,
    // hspeed, vspeed, stretch. At most eight are kept.
    std::vector<std::array<int32_t, 10>> backgrounds;
    // Fourteen words each: visible, xview, yview, wview, hview, xport, yport,
    // wport, hport, hborder, vborder, hspeed, vspeed, object. At most eight.
    std::vector<std::array<int32_t, 14>> views;
    std::vector<RoomInstanceRecord> instances;
    // Twelve words each: x, y, background, left, top, width, height, depth,
    // id, x scale (f32 bits), y scale (f32 bits), colour.
    std::vector<std::array<uint32_t, 12>> tiles;
    bool physics = false;  // format version 6 on
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float pixelsToMetres = 0.0f;
    std::vector<RoomLayerRecord> layers;  // level 2 on
    std::vector<uint32_t> sequences;      // level 3 on: offsets of the room's sequence records
};

// [SECTION] Graphics and the other resource chunks

struct TexturePageRecord {
    uint32_t flags = 0;
    uint32_t mipLevels = 0;
    uint32_t dataSize = 0;
    uint32_t dataOffset = 0;
};

// The least size of a texture page item: its page index is the int16 at +20.
constexpr uint32_t TEXTURE_PAGE_ITEM_SIZE = 22;

// [SECTION] The whole file

struct GameDataRecords {
    // Every chunk in file order, unknown tags included.
    std::vector<ChunkSpan> chunks;

    std::optional<GameHeaderRecord> header;
    std::optional<GameOptionsRecord> options;
    bool optionsVersionUnknown = false;  // new layout of another version: defaults stay

    std::vector<uint32_t> strings;  // offsets of the string table's texts
    std::vector<ScriptEntryRecord> scripts;
    std::vector<int32_t> globalCode;   // code indexes run at game start, in order
    std::vector<int32_t> gameEndCode;  // "VTEN"
    bool hasCodeChunk = false;
    std::vector<CodeEntryRecord> codeEntries;
    std::optional<VariableChunkRecord> variables;
    std::optional<FunctionChunkRecord> functions;

    std::vector<ObjectEntryRecord> objects;  // by object index
    std::vector<RoomEntryRecord> rooms;      // by room index

    std::vector<TexturePageRecord> texturePages;
    std::vector<uint32_t> texturePageItems;
    // Offsets of the records of the indexed resource tables (0: empty slot);
    // the records themselves are read by their tables.
    std::vector<uint32_t> sprites;
    std::vector<uint32_t> backgrounds;
    std::vector<uint32_t> paths;
    std::vector<uint32_t> fonts;

    // The first chunk of a tag, or null. The loaders of chunks kept only as
    // spans (shaders, time lines, sounds, sequences, ...) must check their
    // own records against the image.
    const ChunkSpan* FindChunk(uint32_t tag) const {
        for (const ChunkSpan& c : chunks)
            if (c.tag == tag) return &c;
        return nullptr;
    }
};

// The records of the loaded game data (empty before loading and after
// FreeGameData).
const GameDataRecords& GetGameDataRecords();
