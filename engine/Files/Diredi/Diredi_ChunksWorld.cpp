// Parsing the object and room chunks: object entries with their events, and
// room entries with their lists, instances, tiles and layers.
//
// [SECTION] Objects
// [SECTION] Room lists
// [SECTION] Layers
// [SECTION] Rooms

#include "engine/Files/Diredi/Diredi_Chunks.h"

#include <cstdint>
#include <string>

namespace {

std::string number(int64_t n) { return std::to_string(n); }

}  // namespace

// [SECTION] Objects

namespace {

host::Result<int32_t> read_action_list(const GameDataReader& image, uint64_t at, int32_t codeCount) {
    const uint32_t count = TRY(image.u32(at));
    TRY(image.table(at + 4, count, 4));
    if (count == 0) return -1;
    const uint32_t first = TRY(image.u32(at + 4));
    if (!image.contains(first, ACTION_RECORD_SIZE)) return host::Error("its action lies outside the file");
    const int32_t code = TRY(image.i32(first));
    TRY(CheckCodeIndex(code, codeCount, false));
    return code;
}

host::Result<void> read_events(const GameDataReader& image, uint64_t at, int32_t codeCount, ObjectEntryRecord& object) {
    const uint32_t typeCount = TRY(image.u32(at));
    TRY(image.table(at + 4, typeCount, 4));
    for (uint32_t type = 0; type < typeCount; ++type) {
        const uint32_t list = TRY(image.u32(at + 4 + 4 * uint64_t{type}));
        if (list == 0) continue;
        const uint32_t count = TRY(image.u32(list));
        TRY(image.table(uint64_t{list} + 4, count, 4));
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t entry = TRY(image.u32(uint64_t{list} + 4 + 4 * uint64_t{i}));
            const std::string where = "event " + number(type) + "," + number(i) + ": ";
            if (!image.contains(entry, EVENT_ENTRY_SIZE)) return host::Error(where + "its entry lies outside the file");
            ObjectEventRecord event;
            event.type = static_cast<int32_t>(type);
            event.subtype = TRY(image.i32(entry));
            auto code = read_action_list(image, uint64_t{entry} + 4, codeCount);
            if (code.is_error()) return ErrorIn(where, code.error());
            event.codeIndex = code.value();
            object.events.push_back(event);
        }
    }
    return {};
}

host::Result<void> read_object_physics(const GameDataReader& image, uint32_t e, uint8_t formatVersion,
                                       ObjectEntryRecord& o, uint64_t& eventsAt) {
    o.usesPhysics = TRY(image.u32(e + 36)) != 0;
    o.isSensor = TRY(image.u32(e + 40)) != 0;
    o.collisionShape = TRY(image.i32(e + 44));
    o.density = TRY(image.f32(e + 48));
    o.restitution = TRY(image.f32(e + 52));
    o.collisionGroup = TRY(image.i32(e + 56));
    o.linearDamping = TRY(image.f32(e + 60));
    o.angularDamping = TRY(image.f32(e + 64));
    const uint32_t vertexCount = TRY(image.u32(e + 68));
    uint64_t vertices = uint64_t{e} + 72;
    if (formatVersion >= FORMAT_OBJECT_PHYSICS_FULL) {
        o.friction = TRY(image.f32(e + 72));
        o.awake = TRY(image.u32(e + 76)) != 0;
        o.kinematic = TRY(image.u32(e + 80)) != 0;
        vertices = uint64_t{e} + 84;
    }
    TRY(image.table(vertices, vertexCount, 8));
    o.vertices.reserve(size_t{vertexCount} * 2);
    for (uint32_t i = 0; i < 2 * vertexCount; ++i) o.vertices.push_back(TRY(image.f32(vertices + 4 * uint64_t{i})));
    eventsAt = vertices + 8 * uint64_t{vertexCount};
    return {};
}

host::Result<ObjectEntryRecord> read_object(const GameDataReader& image, uint32_t e, uint8_t formatVersion,
                                            int32_t codeCount) {
    ObjectEntryRecord o;
    o.exists = true;
    o.entryOffset = e;
    o.name = TRY(image.text(TRY(image.u32(e))));
    uint32_t sprite = TRY(image.u32(e + 4));
    if ((sprite & SPRITE_MARKER_GUARD) == 0 && (sprite & SPRITE_MARKER) != 0) {
        o.spriteMarker = true;
        sprite &= ~SPRITE_MARKER;
    }
    o.sprite = static_cast<int32_t>(sprite);
    o.visible = TRY(image.u32(e + 8)) != 0;
    o.managed = TRY(image.u32(e + 12)) != 0;
    o.solid = TRY(image.u32(e + 16)) != 0;
    o.depth = TRY(image.i32(e + 20));
    o.persistent = TRY(image.u32(e + 24)) != 0;
    o.parent = TRY(image.i32(e + 28));
    o.mask = TRY(image.i32(e + 32));
    uint64_t eventsAt = uint64_t{e} + OBJECT_FIXED_SIZE;
    if (formatVersion >= FORMAT_OBJECT_PHYSICS) TRY(read_object_physics(image, e, formatVersion, o, eventsAt));
    TRY(read_events(image, eventsAt, codeCount, o));
    return o;
}

}  // namespace

host::Result<void> ParseObjectChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t formatVersion,
                                    int32_t codeCount, GameDataRecords& records) {
    const std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), OBJECT_FIXED_SIZE));
    records.objects.assign(offsets.size(), ObjectEntryRecord{});
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto object = read_object(image, offsets[i], formatVersion, codeCount);
        if (object.is_error()) return ErrorIn("object " + number(static_cast<int64_t>(i)) + ": ", object.error());
        records.objects[i] = object.release_value();
    }
    return {};
}

// [SECTION] Room lists

namespace {

// A room list: offset 0 is an empty list.
host::Result<std::vector<uint32_t>> read_room_list(const GameDataReader& image, uint32_t at, uint32_t entrySize) {
    if (at == 0) return std::vector<uint32_t>{};
    std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, at, image.size(), entrySize));
    for (uint32_t offset : offsets)
        if (offset == 0) return host::Error("a list entry has no record");
    return offsets;
}

template <size_t N, class Word>
host::Result<std::vector<std::array<Word, N>>> read_word_records(const GameDataReader& image, uint32_t at,
                                                                 size_t keep) {
    const std::vector<uint32_t> offsets = TRY(read_room_list(image, at, 4 * N));
    std::vector<std::array<Word, N>> out;
    for (size_t i = 0; i < offsets.size() && i < keep; ++i) {
        std::array<Word, N> words{};
        for (size_t w = 0; w < N; ++w) words[w] = static_cast<Word>(TRY(image.u32(offsets[i] + 4 * uint64_t{w})));
        out.push_back(words);
    }
    return out;
}

host::Result<RoomInstanceRecord> read_room_instance(const GameDataReader& image, uint32_t e, int32_t codeCount) {
    RoomInstanceRecord r;
    r.x = TRY(image.i32(e));
    r.y = TRY(image.i32(e + 4));
    r.objectIndex = TRY(image.i32(e + 8));
    r.id = TRY(image.i32(e + 12));
    r.creationCode = TRY(image.i32(e + 16));
    r.xscale = TRY(image.f32(e + 20));
    r.yscale = TRY(image.f32(e + 24));
    r.imageSpeed = TRY(image.f32(e + 28));
    r.imageIndex = TRY(image.i32(e + 32));
    r.colour = TRY(image.u32(e + 36));
    r.angle = TRY(image.f32(e + 40));
    r.preCreateCode = TRY(image.i32(e + 44));
    TRY(CheckCodeIndex(r.creationCode, codeCount, true));
    TRY(CheckCodeIndex(r.preCreateCode, codeCount, true));
    return r;
}

}  // namespace

// [SECTION] Layers

namespace {

// Each of the three asset lists: a count and offsets of fixed-size records.
host::Result<void> check_asset_lists(const GameDataReader& image, uint32_t data) {
    constexpr uint32_t SIZES[] = {ASSET_TILE_SIZE, ASSET_SPRITE_SIZE, ASSET_SEQUENCE_SIZE};
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t list = TRY(image.u32(uint64_t{data} + 4 * i));
        const std::vector<uint32_t> records = TRY(read_room_list(image, list, SIZES[i]));
        if (i == 0) continue;
        for (uint32_t record : records)  // sprite and sequence records begin with a name
            if (auto name = image.text(TRY(image.u32(record))); name.is_error())
                return ErrorIn("asset name: ", name.error());
    }
    return {};
}

host::Result<void> read_layer_data(const GameDataReader& image, RoomLayerRecord& layer) {
    const uint32_t data = layer.dataOffset;
    switch (layer.type) {
    case LAYER_TYPE_BACKGROUND: return image.table(data, 10, 4);
    case LAYER_TYPE_INSTANCES: {
        const uint32_t count = TRY(image.u32(data));
        TRY(image.table(uint64_t{data} + 4, count, 4));
        layer.instanceIds.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            layer.instanceIds.push_back(TRY(image.i32(uint64_t{data} + 4 + 4 * uint64_t{i})));
        return {};
    }
    case LAYER_TYPE_ASSETS: return check_asset_lists(image, data);
    case LAYER_TYPE_TILEMAP: {
        const int32_t tileset = TRY(image.i32(data));
        const int32_t width = TRY(image.i32(uint64_t{data} + 4));
        const int32_t height = TRY(image.i32(uint64_t{data} + 8));
        if (tileset < 0) return {};
        if (width < 0 || height < 0) return host::Error("the tile map has a negative size");
        return image.table(uint64_t{data} + 12, uint64_t(width) * uint64_t(height), 4);
    }
    default: return {};  // effect layers and unknown kinds carry no data
    }
}

host::Result<RoomLayerRecord> read_layer(const GameDataReader& image, uint32_t e) {
    RoomLayerRecord layer;
    layer.offset = e;
    layer.name = TRY(image.text(TRY(image.u32(e))));
    layer.id = TRY(image.i32(e + 4));
    layer.type = TRY(image.i32(e + 8));
    layer.depth = TRY(image.i32(e + 12));
    layer.x = TRY(image.f32(e + 16));
    layer.y = TRY(image.f32(e + 20));
    layer.hspeed = TRY(image.f32(e + 24));
    layer.vspeed = TRY(image.f32(e + 28));
    layer.visible = TRY(image.u32(e + 32)) != 0;
    layer.effectEnabled = TRY(image.u32(e + 36)) != 0;
    layer.effectType = TRY(image.text(TRY(image.u32(e + 40))));
    const uint32_t propertyCount = TRY(image.u32(e + 44));
    TRY(image.table(uint64_t{e} + LAYER_FIXED_SIZE, propertyCount, LAYER_PROPERTY_SIZE));
    for (uint32_t i = 0; i < propertyCount; ++i) {
        const uint64_t p = uint64_t{e} + LAYER_FIXED_SIZE + LAYER_PROPERTY_SIZE * uint64_t{i};
        LayerPropertyRecord property;
        property.type = TRY(image.i32(p));
        property.name = TRY(image.text(TRY(image.u32(p + 4))));
        property.value = TRY(image.text(TRY(image.u32(p + 8))));
        layer.properties.push_back(property);
    }
    layer.dataOffset = e + LAYER_FIXED_SIZE + LAYER_PROPERTY_SIZE * propertyCount;
    TRY(read_layer_data(image, layer));
    return layer;
}

host::Result<std::vector<RoomLayerRecord>> read_layers(const GameDataReader& image, uint32_t at) {
    const std::vector<uint32_t> offsets = TRY(read_room_list(image, at, LAYER_FIXED_SIZE));
    std::vector<RoomLayerRecord> layers;
    for (size_t i = 0; i < offsets.size(); ++i) {
        auto layer = read_layer(image, offsets[i]);
        if (layer.is_error()) return ErrorIn("layer " + number(static_cast<int64_t>(i)) + ": ", layer.error());
        layers.push_back(layer.release_value());
    }
    return layers;
}

}  // namespace

// [SECTION] Rooms

namespace {

host::Result<void> read_room_contents(const GameDataReader& image, uint32_t e, int32_t codeCount, RoomEntryRecord& r) {
    r.backgrounds = TRY((read_word_records<10, int32_t>(image, TRY(image.u32(e + 40)), ROOM_MAX_BACKGROUNDS)));
    r.views = TRY((read_word_records<14, int32_t>(image, TRY(image.u32(e + 44)), ROOM_MAX_VIEWS)));
    const std::vector<uint32_t> instances = TRY(read_room_list(image, TRY(image.u32(e + 48)), ROOM_INSTANCE_SIZE));
    for (size_t i = 0; i < instances.size(); ++i) {
        auto instance = read_room_instance(image, instances[i], codeCount);
        if (instance.is_error()) return ErrorIn("instance " + number(static_cast<int64_t>(i)) + ": ", instance.error());
        r.instances.push_back(instance.value());
    }
    const uint32_t tiles = TRY(image.u32(e + 52));
    r.tiles = TRY((read_word_records<12, uint32_t>(image, tiles, SIZE_MAX)));
    return {};
}

host::Result<RoomEntryRecord> read_room(const GameDataReader& image, uint32_t e, uint8_t formatVersion,
                                        int32_t codeCount) {
    RoomEntryRecord r;
    r.exists = true;
    r.entryOffset = e;
    r.name = TRY(image.text(TRY(image.u32(e))));
    r.caption = TRY(image.text(TRY(image.u32(e + 4))));
    r.width = TRY(image.i32(e + 8));
    r.height = TRY(image.i32(e + 12));
    r.speed = TRY(image.i32(e + 16));
    r.persistent = TRY(image.u32(e + 20)) != 0;
    r.colour = TRY(image.u32(e + 24));
    r.showColour = TRY(image.u32(e + 28)) != 0;
    r.creationCode = TRY(image.i32(e + 32));
    TRY(CheckCodeIndex(r.creationCode, codeCount, true));
    r.flags = TRY(image.u16(e + 36));
    r.level = TRY(image.u16(e + 38));
    TRY(read_room_contents(image, e, codeCount, r));
    if (formatVersion >= FORMAT_ROOM_PHYSICS) {
        r.physics = TRY(image.u32(e + 56)) != 0;
        r.gravityX = TRY(image.f32(e + 76));
        r.gravityY = TRY(image.f32(e + 80));
        r.pixelsToMetres = TRY(image.f32(e + 84));
    }
    if (r.level >= ROOM_LEVEL_LAYERS) r.layers = TRY(read_layers(image, TRY(image.u32(e + 88))));
    // A sequence record's layout belongs to the sequences; its place is checked here.
    if (r.level >= ROOM_LEVEL_SEQUENCES) r.sequences = TRY(read_room_list(image, TRY(image.u32(e + 92)), 4));
    return r;
}

}  // namespace

host::Result<void> ParseRoomChunk(const GameDataReader& image, const ChunkSpan& chunk, uint8_t formatVersion,
                                  int32_t codeCount, GameDataRecords& records) {
    const std::vector<uint32_t> offsets = TRY(ReadOffsetList(image, chunk.offset, chunk.end(), ROOM_ENTRY_SIZE));
    records.rooms.assign(offsets.size(), RoomEntryRecord{});
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        auto room = read_room(image, offsets[i], formatVersion, codeCount);
        if (room.is_error()) return ErrorIn("room " + number(static_cast<int64_t>(i)) + ": ", room.error());
        records.rooms[i] = room.release_value();
    }
    return {};
}
