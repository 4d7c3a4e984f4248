#include "app/commands/expressions/expression_text.h"

namespace expressions {

ExpressionCursor::ExpressionCursor(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {}

uint8_t ExpressionCursor::read() {
    if (m_pos >= m_text.size()) return 0;
    return static_cast<uint8_t>(m_text[m_pos++]);
}

namespace {

// A byte outside quotes joins a token as the character of that code point,
// so bytes above 127 arrive re-encoded, two bytes each.
void append_code_point(std::string& token, uint8_t byte) {
    if (byte < 0x80) {
        token += static_cast<char>(byte);
        return;
    }
    token += static_cast<char>(0xC0 | (byte >> 6));
    token += static_cast<char>(0x80 | (byte & 0x3F));
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
        out.append(text.substr(at, hit - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

class LevelReader {
public:
    LevelReader(ExpressionCursor& cursor, GroupReader& groups) : m_cursor(cursor), m_groups(groups) {}

    LevelTokens run() {
        for (;;) {
            const uint8_t byte = m_cursor.read();
            switch (byte) {
            case 0: return fail(ReadFault::END_OF_TEXT);
            case ' ':
                if (!m_closed && !m_token.empty()) m_closed = m_word = true;
                break;
            case '-':
                if (!m_token.empty()) {
                    append(OP_SUB);
                } else {
                    add_byte(byte);  // a sign
                }
                break;
            case '\\': append(OP_DIV); break;
            case '+':
            case '/':
            case '*':
            case '&':
            case '^':
            case '|': append(byte); break;
            case '<':
            case '>':
                m_cursor.read();  // "<<", "<=" and "<x" all shift
                append(byte);
                break;
            case '(':
                m_token = m_groups.group_text(m_cursor, m_sum);
                m_closed = m_word = true;  // the sum stays: "abs(1)(2)" applies abs twice
                break;
            case ')':
                m_out.operands.push_back(std::move(m_token));
                return std::move(m_out);
            case '[':
                if (!read_index()) return fail(ReadFault::END_OF_TEXT);
                break;
            case '"':
            case '\'': read_quoted(byte); break;
            case '%':
                if (m_closed && m_word) append(OP_MOD);
                break;
            case 'm':
            case 'd':
                if (m_closed && m_word) {
                    const bool mod = byte == 'm';
                    if (!read_keyword(mod ? 'o' : 'i', mod ? 'd' : 'v')) return fail(mod ? ReadFault::WRONG_MOD : ReadFault::WRONG_DIV);
                    append(mod ? OP_MOD : OP_IDIV);
                } else {
                    add_byte(byte);
                }
                break;
            default: add_byte(byte); break;
            }
        }
    }

private:
    LevelTokens fail(ReadFault fault) {
        m_out.fault = fault;
        return std::move(m_out);
    }
    void reset() {
        m_token.clear();
        m_closed = m_word = false;
        m_sum = 0;
    }
    void append(int op) {
        m_out.operands.push_back(std::move(m_token));
        m_out.ops.push_back(op);
        reset();
    }
    void add_byte(uint8_t byte) {
        append_code_point(m_token, byte);
        m_word = false;
        m_sum += byte;
    }
    bool read_keyword(char second, char third) { return m_cursor.read() == second && m_cursor.read() == third; }

    // The whole bracketed index, operators and groups included, joins the
    // token; only the "[" counts towards the sum.
    bool read_index() {
        m_token += '[';
        m_word = false;
        m_sum += '[';
        for (int depth = 1; depth > 0;) {
            const uint8_t byte = m_cursor.read();
            if (byte == 0) return false;
            append_code_point(m_token, byte);
            if (byte == '[') ++depth;
            if (byte == ']') --depth;
        }
        return true;
    }

    // Either quote kind reaches the resolver in double quotes; a backslash
    // before the closing quote keeps it in the text. Without a closing quote
    // the rest of the text is the content and the next read meets the end.
    void read_quoted(uint8_t quote) {
        m_word = false;
        m_sum += quote;
        const std::string_view rest = m_cursor.rest();
        size_t end = rest.find(static_cast<char>(quote));
        while (end != std::string_view::npos && end > 0 && rest[end - 1] == '\\') end = rest.find(static_cast<char>(quote), end + 1);
        const bool closed = end != std::string_view::npos;
        const std::string_view content = closed ? rest.substr(0, end) : rest;
        m_cursor.skip(content.size() + (closed ? 1 : 0));
        const char q[] = {static_cast<char>(quote), '\0'};
        const char escaped[] = {'\\', static_cast<char>(quote), '\0'};
        m_token = "\"" + replace_all(content, escaped, q) + "\"";
    }

    ExpressionCursor& m_cursor;
    GroupReader& m_groups;
    LevelTokens m_out;
    std::string m_token;
    bool m_closed = false;
    bool m_word = false;
    int m_sum = 0;
};

// [SECTION] References: character positions, counted from 1.
// Bytes the lead byte announces (1..4), clipped to the text.
size_t char_bytes(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = 1;
    if (lead >= 0x80) n = (lead & 0xF8) == 0xF0 ? 4 : ((lead & 0x20) != 0 ? 3 : 2);
    return n < text.size() - at ? n : text.size() - at;
}

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> chars{std::string()};  // position 0 stands for "before the text"
    for (size_t at = 0; at < text.size();) {
        const size_t n = char_bytes(text, at);
        chars.emplace_back(text.substr(at, n));
        at += n;
    }
    return chars;
}

// First position after `after` holding c; 0 when none.
size_t find_after(const std::vector<std::string>& chars, size_t after, char c) {
    for (size_t i = after + 1; i < chars.size(); ++i)
        if (chars[i].size() == 1 && chars[i][0] == c) return i;
    return 0;
}

bool is_char(const std::vector<std::string>& chars, size_t at, char c) { return at < chars.size() && chars[at].size() == 1 && chars[at][0] == c; }

std::string join(const std::vector<std::string>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
    return out;
}

// A dot inside brackets does not separate: the separator is the position
// after the "]" that closes the bracket at b, or 0 past the end.
size_t separator_after_bracket(const std::vector<std::string>& chars, size_t b, size_t dot) {
    const size_t length = chars.size() - 1;
    int depth = 0;
    for (size_t k = b + 1, steps = 0; steps < length && k <= length; ++k, ++steps) {
        if (is_char(chars, k, '[')) {
            ++depth;
        } else if (is_char(chars, k, ']')) {
            if (depth == 0) return k + 1 > length ? 0 : k + 1;
            --depth;
        }
    }
    return dot;
}

}  // namespace

LevelTokens read_level(ExpressionCursor& cursor, GroupReader& groups) { return LevelReader(cursor, groups).run(); }

GroupFunction group_function(int code_sum) {
    switch (code_sum) {
    case 552: return GroupFunction::ROUND;
    case 546: return GroupFunction::FLOOR;
    case 413: return GroupFunction::CEIL;
    case 310: return GroupFunction::ABS;
    default: return GroupFunction::NONE;
    }
}

std::vector<std::string> split_parameter_path(std::string_view text) {
    std::vector<std::string> chars = characters(text);
    std::vector<std::string> names;
    const bool has_bracket = find_after(chars, 0, '[') != 0;
    size_t previous = 0, search = 0;
    for (;;) {
        size_t separator = find_after(chars, search, '.');
        if (has_bracket && separator != 0) {
            const size_t b = find_after(chars, search, '[');
            if (b != 0 && b < separator) separator = separator_after_bracket(chars, b, separator);
        }
        if (separator != 0 && is_char(chars, separator - 1, '\\')) {
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(separator - 1));
            search = separator;
            continue;
        }
        if (separator == 0) {
            names.push_back(join(chars, previous + 1, chars.size()));
            return names;
        }
        names.push_back(join(chars, previous + 1, separator));
        previous = search = separator;
    }
}

// Characters from..to (1-based, inclusive); empty when the range is.
std::string copy_range(const std::vector<std::string>& chars, size_t from, size_t to) {
    if (from < 1) from = 1;
    return to < from ? std::string() : join(chars, from, to + 1);
}

ResolverPath split_resolver_path(std::string_view text) {
    std::vector<std::string> rest = characters(text);
    ResolverPath out;
    bool escaped = false;
    for (size_t from = 1;;) {
        const size_t pos = find_after(rest, from, '.');
        if (pos == 0) break;
        if (is_char(rest, pos - 1, '\\')) {
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(pos - 1));
            from = pos;
            escaped = true;
            continue;
        }
        PathSegment segment;
        segment.escaped = escaped;
        escaped = false;
        segment.key = copy_range(rest, 1, pos - 1);
        if (is_char(rest, pos - 1, ']')) {
            // The first "[" of the remaining text, wherever it stands.
            const size_t b = find_after(rest, 0, '[');
            segment.indexed = true;
            segment.list_name = copy_range(rest, 1, b == 0 ? 0 : b - 1);
            segment.index_text = copy_range(rest, b + 1, pos - 2);
        }
        out.segments.push_back(std::move(segment));
        rest.erase(rest.begin() + 1, rest.begin() + static_cast<std::ptrdiff_t>(pos) + 1);
        from = 1;
    }
    out.last = join(rest, 1, rest.size());
    return out;
}

bool split_indexed(std::string_view key, std::string& name, std::string& index_text) {
    const size_t open = key.find('[');
    if (open == std::string_view::npos || key.empty()) return false;
    name = std::string(key.substr(0, open));
    index_text = open + 1 < key.size() ? std::string(key.substr(open + 1, key.size() - open - 2)) : std::string();
    return true;
}

namespace {

bool is_pair(const std::vector<std::string>& chars, size_t at, char a, char b) { return is_char(chars, at, a) && is_char(chars, at + 1, b); }

// First position at or after from where the pair a, b begins; 0 when none.
size_t find_pair(const std::vector<std::string>& chars, size_t from, char a, char b) {
    for (size_t i = from; i + 1 < chars.size(); ++i)
        if (is_pair(chars, i, a, b)) return i;
    return 0;
}

}  // namespace

std::string substitute_white_box(std::string_view text, const std::function<std::string(std::string_view)>& value_of) {
    const std::vector<std::string> chars = characters(text);
    std::string out;
    size_t copied = 1;
    for (size_t open = find_pair(chars, 1, '/', '$'); open != 0;) {
        const size_t close = find_pair(chars, open + 1, '$', '/');
        if (close == 0) break;
        const std::string name = close >= open + 2 ? join(chars, open + 2, close) : std::string();
        out += join(chars, copied, open);
        out += value_of(name);
        copied = close + 2;
        open = find_pair(chars, copied, '/', '$');
    }
    out += join(chars, copied, chars.size());
    return out;
}

}  // namespace expressions
