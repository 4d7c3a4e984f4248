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
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Function/Function_JsonText.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"

#include <charconv>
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

bool is_method(const RValue& v) {
    return KindOf(v) == VALUE_OBJECT && v.obj != nullptr && v.obj->objectKind == OBJECT_KIND_METHOD;
}

class Encoder {
public:
    explicit Encoder(std::string& out) : m_out(out) {}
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
        case VALUE_STRING: json_text::write_c_string(m_out, StringValueText(v)); return;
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
                json_text::member_c_key(m_out, first, StringValueText(node->key));
            else
                json_text::member_key(m_out, first, ValueToStdString(node->key));
            return &node->value;
        }
        case FrameKind::List: {
            const RValue* item = static_cast<const CDS_List*>(f.address)->ItemAt(f.index);
            if (item == nullptr) return nullptr;
            ++f.index;
            json_text::item_separator(m_out, f.first);
            f.first = false;
            return item;
        }
        case FrameKind::Array: {
            auto* arr = static_cast<RefDynamicArrayOfRValue*>(const_cast<void*>(f.address));
            if (f.index >= arr->length) return nullptr;
            json_text::item_separator(m_out, f.first);
            f.first = false;
            return &arr->elements[f.index++];
        }
        case FrameKind::Struct: return next_member(f);
        }
        return nullptr;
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
            const char* name = GetVariableName(entry->key);
            if (name == nullptr) continue;
            json_text::member_c_key(m_out, f.first, name);
            f.first = false;
            return cell;
        }
        return nullptr;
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

    std::string& m_out;
    std::vector<Frame> m_frames;
};

}  // namespace

// [SECTION] Entry points and built-ins

void ValueToJsonText(const RValue& value, std::string& out) {
    DsLockGuard lock;
    Encoder(out).value(value);
}

void MapToJsonText(int32_t mapIndex, RValue* text) {
    DsLockGuard lock;
    CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) {
        SetStringValue(text, nullptr);
        return;
    }
    std::string out;
    out.reserve(256);
    Encoder(out).map(map);
    SetStringValueN(text, out.data(), out.size());
}

void F_json_encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MapToJsonText(ArgInt32(args, 0), &result);
}

void F_json_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        ReportRuntimeError("json_stringify expects a parameter");
        return;
    }
    std::string out;
    ValueToJsonText(args[0], out);
    SetStringValueN(&result, out.data(), out.size());
}
