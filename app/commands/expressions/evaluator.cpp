// The arithmetic evaluator: each parenthesised level is read into operand
// texts and operator codes, inner groups are evaluated while reading and
// come back as eight-decimal text, then the operands are resolved by the
// parameter parser and reduced in three passes (* / mod div, then + -,
// then & ^ | << >>), each left to right.
//
// Each evaluation reads its own copy of the text, so an index evaluated
// while an outer level is reading needs no saved position, and a text of
// any length is evaluated whole.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_ops.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace expressions {

namespace {

int g_nesting = 0;

// A group's value as the enclosing level reads it: numbers in fixed point
// with eight decimals, texts as they are.
std::string group_value_text(const Value& v) {
    if (v.is_string()) return std::string(v.as_string());
    if (!v.is_number()) return app::string_of(v);
    char text[400];
    std::snprintf(text, sizeof text, "%.8f", v.to_real());
    return text;
}

Value apply_function(GroupFunction function, const Value& v) {
    switch (function) {
    case GroupFunction::ROUND: return vsl::round(v);
    case GroupFunction::FLOOR: return vsl::floor(v);
    case GroupFunction::CEIL: return vsl::ceil(v);
    case GroupFunction::ABS: return Value::real(std::fabs(v.to_real()));
    case GroupFunction::NONE: break;
    }
    return v;
}

int64_t shift_count(const Value& v) { return v.to_int64() & 63; }

// left op right by the value model; the result replaces left.
void apply(int op, Value& left, const Value& right) {
    switch (op) {
    case OP_MUL: vsl::mul_assign(left, right); break;
    case OP_DIV: vsl::div_assign(left, right); break;
    case OP_MOD: vsl::mod_assign(left, right); break;
    case OP_IDIV: {
        const int64_t l = left.to_int64(), r = right.to_int64();
        if (r == 0) {
            ReportRuntimeErrorText("Divide by zero");
            break;  // reached only while error reports are suppressed
        }
        // INT64_MIN / -1 does not fit; its true quotient is 2^63.
        left = Value::real(r == -1 ? -static_cast<double>(l) : static_cast<double>(l / r));
        break;
    }
    case OP_ADD:
        if (left.is_string() || right.is_string()) {
            left = Value::string(app::string_of(left) + app::string_of(right));
        } else {
            vsl::add_assign(left, right);
        }
        break;
    case OP_SUB: vsl::sub_assign(left, right); break;
    case OP_AND: left = Value::int64(left.to_int64() & right.to_int64()); break;
    case OP_XOR: left = Value::int64(left.to_int64() ^ right.to_int64()); break;
    case OP_OR: left = Value::int64(left.to_int64() | right.to_int64()); break;
    case OP_SHL: left = Value::int64(static_cast<int64_t>(static_cast<uint64_t>(left.to_int64()) << shift_count(right))); break;
    case OP_SHR: left = Value::int64(left.to_int64() >> shift_count(right)); break;
    default: break;
    }
}

bool in_pass(int pass, int op) {
    switch (pass) {
    case 1: return op == OP_MUL || op == OP_DIV || op == OP_MOD || op == OP_IDIV;
    case 2: return op == OP_ADD || op == OP_SUB;
    default: return op == OP_AND || op == OP_XOR || op == OP_OR || op == OP_SHL || op == OP_SHR;
    }
}

class Evaluator final : public GroupReader {
public:
    explicit Evaluator(CInstance* self) : m_self(self) {}

    Value level(ExpressionCursor& cursor) {
        NestingGuard nesting;
        if (nesting.refused()) return Value::real(0);
        LevelTokens tokens = read_level(cursor, *this);
        switch (tokens.fault) {
        case ReadFault::NONE: return reduce(tokens);
        case ReadFault::END_OF_TEXT: alert_command_text("stringWrongEval"); break;
        case ReadFault::WRONG_MOD: alert_command_text("wrongEval", Value::string("MOD")); break;
        case ReadFault::WRONG_DIV: alert_command_text("wrongEval", Value::string("DIV")); break;
        }
        return Value::real(0);
    }

    std::string group_text(ExpressionCursor& cursor, int code_sum) override {
        return group_value_text(apply_function(group_function(code_sum), level(cursor)));
    }

private:
    Value resolve(const std::string& text) { return parse_parameters(m_self, Value::string(text)); }

    // Operands are resolved once each, left to right, during the first pass.
    Value reduce(const LevelTokens& tokens) {
        std::vector<Value> values;
        values.reserve(tokens.operands.size());
        values.push_back(resolve(tokens.operands[0]));
        size_t resolved = 1;
        std::vector<int> ops = tokens.ops;
        for (int pass = 1; pass <= 3 && !ops.empty(); ++pass) {
            for (size_t i = 0; i < ops.size();) {
                if (pass == 1 && values.size() == i + 1) values.push_back(resolve(tokens.operands[resolved++]));
                if (!in_pass(pass, ops[i])) {
                    ++i;
                    continue;
                }
                apply(ops[i], values[i], values[i + 1]);
                values.erase(values.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        return std::move(values[0]);
    }

    CInstance* m_self;
};

}  // namespace

NestingGuard::NestingGuard() {
    if (g_nesting >= MAX_NESTING) {
        m_refused = true;
        ReportRuntimeErrorText("expression nested too deeply");
        return;
    }
    ++g_nesting;
}

NestingGuard::~NestingGuard() {
    if (!m_refused) --g_nesting;
}

void alert_command_text(const char* key, const Value& value) {
    const Value text = value.is_undefined() ? vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", key)
                                            : vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", key, value);
    app::alert(text);
}

// The first character, normally "(", is never read; nothing after the
// ")" that closes the first level is read either.
Value evaluate_string(CInstance* self, const Value& text) {
    const std::string copy = text.is_string() ? std::string(text.as_string()) : std::string();
    ExpressionCursor cursor(copy);
    cursor.read();
    return Evaluator(self).level(cursor);
}

}  // namespace expressions

VSL_SCRIPT(scr_evaluate_string) { return app::give(result, expressions::evaluate_string(self, app::arg_value(argc, args, 0))); }
