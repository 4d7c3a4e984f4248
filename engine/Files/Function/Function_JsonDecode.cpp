// JSON text to maps and lists (json_decode) and to structs and arrays
// (json_parse). The text is read whole into a document first, so a text
// that does not parse creates nothing, and a key given twice keeps only its
// last member before any container is made.
//
// [SECTION] Shared rules
// [SECTION] Maps and lists
// [SECTION] Structs and arrays
// [SECTION] Root rules of json_decode
// [SECTION] Entry points, built-ins and registration

#include "engine/Files/Function/Function_Json.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Function/Function_JsonText.h"
#include "engine/Files/Support/Support_DsList.h"
#include "engine/Files/Support/Support_DsMap.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "host/verify.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using json_text::Document;
using json_text::Node;
using json_text::NodeType;

// [SECTION] Shared rules

namespace {

// Keys and texts are C texts in the engine: they end at a zero byte.
std::string_view key_of(const Document& doc, uint32_t node) { return doc.key_data(doc.at(node)); }

// Appends the members of object that make the value: a key given again
// later keeps only that later member, at its own place.
void append_members(const Document& doc, uint32_t object, std::vector<uint32_t>& out) {
    const size_t base = out.size();
    const uint32_t count = doc.at(object).items.count;
    for (uint32_t k = 0, i = object + 1; k < count; ++k, i = doc.next(i)) out.push_back(i);
    if (count < 2) return;
    size_t kept = base;
    constexpr uint32_t FEW = 32;  // compared pairwise, each key measured once
    if (count <= FEW) {
        std::string_view keys[FEW];
        for (uint32_t k = 0; k < count; ++k) keys[k] = key_of(doc, out[base + k]);
        for (uint32_t a = 0; a < count; ++a) {
            bool again = false;
            for (uint32_t b = a + 1; b < count && !again; ++b) again = keys[b] == keys[a];
            if (!again) out[kept++] = out[base + a];
        }
    } else {
        std::unordered_set<std::string_view> later;
        later.reserve(count);
        std::vector<bool> keep(count);
        for (size_t a = out.size(); a-- > base;) keep[a - base] = later.insert(key_of(doc, out[a])).second;
        for (size_t a = base; a < out.size(); ++a)
            if (keep[a - base]) out[kept++] = out[a];
    }
    out.resize(kept);
}

// "@i64@<hex>$i64$", longer than 10 characters; the hex is read as "%llx" reads it.
bool read_int64_text(std::string_view s, int64_t& out) {
    if (s.size() <= 10 || s.substr(0, 5) != "@i64@" || s.substr(s.size() - 5) != "$i64$") return false;
    size_t p = 5;
    while (p < s.size() && (s[p] == ' ' || (s[p] >= '\t' && s[p] <= '\r'))) ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    auto hex = [&](size_t i) {
        if (i >= s.size()) return -1;
        const char c = s[i];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') && hex(p + 2) >= 0) p += 2;
    uint64_t v = 0;
    bool overflow = false;
    for (int h = hex(p); h >= 0; h = hex(++p)) {
        overflow = overflow || (v >> 60) != 0;
        v = v * 16 + static_cast<uint64_t>(h);
    }
    if (overflow) v = UINT64_MAX;
    out = static_cast<int64_t>(negative ? 0 - v : v);
    return true;
}

// Scalars as both readers store them; null is left to the caller.
Value scalar_value(const Document& doc, const Node& n) {
    switch (n.type) {
    case NodeType::Bool: return Value::real(n.boolean ? 1.0 : 0.0);
    case NodeType::Int: return Value::real(n.integer);
    case NodeType::Double: return Value::real(n.real);
    case NodeType::String: {
        const std::string_view text = doc.text_data(n);
        int64_t i = 0;
        return read_int64_text(text, i) ? Value::int64(i) : Value::string(text);
    }
    default: return Value::null();
    }
}

Value null_ptr() {
    RValue v = MakePtr(nullptr);
    return Value::adopt(&v);
}

// [SECTION] Maps and lists

class MapBuilder {
public:
    explicit MapBuilder(const Document& doc) : m_doc(doc) {}

    // A new map takes every member (their names differ): its entries are
    // made first, side by side in memory for the walks that print it, then
    // filled in member order, so nested maps and lists are made in the same
    // order and take the same indices as when each member is added whole.
    int32_t new_map(uint32_t object) {
        const int32_t index = DsMapCreate(0);
        CDS_Map* map = DsMapAt(index);
        const size_t base = m_members.size();
        append_members(m_doc, object, m_members);
        const size_t end = m_members.size();
        const size_t nodes = m_nodes.size();
        map->Reserve(static_cast<int32_t>(end - base));
        const RValue none = MakeUndefined();
        for (size_t k = base; k < end; ++k) {
            DsMapNode* node = map->AddEntry(&key_text(key_of(m_doc, m_members[k])).raw(), &none);
            VERIFY(node != nullptr);
            m_nodes.push_back(node);
        }
        for (size_t k = base; k < end; ++k) {
            const Value cell = make_cell(m_members[k], false);
            map->StoreValue(m_nodes[nodes + (k - base)], &cell.raw());
        }
        m_nodes.resize(nodes);
        m_members.resize(base);
        return index;
    }

    // Keys the map has already keep their values; a nested container that
    // could not be added is destroyed again.
    void fill(CDS_Map* map, uint32_t object) {
        const size_t base = m_members.size();
        append_members(m_doc, object, m_members);
        const size_t end = m_members.size();
        for (size_t k = base; k < end; ++k) {
            const uint32_t member = m_members[k];
            const Value& key = key_text(key_of(m_doc, member));
            const Value cell = make_cell(member, false);
            if (!map->Add(&key.raw(), &cell.raw()) && (cell.raw().kind & DS_MARKS) != 0)
                DsDestroyOwnedChild(&cell.raw());
        }
        m_members.resize(base);
    }

private:
    // Objects of one document repeat their member names: each name is made
    // once and shared by every map that has it.
    const Value& key_text(std::string_view name) {
        auto [at, added] = m_keys.try_emplace(name);
        if (added) at->second = Value::string(name);
        return at->second;
    }

    int32_t new_list(uint32_t array) {
        const int32_t index = DsListCreateDirect();
        CDS_List* list = DsListAt(index);
        const uint32_t count = m_doc.at(array).items.count;
        for (uint32_t k = 0, i = array + 1; k < count; ++k, i = m_doc.next(i)) {
            const Value cell = make_cell(i, true);
            list->Add(&cell.raw());
        }
        return index;
    }

    Value make_cell(uint32_t i, bool in_list) {
        const Node& n = m_doc.at(i);
        if (n.type == NodeType::Object || n.type == NodeType::Array) {
            const bool is_map = n.type == NodeType::Object;
            RValue marked = MakeReal(is_map ? new_map(i) : new_list(i));
            marked.kind |= is_map ? DS_MARK_MAP : DS_MARK_LIST;
            return Value::adopt(&marked);
        }
        if (n.type == NodeType::Null) return in_list ? Value() : null_ptr();
        return scalar_value(m_doc, n);
    }

    const Document& m_doc;
    std::vector<uint32_t> m_members;  // member lists of the objects being filled
    std::vector<DsMapNode*> m_nodes;  // entries of the new maps being filled
    std::unordered_map<std::string_view, Value> m_keys;  // names in the document's pool
};

// [SECTION] Structs and arrays

// The object being filled is the root-stack top: it stays reachable while
// its members are made, and the write barrier applies against it.
using RootScope = GCRootScope;

class ValueBuilder {
public:
    explicit ValueBuilder(const Document& doc) : m_doc(doc) {}

    Value make(uint32_t i) {
        const Node& n = m_doc.at(i);
        switch (n.type) {
        case NodeType::Null: return null_ptr();
        case NodeType::Object: return make_struct(i);
        case NodeType::Array: return make_array(i);
        default: return scalar_value(m_doc, n);
        }
    }

private:
    Value make_struct(uint32_t object) {
        Value out;
        ZBObjectBase* obj = SetStructValue(out.out());
        SetObjectClassName(obj, "___struct___");
        const RootScope root(obj);
        const size_t base = m_items.size();
        append_members(m_doc, object, m_items);
        const size_t end = m_items.size();
        for (size_t k = base; k < end; ++k) {
            const uint32_t member = m_items[k];
            const Value child = make(member);
            SetObjectMember(obj, m_doc.key_data(m_doc.at(member)), &child.raw());
        }
        m_items.resize(base);
        return out;
    }

    // Filled from the last element down to the first.
    Value make_array(uint32_t array) {
        const uint32_t count = m_doc.at(array).items.count;
        Value out;
        RefDynamicArrayOfRValue* arr = SetArrayValue(out.out(), static_cast<int32_t>(count));
        const RootScope root(arr);
        const size_t base = m_items.size();
        for (uint32_t k = 0, i = array + 1; k < count; ++k, i = m_doc.next(i)) m_items.push_back(i);
        for (uint32_t k = count; k-- > 0;) {
            const Value child = make(m_items[base + k]);
            RValue* cell = ArrayElementAddr(arr, static_cast<int32_t>(k));
            FreeValue(cell);
            CopyValue(cell, &child.raw());
        }
        m_items.resize(base);
        return out;
    }

    const Document& m_doc;
    std::vector<uint32_t> m_items;  // members and elements of the containers being made
};

// [SECTION] Root rules of json_decode

// The document of "{ "default" : "<text>" }": the text as a string body.
// A text that would close the string early is refused, so no text can add
// members of its own.
bool wrap_as_default_string(std::string_view text, Document& doc) {
    doc.clear();
    std::string body;
    if (!json_text::read_string_body(text, body)) return false;
    Node s;
    s.type = NodeType::String;
    s.text.length = static_cast<uint32_t>(body.size());
    s.text.offset = doc.add_text(body);
    doc.add(s);
    doc.wrap_as_default_member();
    return true;
}

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool decode_document(std::string_view text, Document& doc) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string_view trimmed = text;
    while (!trimmed.empty() && is_c_space(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_c_space(trimmed.back())) trimmed.remove_suffix(1);
    const auto encloses = [&](char open, char close) {
        return !trimmed.empty() && trimmed.front() == open && trimmed.back() == close;
    };
    if (encloses('{', '}')) return json_text::read(text, doc) || wrap_as_default_string(text, doc);
    if (encloses('[', ']')) {
        // Wrapped as an object, a failed array holds quotes and reads as nothing.
        if (!json_text::read(text, doc)) return false;
        doc.wrap_as_default_member();
        return true;
    }
    return wrap_as_default_string(text, doc);
}

// "%.2f" without the process locale.
std::string fixed_two(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 2);
    return std::string(buffer, r.ptr);
}

void return_real(RValue& result, double d) {
    FreeValue(&result);
    result = MakeReal(d);
}

}  // namespace

// [SECTION] Entry points, built-ins and registration

int32_t JsonTextToMap(const char* text, int32_t mapIndex) {
    Document doc;
    if (text == nullptr || !json_text::read(text, doc) || doc.at(0).type != NodeType::Object) return -1;
    DsLockGuard lock;
    if (mapIndex < 0) return MapBuilder(doc).new_map(0);
    CDS_Map* map = DsMapAt(mapIndex);
    if (map == nullptr) return -1;
    MapBuilder(doc).fill(map, 0);
    return mapIndex;
}

bool JsonDecodeGivesList(const char* text, std::string_view key) {
    Document doc;
    if (text == nullptr || text[0] == '\0' || !decode_document(text, doc) || doc.at(0).type != NodeType::Object)
        return false;
    std::vector<uint32_t> members;
    append_members(doc, 0, members);
    for (const uint32_t m : members)
        if (key_of(doc, m) == key) return doc.at(m).type == NodeType::Array;
    return false;
}

void F_json_decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Document doc;
    bool read = false;
    if (KindOf(args[0]) != VALUE_STRING) {
        read = wrap_as_default_string(fixed_two(ArgReal(args, 0)), doc);
    } else {
        const char* text = args[0].str != nullptr ? args[0].str->text : nullptr;
        read = text != nullptr && text[0] != '\0' && decode_document(text, doc);
    }
    if (!read || doc.at(0).type != NodeType::Object) {
        return_real(result, -1.0);
        return;
    }
    DsLockGuard lock;
    return_real(result, MapBuilder(doc).new_map(0));
}

void F_json_parse(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (KindOf(args[0]) != VALUE_STRING) {
        ReportRuntimeError("json_parse : expects a string argument");
        return;
    }
    const char* text = args[0].str != nullptr ? args[0].str->text : nullptr;
    if (text == nullptr || text[0] == '\0') return;
    Document doc;
    if (!json_text::read(text, doc) || doc.at(0).type == NodeType::Null) {
        ReportRuntimeError("JSON parse error");
        return;
    }
    Value value = ValueBuilder(doc).make(0);
    FreeValue(&result);
    result = value.release();
}

void RegisterJsonBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    reg("json_encode", F_json_encode, 1, true);
    reg("json_decode", F_json_decode, 1, true);
    reg("json_stringify", F_json_stringify, 1, true);
    reg("json_parse", F_json_parse, 1, true);
}
static const BuiltinArea JSON_AREA(RegisterJsonBuiltins);
