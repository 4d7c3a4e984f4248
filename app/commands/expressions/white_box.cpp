// White boxes: text parameters with variable names between "/$" and "$/",
// each replaced by its value as `string` writes it. parseWhiteBox reads the
// names as yellow boxes from a start map; scr_parse_box with the older
// parameter parser.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/core/script_values.h"

namespace expressions {

namespace {

Value substitute(const Value& text, const std::function<Value(const Value&)>& resolve) {
    if (!text.is_string()) return text;
    return Value::string(substitute_white_box(text.as_string(), [&](std::string_view name) { return app::string_of(resolve(Value::string(name))); }));
}

}  // namespace

Value parse_white_box(CInstance* self, const Value& text, const Value& start) {
    const Value from = start_map(self, start);
    return substitute(text, [&](const Value& name) { return parse_yellow_box(self, name, from); });
}

Value parse_box(CInstance* self, const Value& text) {
    return substitute(text, [&](const Value& name) { return parse_parameters(self, name); });
}

}  // namespace expressions

VSL_SCRIPT(parseWhiteBox) {
    return app::give(result, expressions::parse_white_box(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}

VSL_SCRIPT(scr_parse_box) { return app::give(result, expressions::parse_box(self, app::arg_value(argc, args, 0))); }
