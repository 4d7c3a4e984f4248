#pragma once
// JSON text apart from script values: a reader that turns text into a flat
// document, and the writing primitives of the engine's printed form
// (`{ "a": 1.0 }`, `[ 1.0, 2.0 ]`, `{ }`). Pure code over bytes, so the
// reader can be fuzzed on its own and the printed form tested byte for byte.
//
// [SECTION] Document
// [SECTION] Reading
// [SECTION] Writing

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace json_text {

// [SECTION] Document
enum class NodeType : uint8_t { Null, Bool, Int, Double, String, Array, Object };

// One value. Containers are followed by their items in order (an object's
// items carry their member keys), so a container and everything inside it
// take `span` consecutive nodes.
struct Node {
    NodeType type = NodeType::Null;
    bool boolean = false;
    uint32_t key_offset = 0;  // member key in the text pool, when the parent is an object
    uint32_t key_length = 0;
    union {
        int32_t integer;
        double real;
        struct {
            uint32_t offset;
            uint32_t length;
        } text;
        struct {
            uint32_t count;
            uint32_t span;
        } items;
    };
    Node() : real(0.0) {}
};

class Document {
public:
    void clear();
    bool empty() const { return m_nodes.empty(); }
    uint32_t size() const { return static_cast<uint32_t>(m_nodes.size()); }
    const Node& at(uint32_t i) const { return m_nodes[i]; }
    // The node after i and everything inside it.
    uint32_t next(uint32_t i) const {
        const Node& n = m_nodes[i];
        return i + ((n.type == NodeType::Array || n.type == NodeType::Object) ? n.items.span : 1);
    }
    // Texts keep every decoded byte, zero bytes included; each is followed
    // by a zero byte in the pool, so text_data is also a C text.
    std::string_view text(const Node& n) const { return {m_pool.data() + n.text.offset, n.text.length}; }
    std::string_view key(const Node& n) const { return {m_pool.data() + n.key_offset, n.key_length}; }
    const char* text_data(const Node& n) const { return m_pool.data() + n.text.offset; }
    const char* key_data(const Node& n) const { return m_pool.data() + n.key_offset; }

    // Building (the reader and the wrapping rules use these).
    uint32_t add(const Node& n);
    Node& node(uint32_t i) { return m_nodes[i]; }
    // Appends bytes plus a zero byte; returns the offset.
    uint32_t add_text(std::string_view bytes);
    std::string& pool() { return m_pool; }
    // Makes the whole document the "default" member of a new root object.
    void wrap_as_default_member();

private:
    std::vector<Node> m_nodes;
    std::string m_pool;
};

// [SECTION] Reading
// Nesting deeper than this is refused.
constexpr uint32_t MAX_DEPTH = 1000;

// Strict JSON except: true, false and null in any letter case, and raw
// control characters inside strings. One value, then only white space.
// "\u" escapes give UTF-8; a surrogate pair gives its one character and a
// lone surrogate U+FFFD. Integers within 32 bits are Int, other numbers
// Double (read without the process locale; too large gives infinity).
// False for anything else; out is then unusable.
bool read(std::string_view input, Document& out);

// The text as the body of a JSON string placed between two quotes: escapes
// decoded into out (appended). False at an unescaped quote or a bad escape,
// so the body can never end the string early.
bool read_string_body(std::string_view body, std::string& out);

// [SECTION] Writing
// A growing text for the printers, in blocks that are never moved: appends
// skip the bounds and growth bookkeeping of std::string and a long text is
// never copied while it grows, only once when it is taken whole.
class Output {
public:
    Output() = default;
    ~Output() { release(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void push_back(char c) {
        if (m_pos == m_end) next_block(1);
        *m_pos++ = c;
    }
    void append(const char* bytes, size_t n) {
        // Most appends are a few bytes: a call to memcpy costs more than the copy.
        if (n <= 16 && static_cast<size_t>(m_end - m_pos) >= n) {
            for (size_t i = 0; i < n; ++i) m_pos[i] = bytes[i];
            m_pos += n;
            return;
        }
        append_long(bytes, n);
    }
    void append(const char* text) { append(text, std::strlen(text)); }
    size_t size() const { return m_before + static_cast<size_t>(m_pos - m_last->bytes); }
    // Bytes go to dest (size() of them, no terminator).
    void copy_to(char* dest) const;
    void append_to(std::string& dest) const;
    // Empties the text and keeps only its first block.
    void clear();
    // Gives every block back to the C runtime.
    void release();

private:
    struct Block {
        Block* next;
        size_t capacity;
        char bytes[1];
    };
    void next_block(size_t atLeast);
    void append_long(const char* bytes, size_t n);

    static Block s_empty;
    Block* m_first = &s_empty;
    Block* m_last = &s_empty;
    char* m_pos = s_empty.bytes;
    char* m_end = s_empty.bytes;
    size_t m_before = 0;  // bytes in the blocks before m_last
};

// Structure, as the printed form lays it out. Every writer appends to a
// std::string or an Output.
template <class Out>
inline void open_object(Out& out) { out.push_back('{'); }
template <class Out>
inline void close_object(Out& out) { out.append(" }", 2); }
template <class Out>
inline void open_array(Out& out) { out.push_back('['); }
template <class Out>
inline void close_array(Out& out) { out.append(" ]", 2); }
// Before the first item " ", before the others ", ".
template <class Out>
inline void item_separator(Out& out, bool first) { out.append(first ? " " : ", ", first ? 1 : 2); }
template <class Out>
void write_string(Out& out, std::string_view text);
// The same for a C text: it ends at its zero byte, or after bound bytes
// when a bound is given (a text whose length is known, plus its zero).
template <class Out>
void write_c_string(Out& out, const char* text, size_t bound = SIZE_MAX);
// Separator, the quoted key, then ": ".
template <class Out>
void member_key(Out& out, bool first, std::string_view key);
template <class Out>
void member_c_key(Out& out, bool first, const char* key, size_t bound = SIZE_MAX);

template <class Out>
void write_null(Out& out);
template <class Out>
void write_bool(Out& out, bool b);
template <class Out>
void write_int(Out& out, int32_t i);
// "%.32g" plus ".0" when it has no '.'; NaN and infinities as the strings
// "nan", "infinity" and "-infinity".
template <class Out>
void write_double(Out& out, double d);

// The whole document in the printed form.
void write_document(const Document& doc, std::string& out);

}  // namespace json_text
