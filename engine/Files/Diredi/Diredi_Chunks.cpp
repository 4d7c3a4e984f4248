// Parsing the game data chunks: the walk over the whole file, the header,
// options, strings, scripts, global and game-end code, the bytecode chunks
// and the lists of the resource tables. Objects and rooms are in
// Diredi_ChunksWorld.cpp.
//
// [SECTION] Tags
// [SECTION] Shared readers
// [SECTION] Header
// [SECTION] Options
// [SECTION] Code chunks
// [SECTION] The whole file

#include "engine/Files/Diredi/Diredi_Chunks.h"

#include <algorithm>
#include <string>

namespace {

std::string number(int64_t n) { return std::to_string(n); }

// The chunk's own bytes, so that its fixed fields cannot reach past it.
GameDataReader chunk_body(const GameDataReader& image, const ChunkSpan& chunk) {
    return GameDataReader(std::string_view(reinterpret_cast<const char*>(image.data()) + chunk.offset, chunk.size),
                         "the chunk");
}

}  // namespace

// [SECTION] Tags

bool IsKnownChunkTag(uint32_t tag) {
    return std::find(std::begin(KNOWN_CHUNK_TAGS), std::end(KNOWN_CHUNK_TAGS), tag) != std::end(KNOWN_CHUNK_TAGS);
}

bool IsHeaderChunkTag(uint32_t tag) {
    return tag == ChunkTag("GEN8") || tag == ChunkTag("GEN7") || tag == ChunkTag("GENL");
}

uint32_t RoomOrderOffset(uint8_t bytecodeVersion) {
    if (bytecodeVersion < 8) return 44;
    if (bytecodeVersion < 10) return 100;
    switch (bytecodeVersion) {
    case 10: return 104;
    case 11: return 112;
    case 12: return 120;
    case 13: return 124;
    default: return 128;
    }
}

// [SECTION] Shared readers

host::Result<std::vector<uint32_t>> ReadOffsetList(const GameDataReader& image, uint64_t at, uint64_t limit,
                                                   uint32_t entrySize) {
    if (at + 4 > limit) return host::Error("the list at offset " + number(static_cast<int64_t>(at)) + " is cut off");
    const uint32_t count = TRY(image.u32(at));
    if (count > (limit - at - 4) / 4)
        return host::Error("the list at offset " + number(static_cast<int64_t>(at)) + " claims " + number(count) +
                           " entries, more than fit");
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = TRY(image.u32(at + 4 + 4 * uint64_t{i}));
        if (offset != 0 && !image.contains(offset, entrySize))
            return host::Error("entry " + number(i) + " at offset " + number(offset) + " lies outside the file");
        offsets.push_back(offset);
    }
    return offsets;
}

host::Result<void> CheckCodeIndex(int32_t index, int32_t codeCount, bool noneAllowed) {
    if (codeCount < 0) return {};  // the file carries no code to name
    if (index == -1 && noneAllowed) return {};
    if (index >= 0 && index < codeCount) return {};
    return host::Error("code index " + number(index) + " names no code (there are " + number(codeCount) + ")");
}

namespace {

// "count, then count int32 code indexes" (GLOB, VTEN).
host::Result<std::vector<int32_t>> read_code_list(const GameDataReader& image, const ChunkSpan& chunk,
                                                  int32_t codeCount) {
    const GameDataReader body = chunk_body(image, chunk);
    const uint32_t count = TRY(body.u32(0));
    TRY(body.table(4, count, 4));
    std::vector<int32_t> indexes;
    indexes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t index = TRY(body.i32(4 + 4 * uint64_t{i}));
        if (auto r = CheckCodeIndex(index, codeCount, false); r.is_error())
            return ErrorIn("entry " + number(i) + ": ", r.error());
        indexes.push_back(index);
    }
    return indexes;
}

// A table of resources by index whose records begin with their name.
host::Result<std::vector<uint32_t>> read_named_resource_list(const GameDataReader& image, const ChunkSpan& chunk) {
    std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), 4));
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        if (auto name = image.text(TRY(image.u32(offsets[i]))); name.is_error())
            return ErrorIn("entry " + number(static_cast<int64_t>(i)) + " name: ", name.error());
    }
    return offsets;
}

host::Result<void> parse_strings(const GameDataReader& image, const ChunkSpan& chunk, GameDataRecords& records) {
    const GameDataReader body = chunk_body(image, chunk);
    const uint32_t count = TRY(body.u32(0));
    TRY(body.table(4, count, 4));
    records.strings.clear();
    records.strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = TRY(body.u32(4 + 4 * uint64_t{i}));
        if (auto text = image.text(offset); text.is_error()) return ErrorIn("string " + number(i) + ": ", text.error());
        records.strings.push_back(offset);
    }
    return {};
}

// Script records {name, code word}. With code in the file the word is a code
// index; without, it is the offset of the script's text.
host::Result<void> parse_scripts(const GameDataReader& image, const ChunkSpan& chunk, int32_t codeCount,
                                 GameDataRecords& records) {
    const std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), 8));
    records.scripts.assign(offsets.size(), ScriptEntryRecord{});
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        ScriptEntryRecord& script = records.scripts[i];
        const std::string where = "script " + number(static_cast<int64_t>(i)) + ": ";
        auto name = image.text(TRY(image.u32(offsets[i])));
        if (name.is_error()) return ErrorIn(where, name.error());
        script.exists = true;
        script.name = name.value();
        script.codeWord = TRY(image.u32(offsets[i] + 4));
        if (codeCount >= 0) {
            if (auto r = CheckCodeIndex(script.codeIndex(), codeCount, false); r.is_error())
                return ErrorIn(where, r.error());
        } else if (auto text = image.text(script.codeWord); text.is_error()) {
            return ErrorIn(where, text.error());
        }
    }
    return {};
}

host::Result<void> parse_texture_pages(const GameDataReader& image, const ChunkSpan& chunk, GameDataRecords& records) {
    const std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), 16));
    records.texturePages.clear();
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) return host::Error("texture page " + number(static_cast<int64_t>(i)) + " has no record");
        TexturePageRecord page;
        page.flags = TRY(image.u32(offsets[i]));
        page.mipLevels = TRY(image.u32(offsets[i] + 4));
        page.dataSize = TRY(image.u32(offsets[i] + 8));
        page.dataOffset = TRY(image.u32(offsets[i] + 12));
        if (!image.contains(page.dataOffset, page.dataSize))
            return host::Error("texture page " + number(static_cast<int64_t>(i)) +
                               ": its image data lies outside the file");
        records.texturePages.push_back(page);
    }
    return {};
}

}  // namespace

// [SECTION] Header

host::Result<GameHeaderRecord> ParseHeaderChunk(const GameDataReader& image, const ChunkSpan& chunk) {
    const GameDataReader body = chunk_body(image, chunk);
    GameHeaderRecord h;
    h.tag = chunk.tag;
    h.firstByte = TRY(body.u8(0));
    h.quiet = h.firstByte != 0;
    h.bytecodeVersion = TRY(body.u8(1));
    h.fileName = TRY(image.text(TRY(body.u32(4))));
    h.configName = TRY(image.text(TRY(body.u32(8))));
    h.lastObjectId = TRY(body.i32(12));
    h.lastTileId = TRY(body.i32(16));
    h.gameId = TRY(body.i32(20));
    TRY(body.table(24, h.guid.size(), 1));
    std::copy_n(body.data() + 24, h.guid.size(), h.guid.begin());
    h.gameName = TRY(image.text(TRY(body.u32(40))));
    h.majorVersion = TRY(body.i32(44));

    const uint8_t bc = h.bytecodeVersion;
    if (bc >= 8) {
        h.windowWidth = TRY(body.i32(60));
        h.windowHeight = TRY(body.i32(64));
        h.flags = TRY(body.u32(68));
        h.gameSpeed = TRY(body.u32(72));
    }
    if (bc >= 10) h.displayName = TRY(image.text(TRY(body.u32(100))));
    if (bc >= 11) h.activeTargets = TRY(body.u64(104));
    if (bc >= 12) h.functionClassifications = TRY(body.u64(112));
    if (bc >= 13) h.steamAppId = TRY(body.i32(120));
    if (bc >= 14) h.debuggerPort = TRY(body.i32(124));

    const uint32_t at = RoomOrderOffset(bc);
    const uint32_t count = TRY(body.u32(at));
    TRY(body.table(at + 4, count, 4));
    h.roomOrder.reserve(count);
    for (uint32_t i = 0; i < count; ++i) h.roomOrder.push_back(TRY(body.i32(at + 4 + 4 * uint64_t{i})));
    return h;
}

// [SECTION] Options

namespace {

constexpr int OPTION_BIT_23 = 23;

host::Result<void> read_constants(const GameDataReader& image, const GameDataReader& body, uint32_t at,
                                  GameOptionsRecord& options) {
    const uint32_t count = TRY(body.u32(at));
    TRY(body.table(at + 4, count, 8));
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = at + 4 + 8 * uint64_t{i};
        auto name = image.text(TRY(body.u32(entry)));
        auto value = image.text(TRY(body.u32(entry + 4)));
        if (name.is_error()) return ErrorIn("constant " + number(i) + " name: ", name.error());
        if (value.is_error()) return ErrorIn("constant " + number(i) + " value: ", value.error());
        options.constants.push_back({name.value() ? name.value() : "", value.value() ? value.value() : ""});
    }
    return {};
}

void set_bit(uint64_t& flags, int bit, bool on) { flags = on ? flags | OptionBit(bit) : flags & ~OptionBit(bit); }

host::Result<void> read_old_options(const GameDataReader& body, uint8_t bc, GameOptionsRecord& o) {
    o.newLayout = false;
    o.flags = DEFAULT_OPTION_FLAGS;
    struct BitWord {
        uint32_t at;
        int bit;
    };
    static constexpr BitWord BITS[] = {
        {0, 0},   {4, 1},   {8, 2},   {12, 3},  {16, 4},  {24, 5},  {28, 6},  {52, 8},   {60, 9},   {64, 10},
        {68, 11}, {72, 12}, {76, 13}, {80, 14}, {88, 15}, {92, 16}, {108, 17}, {116, 18}, {124, 20}, {128, 21},
        {132, 22},
    };
    for (const BitWord& b : BITS) set_bit(o.flags, b.bit, TRY(body.u32(b.at)) != 0);
    set_bit(o.flags, 24, false);
    set_bit(o.flags, 25, false);
    if (bc >= 5) set_bit(o.flags, OPTION_BIT_23, TRY(body.u32(136)) != 0);
    o.scale = TRY(body.i32(20));
    o.windowColour = TRY(body.u32(32));
    o.value36 = TRY(body.i32(56));
    o.value40 = TRY(body.i32(84));
    o.textOffset = TRY(body.u32(104));
    o.value56 = TRY(body.i32(112)) != 0 ? 1 : 0;
    return {};
}

}  // namespace

host::Result<void> ParseOptionsChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                     GameDataRecords& records) {
    const GameDataReader body = chunk_body(image, chunk);
    GameOptionsRecord o;
    if (TRY(body.i32(0)) < 0) {
        if (TRY(body.u32(4)) != OPTIONS_NEW_LAYOUT) {
            records.optionsVersionUnknown = true;
            return {};
        }
        o.flags = TRY(body.u64(8));
        if (bytecodeVersion < 5) set_bit(o.flags, OPTION_BIT_23, false);
        o.scale = TRY(body.i32(16));
        o.windowColour = TRY(body.u32(20));
        o.value36 = TRY(body.i32(36));
        o.value40 = TRY(body.i32(40));
        o.textOffset = TRY(body.u32(52));
        o.value56 = TRY(body.i32(56)) != 0 ? 1 : 0;
        TRY(read_constants(image, body, 60, o));
    } else {
        TRY(read_old_options(body, bytecodeVersion, o));
        TRY(read_constants(image, body, 140, o));
    }
    records.options = std::move(o);
    records.optionsVersionUnknown = false;
    return {};
}

// [SECTION] Code chunks

namespace {

// Every instruction and its operand lie inside the code.
host::Result<void> check_instructions(const GameDataReader& image, uint32_t start, uint32_t length) {
    uint64_t at = start;
    const uint64_t end = uint64_t{start} + length;
    while (at < end) {
        if (end - at < 4)
            return host::Error("an instruction at offset " + number(static_cast<int64_t>(at)) + " is cut off");
        const uint32_t word = TRY(image.u32(at));
        uint32_t size = 4;
        if ((word >> 24) & INSTRUCTION_HAS_OPERAND) size += OPERAND_SIZES[(word >> 16) & 0xF];
        if (end - at < size)
            return host::Error("the operand at offset " + number(static_cast<int64_t>(at)) + " runs past the code");
        at += size;
    }
    return {};
}

host::Result<CodeEntryRecord> read_code_entry(const GameDataReader& image, uint32_t entry, uint8_t bc) {
    CodeEntryRecord code;
    code.name = TRY(image.text(TRY(image.u32(entry))));
    code.length = TRY(image.u32(entry + 4));
    if (bc >= BYTECODE_NEWER_LAYOUTS) {
        code.locals = TRY(image.u16(entry + 8));
        code.arguments = TRY(image.u16(entry + 10));
        const int64_t start = int64_t{entry} + 12 + TRY(image.i32(entry + 12));
        code.ownsBytecode = TRY(image.u32(entry + 16)) == 0;
        if (start < 0 || !image.contains(static_cast<uint64_t>(start), code.length))
            return host::Error("its bytecode lies outside the file");
        code.bytecodeOffset = static_cast<uint32_t>(start);
    } else {
        code.bytecodeOffset = entry + 8;
        if (!image.contains(code.bytecodeOffset, code.length)) return host::Error("its bytecode runs past the file");
    }
    if (code.ownsBytecode) TRY(check_instructions(image, code.bytecodeOffset, code.length));
    return code;
}

// Reference chains are walked when they are patched; here only their sizes.
host::Result<void> check_chain(const GameDataReader& image, const ReferenceChainRecord& chain) {
    if (chain.occurrences < 0 || static_cast<uint32_t>(chain.occurrences) > image.size() / 4)
        return host::Error("it claims " + number(chain.occurrences) + " references");
    if (chain.occurrences > 0 &&
        (chain.firstAddress < 0 || !image.contains(static_cast<uint32_t>(chain.firstAddress), 8)))
        return host::Error("its first reference lies outside the file");
    return {};
}

}  // namespace

host::Result<void> ParseCodeChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                  GameDataRecords& records) {
    const uint32_t entrySize = bytecodeVersion >= BYTECODE_NEWER_LAYOUTS ? 20 : 8;
    const std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), entrySize));
    records.hasCodeChunk = true;
    records.codeEntries.clear();
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) return host::Error("code entry " + number(static_cast<int64_t>(i)) + " has no record");
        auto entry = read_code_entry(image, offsets[i], bytecodeVersion);
        if (entry.is_error()) return ErrorIn("code entry " + number(static_cast<int64_t>(i)) + ": ", entry.error());
        records.codeEntries.push_back(entry.release_value());
    }
    return {};
}

host::Result<void> ParseVariableChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                      GameDataRecords& records) {
    constexpr uint32_t SMALLEST_NEWER = 32;
    const GameDataReader body = chunk_body(image, chunk);
    VariableChunkRecord vari;
    const bool newer = bytecodeVersion >= BYTECODE_NEWER_LAYOUTS;
    if (newer && chunk.size < SMALLEST_NEWER) {
        records.variables = std::move(vari);
        return {};
    }
    const uint32_t recordSize = newer ? 20 : 12;
    uint32_t at = 0;
    if (newer) {
        vari.globalCount = TRY(body.u32(0));
        vari.instanceCount = TRY(body.u32(4));
        if (vari.instanceCount == 0) vari.instanceCount = 2;
        vari.maxLocals = TRY(body.u32(8));
        at = 12;
    }
    for (; chunk.size - at >= recordSize; at += recordSize) {
        ReferenceChainRecord v;
        const uint32_t nameOffset = TRY(body.u32(at));
        if (newer && nameOffset == 0) break;
        const std::string where = "variable at offset " + number(chunk.offset + at) + ": ";
        auto name = image.text(nameOffset);
        if (name.is_error()) return ErrorIn(where, name.error());
        v.name = name.value() ? name.value() : "";
        uint32_t rest = at + 4;
        if (newer) {
            v.instanceType = TRY(body.i32(rest));
            v.variableId = TRY(body.i32(rest + 4));
            rest += 8;
        }
        v.occurrences = TRY(body.i32(rest));
        v.firstAddress = TRY(body.i32(rest + 4));
        if (auto r = check_chain(image, v); r.is_error()) return ErrorIn(where, r.error());
        vari.variables.push_back(v);
    }
    records.variables = std::move(vari);
    return {};
}

host::Result<void> ParseFunctionChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bytecodeVersion,
                                      GameDataRecords& records) {
    const GameDataReader body = chunk_body(image, chunk);
    FunctionChunkRecord func;
    const bool newer = bytecodeVersion >= BYTECODE_NEWER_LAYOUTS;
    uint32_t count = chunk.size / 12;
    uint32_t at = 0;
    if (newer) {
        count = TRY(body.u32(0));
        TRY(body.table(4, count, 12));
        at = 4;
    }
    for (uint32_t i = 0; i < count; ++i, at += 12) {
        ReferenceChainRecord f;
        const std::string where = "function " + number(i) + ": ";
        auto name = image.text(TRY(body.u32(at)));
        if (name.is_error()) return ErrorIn(where, name.error());
        f.name = name.value() ? name.value() : "";
        f.occurrences = TRY(body.i32(at + 4));
        f.firstAddress = TRY(body.i32(at + 8));
        if (auto r = check_chain(image, f); r.is_error()) return ErrorIn(where, r.error());
        func.functions.push_back(f);
    }
    if (newer) {
        func.tableOffset = chunk.offset + at;
        func.tableSize = chunk.size - at;
    }
    records.functions = std::move(func);
    return {};
}

// [SECTION] The whole file

namespace {

host::Result<void> parse_chunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t bc, int32_t codeCount,
                               GameDataRecords& records) {
    switch (chunk.tag) {
    case ChunkTag("OPTN"): return ParseOptionsChunk(image, chunk, bc, records);
    case ChunkTag("STRG"): return parse_strings(image, chunk, records);
    case ChunkTag("SCPT"): return parse_scripts(image, chunk, codeCount, records);
    case ChunkTag("GLOB"): records.globalCode = TRY(read_code_list(image, chunk, codeCount)); return {};
    case ChunkTag("VTEN"): records.gameEndCode = TRY(read_code_list(image, chunk, codeCount)); return {};
    case ChunkTag("VARI"): return ParseVariableChunk(image, chunk, bc, records);
    case ChunkTag("FUNC"): return ParseFunctionChunk(image, chunk, bc, records);
    case ChunkTag("OBJT"): return ParseObjectChunk(image, chunk, bc, codeCount, records);
    case ChunkTag("ROOM"): return ParseRoomChunk(image, chunk, bc, codeCount, records);
    case ChunkTag("TXTR"): return parse_texture_pages(image, chunk, records);
    case ChunkTag("TPAG"):
        records.texturePageItems = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), TEXTURE_PAGE_ITEM_SIZE));
        return {};
    case ChunkTag("SPRT"): records.sprites = TRY(read_named_resource_list(image, chunk)); return {};
    case ChunkTag("BGND"): records.backgrounds = TRY(read_named_resource_list(image, chunk)); return {};
    case ChunkTag("PATH"): records.paths = TRY(read_named_resource_list(image, chunk)); return {};
    case ChunkTag("FONT"): records.fonts = TRY(read_named_resource_list(image, chunk)); return {};
    default: return {};  // headers and code were read first; the rest is kept as spans
    }
}

host::Error in_chunk(const ChunkSpan& chunk, const host::Error& error) {
    return ErrorIn("chunk " + ChunkTagText(chunk.tag) + " at offset " + number(chunk.offset - 8) + ": ", error);
}

host::Result<void> check_room_order(const GameDataRecords& records) {
    for (const int32_t room : records.header->roomOrder) {
        const bool exists = room >= 0 && static_cast<size_t>(room) < records.rooms.size() && records.rooms[room].exists;
        if (!exists) return host::Error("the room order names room " + number(room) + ", which the file does not hold");
    }
    return {};
}

}  // namespace

host::Result<GameDataRecords> ParseGameData(std::string_view bytes, const ParseSettings& settings) {
    const GameDataReader image(bytes);
    GameDataRecords records;
    records.chunks = TRY(ReadChunkList(image));

    // The header's format version decides the layouts of the other chunks,
    // and code indexes are checked against the code there is.
    for (const ChunkSpan& chunk : records.chunks) {
        if (chunk.size == 0 || !IsHeaderChunkTag(chunk.tag)) continue;
        auto header = ParseHeaderChunk(image, chunk);
        if (header.is_error()) return in_chunk(chunk, header.error());
        records.header = header.release_value();
    }
    if (!records.header) return host::Error("it has no header chunk (GEN8)");
    const uint8_t bc = records.header->bytecodeVersion;
    for (const ChunkSpan& chunk : records.chunks) {
        if (chunk.size == 0 || chunk.tag != ChunkTag("CODE")) continue;
        if (auto r = ParseCodeChunk(image, chunk, bc, records); r.is_error()) return in_chunk(chunk, r.error());
    }
    const int32_t codeCount = settings.compiledCode   ? settings.compiledRowCount
                              : records.hasCodeChunk ? static_cast<int32_t>(records.codeEntries.size())
                                                     : -1;

    for (const ChunkSpan& chunk : records.chunks) {
        if (chunk.size == 0) continue;
        if (auto r = parse_chunk(image, chunk, bc, codeCount, records); r.is_error()) return in_chunk(chunk, r.error());
    }
    TRY(check_room_order(records));
    return records;
}
