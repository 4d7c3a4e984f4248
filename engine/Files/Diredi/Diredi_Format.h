#pragma once
// The numbers of the game data file that both its reader (the loader) and
// its writer (tools/mkdatawin) spell: chunk tags, header flag bits, option
// bits, layout versions and the room and layer kinds. Plain constants, so
// the tool takes them without linking the engine.

#include "engine/Files/Object/Object_EventType.h"

#include <cstddef>
#include <cstdint>

// [SECTION] Chunk tags

// A chunk tag compared as one little-endian word: "GEN8" is 0x384E4547.
constexpr uint32_t ChunkTag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Every tag the loader has a use for (or knows to pass over); the writer
// writes no other.
inline constexpr uint32_t KNOWN_CHUNK_TAGS[] = {
    ChunkTag("GEN8"), ChunkTag("GEN7"), ChunkTag("GENL"), ChunkTag("OPTN"), ChunkTag("LANG"), ChunkTag("EXTN"),
    ChunkTag("SOND"), ChunkTag("AGRP"), ChunkTag("AUDO"), ChunkTag("SPRT"), ChunkTag("BGND"), ChunkTag("PATH"),
    ChunkTag("SCPT"), ChunkTag("FONT"), ChunkTag("GLOB"), ChunkTag("VTEN"), ChunkTag("FUNC"), ChunkTag("CODE"),
    ChunkTag("SHDR"), ChunkTag("TMLN"), ChunkTag("OBJT"), ChunkTag("FEDS"), ChunkTag("ACRV"), ChunkTag("SEQN"),
    ChunkTag("TAGS"), ChunkTag("ROOM"), ChunkTag("TPAG"), ChunkTag("TXTR"), ChunkTag("EMBI"), ChunkTag("TGIN"),
    ChunkTag("NINE"), ChunkTag("STRG"), ChunkTag("VARI"), ChunkTag("DAFL"), ChunkTag("HELP"), ChunkTag("RASP"),
    ChunkTag("PSPS"), ChunkTag("STAT"),
};

// [SECTION] Header

// Header flag bits (GameDataHeader::flags); the window reads the first five.
constexpr uint32_t HEADER_FULLSCREEN = 0x0001;
constexpr uint32_t HEADER_KEEP_ASPECT = 0x0010;
constexpr uint32_t HEADER_SHOW_CURSOR = 0x0020;
constexpr uint32_t HEADER_RESIZABLE = 0x0040;
constexpr uint32_t HEADER_BORDERLESS = 0x4000;
constexpr uint32_t HEADER_FLAG_STEAM = 0x1000;
constexpr uint32_t HEADER_FLAG_ROAMING_SAVES = 0x2000;

// The bytecode version from which the code, function and variable chunks
// take their newer layouts.
constexpr uint8_t BYTECODE_NEWER_LAYOUTS = 15;

// [SECTION] Options

// The version word of the newer options layout.
constexpr uint32_t OPTIONS_NEW_LAYOUT = 2;

// Bits of the options flags word, one boolean option each.
constexpr int OPTION_FULLSCREEN = 0;
constexpr int OPTION_AUDIO = 2;
constexpr int OPTION_SHOW_CURSOR = 4;
constexpr int OPTION_ALT_ENTER_FULLSCREEN = 9;
constexpr int OPTION_FREEZE_WHEN_INACTIVE = 15;
constexpr int OPTION_EVERY_ERROR_FATAL = 21;
constexpr int OPTION_EXACT_BOX = 27;
constexpr int OPTION_SANDBOX_OFF = 28;
constexpr int OPTION_COPY_ON_WRITE = 29;
constexpr uint64_t OptionBit(int bit) { return uint64_t{1} << bit; }

// [SECTION] Object and room records

// An object record holds one event list for each of the EVENT_TYPE_COUNT
// event types (engine/Files/Object/Object_EventType.h).
// Object physics fields exist from this format version on, friction,
// awake and kinematic from the next.
constexpr uint8_t FORMAT_OBJECT_PHYSICS = 6;
constexpr uint8_t FORMAT_OBJECT_PHYSICS_FULL = 9;
constexpr uint32_t OBJECT_FIXED_SIZE = 36;
constexpr uint32_t EVENT_ENTRY_SIZE = 8;  // subtype, action count
constexpr uint32_t ACTION_RECORD_SIZE = 4;
constexpr uint32_t SPRITE_MARKER = 0x80000000u;
constexpr uint32_t SPRITE_MARKER_GUARD = 0x70000000u;

constexpr uint32_t ROOM_ENTRY_SIZE = 96;
constexpr uint32_t ROOM_BACKGROUND_SIZE = 40;
constexpr uint32_t ROOM_VIEW_SIZE = 56;
constexpr uint32_t ROOM_INSTANCE_SIZE = 48;
constexpr uint32_t ROOM_TILE_SIZE = 48;
constexpr size_t ROOM_MAX_BACKGROUNDS = 8;
constexpr size_t ROOM_MAX_VIEWS = 8;
constexpr uint8_t FORMAT_ROOM_PHYSICS = 6;

constexpr uint32_t LAYER_FIXED_SIZE = 48;
constexpr uint32_t LAYER_PROPERTY_SIZE = 12;
constexpr uint32_t ASSET_TILE_SIZE = 48;
constexpr uint32_t ASSET_SPRITE_SIZE = 44;
constexpr uint32_t ASSET_SEQUENCE_SIZE = 44;

// Room record levels: from 2 a room lists layers, from 3 sequences too.
constexpr uint16_t ROOM_LEVEL_LAYERS = 2;
constexpr uint16_t ROOM_LEVEL_SEQUENCES = 3;

constexpr int32_t LAYER_TYPE_BACKGROUND = 1;
constexpr int32_t LAYER_TYPE_INSTANCES = 2;
constexpr int32_t LAYER_TYPE_ASSETS = 3;
constexpr int32_t LAYER_TYPE_TILEMAP = 4;
constexpr int32_t LAYER_TYPE_EFFECT = 6;
