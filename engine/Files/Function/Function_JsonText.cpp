#include "engine/Files/Function/Function_JsonText.h"

#include "engine/Files/Function/Function_StringUtf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

// [SECTION] Document
// [SECTION] Reading
// [SECTION] Writing

namespace json_text {

// [SECTION] Document

void Document::clear() {
    m_nodes.clear();
    m_pool.clear();
}

uint32_t Document::add(const Node& n) {
    m_nodes.push_back(n);
    return static_cast<uint32_t>(m_nodes.size() - 1);
}

uint32_t Document::add_text(std::string_view bytes) {
    const auto offset = static_cast<uint32_t>(m_pool.size());
    m_pool.append(bytes);
    m_pool.push_back('\0');
    return offset;
}

void Document::wrap_as_default_member() {
    constexpr std::string_view KEY = "default";
    m_nodes[0].key_offset = add_text(KEY);
    m_nodes[0].key_length = static_cast<uint32_t>(KEY.size());
    Node root;
    root.type = NodeType::Object;
    root.items.count = 1;
    root.items.span = static_cast<uint32_t>(m_nodes.size()) + 1;
    m_nodes.insert(m_nodes.begin(), root);
}

// [SECTION] Reading

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at p (at least four bytes there), or -1.
int32_t hex4(const char* p) {
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hex_value(p[i]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// One escape after its backslash; p moves past it.
bool decode_escape(const char*& p, const char* end, std::string& out) {
    if (p == end) return false;
    const char c = *p++;
    switch (c) {
    case '"':
    case '\\':
    case '/': out.push_back(c); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return false;
    }
    if (end - p < 4) return false;
    int32_t unit = hex4(p);
    if (unit < 0) return false;
    p += 4;
    uint32_t cp = static_cast<uint32_t>(unit);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A pair is one character; a high half without its low half is not one.
        const int32_t low = (end - p >= 6 && p[0] == '\\' && p[1] == 'u') ? hex4(p + 2) : -1;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
            p += 6;
        } else {
            cp = 0xFFFD;
        }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        cp = 0xFFFD;
    }
    utf8_append(out, cp);
    return true;
}

// String content up to its closing quote (quoted) or to the end (a body).
bool decode_string(const char*& p, const char* end, std::string& out, bool quoted) {
    for (;;) {
        const char* run = p;
        while (p < end && *p != '"' && *p != '\\') ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (p == end) return !quoted;
        if (*p == '"') {
            if (!quoted) return false;
            ++p;
            return true;
        }
        ++p;
        if (!decode_escape(p, end, out)) return false;
    }
}

double read_double(const char* start, const char* end) {
    double d = 0.0;
    const std::from_chars_result r = std::from_chars(start, end, d);
    if (r.ec == std::errc()) return d;
    // Out of range: the C library's answer (infinity or zero), without the
    // process locale.
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const std::string copy(start, end);
    return strtod_l(copy.c_str(), nullptr, c_locale);
}

class Reader {
public:
    Reader(std::string_view in, Document& doc) : m_p(in.data()), m_end(in.data() + in.size()), m_doc(doc) {}

    bool run() {
        bool need_value = true;
        for (;;) {
            if (need_value) {
                if (!value()) return false;
                if (m_opened) continue;
            }
            if (m_open.empty()) {
                skip_space();
                return m_p == m_end;
            }
            const uint32_t parent = m_open.back();
            ++m_doc.node(parent).items.count;
            const bool in_object = m_doc.node(parent).type == NodeType::Object;
            skip_space();
            if (m_p == m_end) return false;
            const char close = in_object ? '}' : ']';
            if (*m_p == ',') {
                ++m_p;
                skip_space();
                // A comma right before the closing bracket is accepted.
                if (m_p == m_end || *m_p != close) {
                    if (in_object && !key()) return false;
                    need_value = true;
                    continue;
                }
            }
            if (*m_p == close) {
                ++m_p;
                m_doc.node(parent).items.span = m_doc.size() - parent;
                m_open.pop_back();
                need_value = false;
            } else {
                return false;
            }
        }
    }

private:
    void skip_space() {
        while (m_p < m_end && is_space(*m_p)) ++m_p;
    }

    // A whole value, or the opening of a container that has items.
    bool value() {
        m_opened = false;
        skip_space();
        if (m_p == m_end) return false;
        Node n;
        n.key_offset = m_key_offset;
        n.key_length = m_key_length;
        m_key_offset = m_key_length = 0;
        const char c = *m_p;
        if (c == '{' || c == '[') {
            const bool is_object = c == '{';
            ++m_p;
            if (m_open.size() >= MAX_DEPTH) return false;
            n.type = is_object ? NodeType::Object : NodeType::Array;
            n.items.count = 0;
            n.items.span = 1;
            const uint32_t index = m_doc.add(n);
            skip_space();
            if (m_p < m_end && *m_p == (is_object ? '}' : ']')) {
                ++m_p;
                return true;
            }
            m_open.push_back(index);
            m_opened = true;
            return is_object ? key() : true;
        }
        if (c == '"') {
            n.type = NodeType::String;
            if (!string(n.text.offset, n.text.length)) return false;
        } else if (c == '-' || is_digit(c)) {
            if (!number(n)) return false;
        } else if (!word(n)) {
            return false;
        }
        m_doc.add(n);
        return true;
    }

    bool key() {
        skip_space();
        if (m_p == m_end || *m_p != '"') return false;
        if (!string(m_key_offset, m_key_length)) return false;
        skip_space();
        if (m_p == m_end || *m_p != ':') return false;
        ++m_p;
        return true;
    }

    bool string(uint32_t& offset, uint32_t& length) {
        ++m_p;
        std::string& pool = m_doc.pool();
        const size_t start = pool.size();
        if (!decode_string(m_p, m_end, pool, true)) return false;
        offset = static_cast<uint32_t>(start);
        length = static_cast<uint32_t>(pool.size() - start);
        pool.push_back('\0');
        return true;
    }

    bool match_word(std::string_view w) {
        if (static_cast<size_t>(m_end - m_p) < w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i) {
            char c = m_p[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != w[i]) return false;
        }
        m_p += w.size();
        return true;
    }

    bool word(Node& n) {
        const bool is_true = match_word("true");
        if (is_true || match_word("false")) {
            n.type = NodeType::Bool;
            n.boolean = is_true;
            return true;
        }
        if (match_word("null")) {
            n.type = NodeType::Null;
            return true;
        }
        return false;
    }

    bool digits() {
        if (m_p == m_end || !is_digit(*m_p)) return false;
        while (m_p < m_end && is_digit(*m_p)) ++m_p;
        return true;
    }

    bool number(Node& n) {
        const char* start = m_p;
        if (*m_p == '-') ++m_p;
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else if (!digits())
            return false;
        bool integral = true;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits()) return false;
            integral = false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (!digits()) return false;
            integral = false;
        }
        if (integral) {
            int64_t v = 0;
            const std::from_chars_result r = std::from_chars(start, m_p, v);
            if (r.ec == std::errc() && v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                n.type = NodeType::Int;
                n.integer = static_cast<int32_t>(v);
                return true;
            }
        }
        n.type = NodeType::Double;
        n.real = read_double(start, m_p);
        return true;
    }

    const char* m_p;
    const char* m_end;
    Document& m_doc;
    std::vector<uint32_t> m_open;  // containers whose items are being read
    uint32_t m_key_offset = 0;     // key waiting for its member value
    uint32_t m_key_length = 0;
    bool m_opened = false;
};

}  // namespace

bool read(std::string_view input, Document& out) {
    out.clear();
    // Offsets into the pool are 32 bits.
    if (input.size() > 0x7FFFFFF0u) return false;
    return Reader(input, out).run();
}

bool read_string_body(std::string_view body, std::string& out) {
    const char* p = body.data();
    return decode_string(p, body.data() + body.size(), out, false);
}

// [SECTION] Writing

namespace {

// Bytes the printed form escapes: controls, the quote, the backslash and '/'.
constexpr auto ESCAPED = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = table['\\'] = table['/'] = true;
    return table;
}();

// The escaped text from p up to end, or up to its zero byte when stopAtZero.
// True when one of the eight bytes may need escaping (a few false alarms
// after a match are fine: the caller then looks byte by byte).
inline bool any_escaped(uint64_t x) {
    constexpr uint64_t ONES = 0x0101010101010101u;
    constexpr uint64_t HIGH = 0x8080808080808080u;
    const auto zero_byte = [](uint64_t v) { return (v - ONES) & ~v & HIGH; };
    return (((x - 0x20 * ONES) & ~x & HIGH) | zero_byte(x ^ ('"' * ONES)) | zero_byte(x ^ ('\\' * ONES)) |
            zero_byte(x ^ ('/' * ONES))) != 0;
}

// With an end, plain runs are skipped eight bytes at a time.
template <class Out>
void append_escaped(Out& out, const char* p, const char* end, bool stopAtZero) {
    static constexpr char HEX[] = "0123456789abcdef";
    const char* run = p;
    for (;; ++p) {
        if (end != nullptr) {
            for (uint64_t x; end - p >= 8; p += 8) {
                std::memcpy(&x, p, 8);
                if (any_escaped(x)) break;
            }
        }
        while (p != end && !ESCAPED[static_cast<unsigned char>(*p)]) ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (p == end) return;
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0 && stopAtZero) return;
        run = p + 1;
        switch (c) {
        case '\b': out.append("\\b", 2); break;
        case '\t': out.append("\\t", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '"': out.append("\\\"", 2); break;
        case '/': out.append("\\/", 2); break;
        case '\\': out.append("\\\\", 2); break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
            out.append(esc, 6);
            break;
        }
        }
    }
}

}  // namespace

template <class Out>
void write_string(Out& out, std::string_view text) {
    out.push_back('"');
    append_escaped(out, text.data(), text.data() + text.size(), false);
    out.push_back('"');
}

template <class Out>
void write_c_string(Out& out, const char* text, size_t bound) {
    out.push_back('"');
    append_escaped(out, text, bound == SIZE_MAX ? nullptr : text + bound, true);
    out.push_back('"');
}

template <class Out>
void member_key(Out& out, bool first, std::string_view key) {
    item_separator(out, first);
    write_string(out, key);
    out.append(": ", 2);
}

template <class Out>
void member_c_key(Out& out, bool first, const char* key, size_t bound) {
    item_separator(out, first);
    write_c_string(out, key, bound);
    out.append(": ", 2);
}

template <class Out>
void write_null(Out& out) { out.append("null", 4); }

template <class Out>
void write_bool(Out& out, bool b) { out.append(b ? "true" : "false", b ? 4 : 5); }

template <class Out>
void write_int(Out& out, int32_t i) {
    char buffer[16];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, i);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

template <class Out>
void write_double(Out& out, double d) {
    if (std::isnan(d)) {
        out.append("\"nan\"", 5);
        return;
    }
    if (std::isinf(d)) {
        out.append(d < 0 ? "\"-infinity\"" : "\"infinity\"", d < 0 ? 11 : 10);
        return;
    }
    // Whole numbers print all their digits under "%.32g"; the integer
    // conversion gives the same bytes much faster.
    if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0 && !(d == 0.0 && std::signbit(d))) {
        char digits[24];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(d));
        out.append(digits, static_cast<size_t>(r.ptr - digits));
        out.append(".0", 2);
        return;
    }
    // to_chars is printf's "%.32g" in the C locale, whatever locale the user has.
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 32);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
    if (std::memchr(buffer, '.', static_cast<size_t>(r.ptr - buffer)) == nullptr) out.append(".0", 2);
}

#define JSON_TEXT_WRITERS(Out)                                               \
    template void write_string(Out&, std::string_view);                 \
    template void write_c_string(Out&, const char*, size_t);            \
    template void member_key(Out&, bool, std::string_view);             \
    template void member_c_key(Out&, bool, const char*, size_t);       \
    template void write_null(Out&);                                     \
    template void write_bool(Out&, bool);                               \
    template void write_int(Out&, int32_t);                             \
    template void write_double(Out&, double);
JSON_TEXT_WRITERS(std::string)
JSON_TEXT_WRITERS(Output)
#undef JSON_TEXT_WRITERS

Output::Block Output::s_empty = {nullptr, 0, {0}};

// Called when the last block is full (or there is none yet).
void Output::next_block(size_t atLeast) {
    constexpr size_t FIRST = 4096 - offsetof(Block, bytes);
    constexpr size_t LARGEST = (size_t{1} << 20) - offsetof(Block, bytes);
    const bool none = m_last == &s_empty;
    size_t capacity = none ? FIRST : std::min(m_last->capacity * 2 + offsetof(Block, bytes), LARGEST);
    if (capacity < atLeast) capacity = atLeast;
    auto* block = static_cast<Block*>(std::malloc(offsetof(Block, bytes) + capacity));
    if (block == nullptr) std::abort();  // the C runtime has nothing left; this file stays free of engine code
    block->next = nullptr;
    block->capacity = capacity;
    if (none) {
        m_first = block;
    } else {
        m_last->next = block;
        m_before += m_last->capacity;
    }
    m_last = block;
    m_pos = block->bytes;
    m_end = block->bytes + capacity;
}

void Output::append_long(const char* bytes, size_t n) {
    while (n > 0) {
        if (m_pos == m_end) next_block(n);
        const size_t part = std::min(n, static_cast<size_t>(m_end - m_pos));
        std::memcpy(m_pos, bytes, part);
        m_pos += part;
        bytes += part;
        n -= part;
    }
}

void Output::copy_to(char* dest) const {
    for (const Block* b = m_first; b != m_last; b = b->next) {
        std::memcpy(dest, b->bytes, b->capacity);
        dest += b->capacity;
    }
    if (m_last != &s_empty) std::memcpy(dest, m_last->bytes, static_cast<size_t>(m_pos - m_last->bytes));
}

void Output::append_to(std::string& dest) const {
    const size_t at = dest.size();
    dest.resize(at + size());
    copy_to(dest.data() + at);
}

void Output::clear() {
    if (m_first == &s_empty) return;
    for (Block* b = m_first->next; b != nullptr;) {
        Block* next = b->next;
        std::free(b);
        b = next;
    }
    m_first->next = nullptr;
    m_last = m_first;
    m_pos = m_first->bytes;
    m_end = m_first->bytes + m_first->capacity;
    m_before = 0;
}

void Output::release() {
    for (Block* b = m_first; b != &s_empty;) {
        Block* next = b->next;
        std::free(b);
        b = next == nullptr ? &s_empty : next;
    }
    m_first = m_last = &s_empty;
    m_pos = m_end = s_empty.bytes;
    m_before = 0;
}

void write_document(const Document& doc, std::string& out) {
    struct Open {
        uint32_t end;
        bool is_object;
        bool first;
    };
    std::vector<Open> open;
    auto close_finished = [&](uint32_t i) {
        while (!open.empty() && open.back().end <= i) {
            if (open.back().is_object)
                close_object(out);
            else
                close_array(out);
            open.pop_back();
        }
    };
    for (uint32_t i = 0; i < doc.size(); ++i) {
        close_finished(i);
        const Node& n = doc.at(i);
        if (!open.empty()) {
            Open& o = open.back();
            if (o.is_object)
                member_key(out, o.first, doc.key(n));
            else
                item_separator(out, o.first);
            o.first = false;
        }
        switch (n.type) {
        case NodeType::Null: write_null(out); break;
        case NodeType::Bool: write_bool(out, n.boolean); break;
        case NodeType::Int: write_int(out, n.integer); break;
        case NodeType::Double: write_double(out, n.real); break;
        case NodeType::String: write_string(out, doc.text(n)); break;
        case NodeType::Array:
        case NodeType::Object: {
            const bool is_object = n.type == NodeType::Object;
            if (is_object)
                open_object(out);
            else
                open_array(out);
            open.push_back({i + n.items.span, is_object, true});
            break;
        }
        }
    }
    close_finished(doc.size());
}

}  // namespace json_text
