// Script values and map/list trees to JSON text. The walk keeps its own
// stack, so however deep scripts nest their containers the C++ stack does
// not grow; a container met again inside itself is written as null.
//
// [SECTION] Encoder
// [SECTION] Entry points and built-ins

#include "engine/Files/Function/Function_Json.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/Function_JsonText.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Platform/MemoryManager.h"

#include <charconv>
#include <cstring>
#include <vector>

// [SECTION] Encoder

namespace {

enum class FrameKind : uint8_t { Map, List, Array, Struct };

struct Frame {
    FrameKind kind;
    bool first;
    const void* address;
    int32_t visited;       // position in the visited set
    int32_t index;         // next element or member-map entry
    const DsMapNode* node; // next map entry
};

// A string's bytes end at its zero byte, which its length places at the
// latest: the printer may read that far and no further.
size_t text_bound(const RValue& v) {
    return v.str != nullptr && v.str->text != nullptr ? static_cast<size_t>(v.str->length) + 1 : 1;
}

bool is_method(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD;
}

class Encoder {
public:
    explicit Encoder(json_text::Output& out) : m_out(out) {}
    // The visited set is left as found, also when a key's toString throws.
    ~Encoder() {
        while (!m_frames.empty()) {
            VisitedSetRemove(m_frames.back().visited, m_frames.back().address);
            m_frames.pop_back();
        }
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void map(CDS_Map* map) {
        open(FrameKind::Map, map);
        m_frames.back().node = map->FirstNode();
        run();
    }

    void value(const RValue& v) {
        write(v);
        run();
    }

private:
    // Writes a value whole, or opens the frame of a container.
    void write(const RValue& v) {
        if ((v.kind & DS_MARKS) != 0) {
            write_marked(v);
            return;
        }
        switch (KindOf(v)) {
        case VALUE_REAL: json_text::write_double(m_out, v.real); return;
        case VALUE_STRING: json_text::write_c_string(m_out, StringValueText(v), text_bound(v)); return;
        case VALUE_ARRAY:
            if (v.arr == nullptr || VisitedSetContains(v.arr)) break;
            open(FrameKind::Array, v.arr);
            return;
        case VALUE_PTR:
            if (v.ptr == nullptr) break;
            write_pointer(v.ptr);
            return;
        case VALUE_OBJECT:
            // Structs are followed like arrays, so one that holds itself ends too.
            if (v.obj == nullptr || VisitedSetContains(v.obj)) break;
            open(FrameKind::Struct, v.obj);
            return;
        case VALUE_INT32: json_text::write_int(m_out, v.i32); return;
        case VALUE_INT64: write_int64(v.i64); return;
        case VALUE_BOOL: json_text::write_bool(m_out, v.real != 0.0); return;
        default: break;
        }
        json_text::write_null(m_out);
    }

    void write_marked(const RValue& v) {
        const int32_t index = ValueToInt32(v);
        if ((v.kind & DS_MARK_MAP) != 0) {
            CDS_Map* child = DsMapAt(index);
            if (child != nullptr && !VisitedSetContains(child)) {
                open(FrameKind::Map, child);
                m_frames.back().node = child->FirstNode();
                prefetch_entries(child);
                return;
            }
        } else if (CDS_List* child = DsListAt(index); child != nullptr && !VisitedSetContains(child)) {
            open(FrameKind::List, child);
            return;
        }
        json_text::write_null(m_out);
    }

    void write_int64(int64_t v) {
        if (v >= -2147483647 && v <= 2147483646) {
            json_text::write_int(m_out, static_cast<int32_t>(v));
            return;
        }
        const auto d = static_cast<double>(v);
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && static_cast<int64_t>(d) == v) {
            json_text::write_double(m_out, d);
            return;
        }
        char buffer[40] = "@i64@";
        char* end = std::to_chars(buffer + 5, buffer + 30, static_cast<uint64_t>(v), 16).ptr;
        std::memcpy(end, "$i64$", 5);
        json_text::write_string(m_out, std::string_view(buffer, static_cast<size_t>(end + 5 - buffer)));
    }

    // As pointers print everywhere else in the engine: 16 upper-case digits.
    void write_pointer(const void* p) {
        static constexpr char HEX[] = "0123456789ABCDEF";
        char text[16];
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        for (int i = 15; i >= 0; --i, bits >>= 4) text[i] = HEX[bits & 0xF];
        json_text::write_string(m_out, std::string_view(text, 16));
    }

    void open(FrameKind kind, const void* address) {
        if (kind == FrameKind::Map || kind == FrameKind::Struct)
            json_text::open_object(m_out);
        else
            json_text::open_array(m_out);
        m_frames.push_back({kind, true, address, VisitedSetInsert(address), 0, nullptr});
    }

    void close() {
        const Frame f = m_frames.back();
        m_frames.pop_back();
        VisitedSetRemove(f.visited, f.address);
        if (f.kind == FrameKind::Map || f.kind == FrameKind::Struct)
            json_text::close_object(m_out);
        else
            json_text::close_array(m_out);
    }

    // The next item of the innermost frame with its key or separator
    // written; null when the frame has no more.
    const RValue* next_item(Frame& f) {
        switch (f.kind) {
        case FrameKind::Map: {
            const DsMapNode* node = f.node;
            if (node == nullptr) return nullptr;
            f.node = static_cast<const CDS_Map*>(f.address)->NextNode(node);
            // The next entry is fetched while this one is written.
            if (f.node != nullptr) __builtin_prefetch(f.node);
            const bool first = f.first;
            f.first = false;
            if (KindOf(node->key) == VALUE_STRING)
                json_text::member_c_key(m_out, first, StringValueText(node->key), text_bound(node->key));
            else
                json_text::member_key(m_out, first, ValueToStdString(node->key));
            return &node->value;
        }
        case FrameKind::List: {
            const auto* list = static_cast<const CDS_List*>(f.address);
            const RValue* item = list->ItemAt(f.index);
            if (item == nullptr) return nullptr;
            ++f.index;
            prefetch_ahead(list->Size() > 0 ? list->ItemAt(0) : nullptr, f.index, list->Size());
            json_text::item_separator(m_out, f.first);
            f.first = false;
            return item;
        }
        case FrameKind::Array: {
            auto* arr = static_cast<RefDynamicArrayOfRValue*>(const_cast<void*>(f.address));
            if (f.index >= arr->length) return nullptr;
            json_text::item_separator(m_out, f.first);
            f.first = false;
            prefetch_ahead(arr->elements, f.index + 1, arr->length);
            return &arr->elements[f.index++];
        }
        case FrameKind::Struct: return next_member(f);
        }
        return nullptr;
    }

    // Containers sit anywhere in memory. The ones that upcoming items of a
    // list or array open are fetched in stages while the items before them
    // are written, each stage one pointer further in: the container three
    // items ahead, the first entries of the one two ahead, and so on.
    static void prefetch_ahead(const RValue* items, int32_t next, int32_t count) {
        if (items == nullptr) return;
        if (next + 2 < count) prefetch_stage(items[next + 2], 0);
        if (next + 1 < count) prefetch_stage(items[next + 1], 1);
        if (next < count) prefetch_stage(items[next], 2);
    }

    // A map whose entries sit in one block: all of them at once.
    static void prefetch_entries(const CDS_Map* map) {
        int32_t count = 0;
        const DsMapNode* block = map->ReservedBlock(&count);
        for (int32_t i = 0; i < count; ++i) __builtin_prefetch(block + i);
    }

    // A member's string record or struct, then its text or member map.
    static void prefetch_referenced(const RValue& v) {
        if (KindOf(v) == VALUE_STRING || KindOf(v) == VALUE_OBJECT) __builtin_prefetch(v.str);
    }
    static void prefetch_inside(const RValue& v) {
        if (KindOf(v) == VALUE_STRING && v.str != nullptr)
            __builtin_prefetch(v.str->text);
        else if (KindOf(v) == VALUE_OBJECT && v.obj != nullptr)
            __builtin_prefetch(v.obj->members);
    }

    static void prefetch_stage(const RValue& v, int stage) {
        if ((v.kind & DS_MARK_MAP) != 0) {
            const CDS_Map* child = DsMapAt(ValueToInt32(v));
            if (child == nullptr) return;
            if (stage == 0) __builtin_prefetch(child);
            else if (const DsMapNode* first = child->FirstNode(); first != nullptr && stage == 1) __builtin_prefetch(first);
            else if (first != nullptr && first->next != nullptr) __builtin_prefetch(first->next);
        } else if (KindOf(v) == VALUE_OBJECT && v.obj != nullptr) {
            if (stage == 0) {
                __builtin_prefetch(v.obj);
            } else if (const MemberMap* members = v.obj->members; members != nullptr) {
                if (stage == 1) {
                    __builtin_prefetch(members);
                } else {
                    // A small struct's entries take a few cache lines.
                    const auto* entries = reinterpret_cast<const char*>(members->EntryStorage());
                    const size_t bytes = sizeof(MemberMap::Entry) * static_cast<size_t>(members->Capacity());
                    for (size_t at = 0; at < bytes && at < 256; at += 64) __builtin_prefetch(entries + at);
                }
            }
        }
    }

    // Members that are set and are not methods, in member-map order.
    const RValue* next_member(Frame& f) {
        auto* obj = static_cast<ZBObjectBase*>(const_cast<void*>(f.address));
        MemberMap* members = obj->members;
        if (members == nullptr) return nullptr;
        while (f.index < members->Capacity()) {
            const MemberMap::Entry* entry = members->EntryAt(f.index++);
            if (entry == nullptr) continue;
            const RValue* cell = entry->value;
            if (cell == nullptr || KindOf(*cell) == VALUE_UNSET || is_method(*cell)) continue;
            if (!write_member_name(entry->key, f.first)) continue;
            f.first = false;
            // While this member is written, the members after it are fetched
            // in stages: the cell three on, what the cell two on points at,
            // and one step further in for the next one.
            int32_t distance = 0;
            for (int32_t i = f.index; i < members->Capacity() && distance < 3; ++i) {
                const MemberMap::Entry* next = members->EntryAt(i);
                if (next == nullptr || next->value == nullptr) continue;
                switch (++distance) {
                case 1: prefetch_inside(*next->value); break;
                case 2: prefetch_referenced(*next->value); break;
                default: __builtin_prefetch(next->value); break;
                }
            }
            return cell;
        }
        return nullptr;
    }

    // Structs of one text share their member names: each name's printed
    // form ("name": ) is kept by its id in a small direct-mapped table.
    // False when the id has no name.
    bool write_member_name(int32_t id, bool first) {
        NameSlot& slot = m_names[static_cast<uint32_t>(id) % NAME_SLOTS];
        if (slot.length == 0 || slot.id != id) {
            const char* name = GetVariableName(id);
            if (name == nullptr) return false;
            json_text::Output printed;
            json_text::member_c_key(printed, false, name);
            // ", " came first; the slot keeps what follows it.
            if (printed.size() - 2 > sizeof slot.text) {
                json_text::member_c_key(m_out, first, name);
                return true;
            }
            char text[sizeof slot.text + 2];
            printed.copy_to(text);
            slot.id = id;
            slot.length = static_cast<uint8_t>(printed.size() - 2);
            std::memcpy(slot.text, text + 2, slot.length);
        }
        json_text::item_separator(m_out, first);
        m_out.append(slot.text, slot.length);
        return true;
    }

    void run() {
        while (!m_frames.empty()) {
            const RValue* item = next_item(m_frames.back());
            if (item == nullptr)
                close();
            else
                write(*item);
        }
    }

    struct NameSlot {
        int32_t id = 0;
        uint8_t length = 0;  // 0: empty
        char text[27];
    };
    static constexpr uint32_t NAME_SLOTS = 64;

    json_text::Output& m_out;
    std::vector<Frame> m_frames;
    NameSlot m_names[NAME_SLOTS];
};

// One text buffer per thread, reused while it stays small; a call made
// while it is in use (a key's toString that prints JSON) takes its own.
class ScratchOutput {
public:
    ScratchOutput() : m_out(t_free != nullptr ? *t_free : m_own) {
        if (&m_out == t_free) t_free = nullptr;
        m_out.clear();
    }
    // The kept buffer keeps its first block only.
    ~ScratchOutput() {
        if (&m_out == &m_own) return;
        m_out.clear();
        t_free = &m_out;
    }
    ScratchOutput(const ScratchOutput&) = delete;
    ScratchOutput& operator=(const ScratchOutput&) = delete;
    json_text::Output& get() { return m_out; }

private:
    static thread_local json_text::Output t_kept;
    static thread_local json_text::Output* t_free;
    json_text::Output m_own;
    json_text::Output& m_out;
};

thread_local json_text::Output ScratchOutput::t_kept;
thread_local json_text::Output* ScratchOutput::t_free = &ScratchOutput::t_kept;

// value (released first) becomes a string of the text, copied once.
void set_text(RValue* value, const json_text::Output& text) {
    FreeValue(value);
    auto* record = static_cast<RefString*>(MEM_ALLOC(sizeof(RefString)));
    NewRefStringOfLength(record, static_cast<int32_t>(text.size()));
    text.copy_to(record->text);
    record->text[text.size()] = '\0';
    value->str = record;
    value->kind = VALUE_STRING;
}

}  // namespace

// [SECTION] Entry points and built-ins

void ValueToJsonText(const RValue& value, std::string& out) {
    ScratchOutput text;
    {
        DsLockGuard lock;
        Encoder(text.get()).value(value);
    }
    text.get().append_to(out);
}

void MapToJsonText(int32_t mapIndex, RValue* text) {
    DsLockGuard lock;
    CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) {
        SetStringValue(text, nullptr);
        return;
    }
    ScratchOutput out;
    Encoder(out.get()).map(map);
    set_text(text, out.get());
}

void F_json_encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MapToJsonText(ArgInt32(args, 0), &result);
}

void F_json_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        ReportRuntimeError("json_stringify expects a parameter");
        return;
    }
    ScratchOutput out;
    {
        DsLockGuard lock;
        Encoder(out.get()).value(args[0]);
    }
    set_text(&result, out.get());
}
