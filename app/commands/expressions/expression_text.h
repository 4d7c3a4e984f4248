#pragma once
// The text side of arithmetic boxes and variable references: reading one
// parenthesised level byte by byte into operand texts and operator codes,
// and splitting a reference into its names. No values are made here, so
// this part runs (and is fuzzed) on its own.
//
//     ExpressionCursor cursor("(1 + 2 << 3)");
//     cursor.read();                                  // the "(" is never looked at
//     LevelTokens level = read_level(cursor, groups); // "1" + "2" << "3"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace expressions {

// Operator codes as the token list keeps them.
constexpr int OP_MUL = 42;
constexpr int OP_DIV = 47;
constexpr int OP_MOD = 109;
constexpr int OP_IDIV = 100;
constexpr int OP_ADD = 43;
constexpr int OP_SUB = 45;
constexpr int OP_AND = 38;
constexpr int OP_XOR = 94;
constexpr int OP_OR = 124;
constexpr int OP_SHL = 60;
constexpr int OP_SHR = 62;

// Reads an expression's bytes. The text ends at its first zero byte; a read
// at or past the end gives 0, however often it is repeated.
class ExpressionCursor {
public:
    explicit ExpressionCursor(std::string_view text);
    uint8_t read();
    // The unread rest of the text.
    std::string_view rest() const { return m_text.substr(m_pos); }
    void skip(size_t bytes) { m_pos = bytes < m_text.size() - m_pos ? m_pos + bytes : m_text.size(); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

enum class ReadFault { NONE,
                       END_OF_TEXT,
                       WRONG_MOD,
                       WRONG_DIV };

// One level: operands[i] and operands[i + 1] around ops[i]. After a fault
// the lists are incomplete and the level's value is 0.
struct LevelTokens {
    std::vector<std::string> operands;
    std::vector<int> ops;
    ReadFault fault = ReadFault::NONE;
};

// Evaluates a nested group from the cursor (up to its ")") and gives the
// text that takes the group's place; code_sum picks the function applied.
class GroupReader {
public:
    virtual std::string group_text(ExpressionCursor& cursor, int code_sum) = 0;

protected:
    ~GroupReader() = default;
};

// Reads one level up to and including the ")" that ends it.
LevelTokens read_level(ExpressionCursor& cursor, GroupReader& groups);

// The function a group's prefix names, by the sum of its bytes (so "bas("
// is "abs(" too, and a sign in front names none).
enum class GroupFunction { NONE,
                           ROUND,
                           FLOOR,
                           CEIL,
                           ABS };
GroupFunction group_function(int code_sum);

// The names of a parameter path, split at dots outside brackets; "\." keeps
// the dot in the name. Text between a "]" and the next dot is dropped.
std::vector<std::string> split_parameter_path(std::string_view text);

// A reference as the path resolver splits it: every segment before the
// last, and the last key with any index still attached. Only a dot after
// the first character of the remaining text separates.
struct PathSegment {
    std::string key;       // the whole segment
    bool indexed = false;  // ends with "]": list_name[index_text]
    std::string list_name;
    std::string index_text;
    bool escaped = false;  // a "\." was found while seeking its separator
};
struct ResolverPath {
    std::vector<PathSegment> segments;
    std::string last;
};
ResolverPath split_resolver_path(std::string_view text);

// name[index] split at its first "[": false when there is none.
bool split_indexed(std::string_view key, std::string& name, std::string& index_text);

// A white box: every name between "/$" and the next "$/" (which may share
// the opening "$") replaced by value_of(name); scanning resumes after each
// inserted value, and an opening marker without a closing one ends it.
// Positions are characters, so a marker never starts inside one.
std::string substitute_white_box(std::string_view text, const std::function<std::string(std::string_view)>& value_of);

}  // namespace expressions
