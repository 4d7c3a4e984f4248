#pragma once
// Parameter boxes turned into values: the arithmetic evaluator and the older
// parameter parser, which call each other (operands go to the parser, a text
// starting with "(" and every list index go to the evaluator).
//
//     Value v = expressions::evaluate_string(self, Value::string("(1 + 2 << 3)"));   // 24
//     Value s = expressions::parse_parameters(self, Value::string("global.score"));
//
// The older parser reads from the calling instance's `local_variable`.

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

// (text) -> the value of an arithmetic box "(...)".
VSL_DECLARE_SCRIPT(scr_evaluate_string);
// (text) -> the value of a parameter text: a literal, arithmetic or a reference.
VSL_DECLARE_SCRIPT(scr_parse_parameters);
// (command id) -> true when the command heads a block of lines.
VSL_DECLARE_SCRIPT(is_statement);

namespace expressions {

// Groups and indexes nest at most this deep; deeper text raises a runtime
// error (the command's error report) instead of exhausting the stack.
constexpr int MAX_NESTING = 200;

Value evaluate_string(CInstance* self, const Value& text);
Value parse_parameters(CInstance* self, const Value& text);

// Shows the "CommandsAlerts" text of key with its placeholders filled.
void alert_command_text(const char* key, const Value& value = Value{});

// Counts one level of evaluation or parsing. Past MAX_NESTING it raises; a
// caller that goes on (error reports suppressed) sees refused() and stops.
class NestingGuard {
public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
};

}  // namespace expressions
