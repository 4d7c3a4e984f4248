// Fuzz target: the byte-level reading of arithmetic boxes (every level, with
// nested groups read by the same reader) and the splitting of variable
// references both ways, and white-box substitution. Input: one mode byte
// (low two bits: 0 arithmetic, 1 the parameter parser's split, 2 the path
// resolver's split, 3 white boxes), then the text.

#include "app/commands/expressions/expression_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Groups are read to their end like the evaluator does, and stand in as a
// fixed-point text; the depth is bounded as the evaluator bounds it.
class Groups final : public expressions::GroupReader {
public:
    std::string group_text(expressions::ExpressionCursor& cursor, int code_sum) override {
        if (m_depth >= 200) return "0.00000000";
        ++m_depth;
        const expressions::LevelTokens level = expressions::read_level(cursor, *this);
        --m_depth;
        check_level(level);
        (void)expressions::group_function(code_sum);
        return "1.00000000";
    }
    static void check_level(const expressions::LevelTokens& level) {
        if (level.fault == expressions::ReadFault::NONE) check(level.operands.size() == level.ops.size() + 1);
        for (int op : level.ops) check(op > 0 && op < 128);
    }

private:
    int m_depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // An exact-size heap copy, so reading past the text's end is caught.
    std::unique_ptr<char[]> bytes(new char[size - 1]);
    for (size_t i = 1; i < size; ++i) bytes[i - 1] = static_cast<char>(data[i]);
    const std::string_view text(bytes.get(), size - 1);
    if ((data[0] & 3) == 3) {
        const std::string out = expressions::substitute_white_box(text, [](std::string_view name) { return std::string(name.size() % 3, 'v'); });
        check(out.size() <= text.size() + text.size() / 2);
        return 0;
    }
    if (data[0] & 2) {
        const expressions::ResolverPath path = expressions::split_resolver_path(text);
        size_t total = path.last.size();
        for (const auto& segment : path.segments) {
            total += segment.key.size();
            std::string name, index;
            if (segment.indexed && expressions::split_indexed(segment.key, name, index)) check(name.size() + index.size() + 2 <= segment.key.size());
        }
        check(total <= text.size());
        return 0;
    }
    if (data[0] & 1) {
        const auto names = expressions::split_parameter_path(text);
        check(!names.empty());
        size_t total = 0;
        for (const auto& n : names) total += n.size();
        check(total <= text.size());
        return 0;
    }
    expressions::ExpressionCursor cursor(text);
    cursor.read();
    Groups groups;
    Groups::check_level(expressions::read_level(cursor, groups));
    return 0;
}
