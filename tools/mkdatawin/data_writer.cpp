// The layouts written here are the loader's: header, options, script,
// global-code, object and room records, then the string table last, so every
// other chunk refers forward into it.

#include "tools/mkdatawin/data_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>

namespace mkdatawin {

namespace {

// Little-endian bytes with forward references: offsets patched once known,
// texts pooled into the string table that finish() appends.
class ImageBuilder {
public:
    uint32_t pos() const { return static_cast<uint32_t>(m_bytes.size()); }

    void u8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void zeros(size_t n) { m_bytes.append(n, '\0'); }
    void raw(std::string_view bytes) { m_bytes.append(bytes); }
    void tag(const char* text) { m_bytes.append(text, 4); }

    // A u32 to fill in later; returns its position.
    uint32_t reserve() {
        const uint32_t at = pos();
        u32(0);
        return at;
    }
    void patch(uint32_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes[at + static_cast<uint32_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    // Points the reserved word at the current position.
    void patch_here(uint32_t at) { patch(at, pos()); }

    // A string field: the offset of the text in the string table.
    void text(const std::string& s) {
        auto [it, added] = m_stringIndex.try_emplace(s, m_strings.size());
        if (added) m_strings.push_back(s);
        m_textRefs.push_back({reserve(), it->second});
    }

    uint32_t begin_chunk(const char* name) {
        tag(name);
        return reserve();
    }
    void end_chunk(uint32_t sizeAt) { patch(sizeAt, pos() - sizeAt - 4); }

    // Appends the string table and fills in every text reference and the
    // container's length.
    std::string finish() {
        const uint32_t size = begin_chunk("STRG");
        u32(static_cast<uint32_t>(m_strings.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < m_strings.size(); ++i) slots.push_back(reserve());
        std::vector<uint32_t> where(m_strings.size());
        for (size_t i = 0; i < m_strings.size(); ++i) {
            where[i] = pos();
            patch(slots[i], where[i]);
            m_bytes.append(m_strings[i]);
            u8(0);
            while (pos() % 4 != 0) u8(0);
        }
        end_chunk(size);
        for (const TextRef& ref : m_textRefs) patch(ref.at, where[ref.string]);
        patch(4, pos() - 8);
        return std::move(m_bytes);
    }

private:
    struct TextRef {
        uint32_t at;
        size_t string;
    };
    std::string m_bytes;
    std::vector<std::string> m_strings;
    std::map<std::string, size_t, std::less<>> m_stringIndex;
    std::vector<TextRef> m_textRefs;
};

// [SECTION] Header and options

void write_header(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("GEN8");
    out.u8(1);  // quiet: no debugger link, no room-switch log
    out.u8(BYTECODE_VERSION);
    out.u16(0);
    out.text(game.fileName);
    out.text(game.configName);
    out.i32(game.lastObjectId);
    out.i32(game.lastTileId);
    out.i32(0);    // game id
    out.zeros(16);  // GUID
    out.text(game.gameName);
    out.i32(game.majorVersion);
    out.zeros(12);  // minor, release and build numbers
    out.i32(game.windowWidth);
    out.i32(game.windowHeight);
    out.u32(game.windowFlags);
    out.u32(game.gameSpeed);
    out.zeros(24);  // the rest of the reserved words
    out.text(game.displayName);
    out.u64(0);     // active targets
    out.u64(~0ull);  // function classifications: all
    out.i32(0);     // Steam application
    out.i32(0);     // debugger port
    if (game.roomOrder.empty()) {
        out.u32(static_cast<uint32_t>(game.rooms.size()));
        for (size_t i = 0; i < game.rooms.size(); ++i) out.i32(static_cast<int32_t>(i));
    } else {
        out.u32(static_cast<uint32_t>(game.roomOrder.size()));
        for (int32_t room : game.roomOrder) out.i32(room);
    }
    out.end_chunk(size);
}

void write_options(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("OPTN");
    out.i32(-1);  // the new layout
    out.u32(OPTIONS_NEW_LAYOUT);
    out.u64(game.optionFlags);
    out.i32(100);  // scale
    out.u32(0);    // window colour: black
    out.zeros(12);
    out.i32(0);  // +36
    out.i32(0);  // +40
    out.zeros(8);
    out.u32(0);  // +52
    out.i32(0);  // +56
    out.u32(static_cast<uint32_t>(game.constants.size()));
    for (const ConstantDesc& c : game.constants) {
        out.text(c.name);
        out.text(c.value);
    }
    out.end_chunk(size);
}

// [SECTION] Extension packages
// Each list is a count and offsets patched as its entries are written.

std::vector<uint32_t> reserve_list(ImageBuilder& out, size_t count) {
    out.u32(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i) slots.push_back(out.reserve());
    return slots;
}

void write_extension_file(ImageBuilder& out, const ExtensionFileDesc& file) {
    out.text(file.fileName);
    out.text(file.finalFunction);
    out.text(file.initFunction);
    out.i32(1);
    const std::vector<uint32_t> slots = reserve_list(out, file.functions.size());
    for (size_t i = 0; i < file.functions.size(); ++i) {
        const ExtensionFunctionDesc& f = file.functions[i];
        out.patch_here(slots[i]);
        out.text(f.name);
        out.i32(f.id);
        out.i32(11);
        out.i32(f.resultType);
        out.text(f.externalName.empty() ? f.name : f.externalName);
        out.u32(static_cast<uint32_t>(f.argumentTypes.size()));
        for (int32_t type : f.argumentTypes) out.i32(type);
    }
}

void write_extensions(ImageBuilder& out, const GameDescription& game) {
    if (game.extensions.empty()) return;
    const uint32_t size = out.begin_chunk("EXTN");
    const std::vector<uint32_t> packages = reserve_list(out, game.extensions.size());
    for (size_t p = 0; p < game.extensions.size(); ++p) {
        const ExtensionPackageDesc& package = game.extensions[p];
        out.patch_here(packages[p]);
        out.text(package.folder);
        out.text(package.name);
        out.text("");
        const std::vector<uint32_t> files = reserve_list(out, package.files.size());
        for (size_t f = 0; f < package.files.size(); ++f) {
            out.patch_here(files[f]);
            write_extension_file(out, package.files[f]);
        }
    }
    out.end_chunk(size);
}

// [SECTION] Scripts and global code

void write_scripts(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("SCPT");
    out.u32(static_cast<uint32_t>(game.scripts.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < game.scripts.size(); ++i) slots.push_back(out.reserve());
    for (size_t i = 0; i < game.scripts.size(); ++i) {
        const ScriptDesc& s = game.scripts[i];
        out.patch_here(slots[i]);
        out.text(s.name);
        out.u32(static_cast<uint32_t>(s.codeRow) | (s.constructor ? 0x80000000u : 0));
    }
    out.end_chunk(size);
}

void write_global_code(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("GLOB");
    out.u32(static_cast<uint32_t>(game.globalScripts.size()));
    for (int32_t row : game.globalScripts) out.i32(row);
    out.end_chunk(size);
}

// [SECTION] Objects

void write_event_part(ImageBuilder& out, const ObjectDesc& object) {
    int32_t types = EVENT_TYPE_COUNT;
    for (const EventDesc& e : object.events) types = std::max(types, e.type + 1);
    out.u32(static_cast<uint32_t>(types));
    std::vector<uint32_t> lists;
    for (int32_t t = 0; t < types; ++t) lists.push_back(out.reserve());
    for (int32_t t = 0; t < types; ++t) {
        std::vector<const EventDesc*> events;
        for (const EventDesc& e : object.events)
            if (e.type == t) events.push_back(&e);
        if (events.empty()) continue;  // offset 0: no events of this type
        out.patch_here(lists[static_cast<size_t>(t)]);
        out.u32(static_cast<uint32_t>(events.size()));
        std::vector<uint32_t> entries;
        for (size_t i = 0; i < events.size(); ++i) entries.push_back(out.reserve());
        for (size_t i = 0; i < events.size(); ++i) {
            out.patch_here(entries[i]);
            out.i32(events[i]->subtype);
            out.u32(1);  // one action
            const uint32_t action = out.reserve();
            out.patch_here(action);
            out.i32(events[i]->codeRow);
        }
    }
}

void write_object(ImageBuilder& out, const ObjectDesc& object) {
    out.text(object.name);
    out.i32(-1);  // sprite
    out.u32(1);   // visible
    out.u32(0);   // managed
    out.u32(0);   // solid
    out.i32(object.depth);
    out.u32(object.persistent ? 1 : 0);
    out.i32(object.parent);
    out.i32(-1);  // mask
    out.u32(0);   // uses physics
    out.u32(0);   // sensor
    out.i32(1);   // collision shape
    out.f32(0.5f);   // density
    out.f32(0.1f);   // restitution
    out.i32(0);      // collision group
    out.f32(0.1f);   // linear damping
    out.f32(0.1f);   // angular damping
    out.u32(0);      // physics vertices
    out.f32(0.2f);   // friction
    out.u32(1);      // awake
    out.u32(0);      // kinematic
    write_event_part(out, object);
}

void write_objects(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("OBJT");
    int32_t count = 0;
    for (const ObjectDesc& o : game.objects) count = std::max(count, o.index + 1);
    out.u32(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (int32_t i = 0; i < count; ++i) slots.push_back(out.reserve());
    for (const ObjectDesc& o : game.objects) {
        out.patch_here(slots[static_cast<size_t>(o.index)]);
        write_object(out, o);
    }
    out.end_chunk(size);
}

// [SECTION] Rooms

// The fixed part of a record must have the size the loader steps by; a
// difference is a fault of this tool, found when data.win is built.
void expect_record_size(const ImageBuilder& out, uint32_t start, uint32_t size, const char* record) {
    if (out.pos() - start != size)
        throw std::logic_error(std::string("mkdatawin: the ") + record + " record does not have the loader's size");
}

void write_empty_list(ImageBuilder& out, uint32_t listAt) {
    out.patch_here(listAt);
    out.u32(0);
}

void write_views(ImageBuilder& out, const RoomDesc& room, uint32_t listAt) {
    out.patch_here(listAt);
    out.u32(static_cast<uint32_t>(room.views.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < room.views.size(); ++i) slots.push_back(out.reserve());
    for (size_t i = 0; i < room.views.size(); ++i) {
        const ViewDesc& v = room.views[i];
        out.patch_here(slots[i]);
        // visible, view rectangle, port rectangle, borders, speeds, no object
        for (int32_t word : {1, v.x, v.y, v.width, v.height, 0, 0, v.width, v.height, 0, 0, -1, -1, -1}) out.i32(word);
    }
}

void write_instances(ImageBuilder& out, const RoomDesc& room, uint32_t listAt) {
    out.patch_here(listAt);
    out.u32(static_cast<uint32_t>(room.instances.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < room.instances.size(); ++i) slots.push_back(out.reserve());
    for (size_t i = 0; i < room.instances.size(); ++i) {
        const InstanceDesc& in = room.instances[i];
        out.patch_here(slots[i]);
        const uint32_t start = out.pos();
        out.i32(in.x);
        out.i32(in.y);
        out.i32(in.objectIndex);
        out.i32(in.id);
        out.i32(-1);  // creation code
        out.f32(1.0f);
        out.f32(1.0f);
        out.f32(1.0f);  // image speed
        out.i32(0);     // image index
        out.u32(0xFFFFFFFF);
        out.f32(0.0f);  // angle
        out.i32(-1);    // pre-create code
        expect_record_size(out, start, ROOM_INSTANCE_SIZE, "instance");
    }
}

void write_layers(ImageBuilder& out, const RoomDesc& room, uint32_t listAt) {
    out.patch_here(listAt);
    out.u32(static_cast<uint32_t>(room.layers.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < room.layers.size(); ++i) slots.push_back(out.reserve());
    for (size_t i = 0; i < room.layers.size(); ++i) {
        const LayerDesc& layer = room.layers[i];
        out.patch_here(slots[i]);
        const uint32_t start = out.pos();
        out.text(layer.name);
        out.i32(layer.id);
        out.i32(LAYER_TYPE_INSTANCES);
        out.i32(layer.depth);
        out.f32(0.0f);
        out.f32(0.0f);
        out.f32(0.0f);
        out.f32(0.0f);
        out.u32(1);  // visible
        out.u32(0);  // effect off
        out.u32(0);  // no effect type
        out.u32(0);  // no properties
        expect_record_size(out, start, LAYER_FIXED_SIZE, "layer");
        out.u32(static_cast<uint32_t>(layer.instanceIds.size()));
        for (int32_t id : layer.instanceIds) out.i32(id);
    }
}

void write_room(ImageBuilder& out, const RoomDesc& room) {
    const uint32_t start = out.pos();
    out.text(room.name);
    out.u32(0);  // no caption
    out.i32(room.width);
    out.i32(room.height);
    out.i32(room.speed);
    out.u32(room.persistent ? 1 : 0);
    out.u32(0);  // background colour
    out.u32(1);  // show the colour
    out.i32(-1);  // no creation code
    out.u16(room.views.empty() ? 0 : 1);  // views on or off; the display buffer is cleared
    out.u16(ROOM_LEVEL_LAYERS);
    const uint32_t backgrounds = out.reserve();
    const uint32_t views = out.reserve();
    const uint32_t instances = out.reserve();
    const uint32_t tiles = out.reserve();
    out.u32(0);  // no physics world
    out.zeros(16);
    out.f32(0.0f);   // gravity
    out.f32(10.0f);
    out.f32(0.1f);   // pixels to metres
    const uint32_t layers = out.reserve();
    out.u32(0);  // no sequences
    expect_record_size(out, start, ROOM_ENTRY_SIZE, "room");
    write_empty_list(out, backgrounds);
    write_views(out, room, views);
    write_instances(out, room, instances);
    write_empty_list(out, tiles);
    write_layers(out, room, layers);
}

void write_rooms(ImageBuilder& out, const GameDescription& game) {
    const uint32_t size = out.begin_chunk("ROOM");
    out.u32(static_cast<uint32_t>(game.rooms.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < game.rooms.size(); ++i) slots.push_back(out.reserve());
    for (size_t i = 0; i < game.rooms.size(); ++i) {
        out.patch_here(slots[i]);
        write_room(out, game.rooms[i]);
    }
    out.end_chunk(size);
}

}  // namespace

std::string write_data_win(const GameDescription& game) {
    ImageBuilder out;
    out.tag("FORM");
    out.reserve();
    write_header(out, game);
    write_options(out, game);
    write_extensions(out, game);
    write_scripts(out, game);
    write_global_code(out, game);
    write_objects(out, game);
    write_rooms(out, game);
    out.raw(write_graphics_chunks(out.pos(), game.fonts, game.sprites, BYTECODE_VERSION));
    return out.finish();
}

}  // namespace mkdatawin
