// Yellow boxes: a literal by its first character, else a reference walked
// from a start map. Every plain segment the current map lacks names a
// persistent button; an index is arithmetic on a marked list.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>

VSL_VAR(local_variable);

namespace expressions {

namespace {

// The slot of a marked list under name in map that index selects: the
// size must exceed the index by more than the script's epsilon, and the
// slot is the index truncated toward zero.
bool list_slot(const Value& map, const std::string& name, const Value& index, Value& out_list, double& out_at) {
    const Value key = Value::string(name);
    if (!scopes::is_map(map) || !vsl::ds_map_is_list(map, key).to_bool()) return false;
    out_list = vsl::ds_map_find_value(map, key);
    if (!scopes::is_list(out_list) || !index.is_number()) return false;
    const double size = vsl::ds_list_size(out_list).to_real();
    out_at = std::trunc(index.to_real());
    return size - index.to_real() >= 0.00001 && out_at >= 0;
}

// The walk of both yellow readers; the type names what the last step
// reached: "object" or "array" for a marked child, "" for a plain value.
TypedValue read_yellow_reference(CInstance* self, const Value& start, const std::string& text) {
    const TypedValue failed{Value{}, "undefined"};
    TypedValue current{start, ""};
    bool walkable = scopes::is_map(start);
    for (const std::string& segment : split_parameter_path(text)) {
        if (!walkable) return failed;
        if (!segment.empty() && segment.back() == ']') {
            std::string name, index_text;
            if (!split_indexed(segment, name, index_text)) {
                alert_command_text("missingBracket", Value::string(segment));
                return failed;
            }
            const Value index = evaluate_string(self, Value::string("(" + index_text + ")"));
            Value list;
            double at = 0;
            if (!list_slot(current.value, name, index, list, at)) return failed;
            const bool is_map = vsl::ds_list_is_map(list, at).to_bool();
            current.type = is_map ? "object" : (vsl::ds_list_is_list(list, at).to_bool() ? "array" : "");
            current.value = vsl::ds_list_find_value(list, at);
            walkable = is_map && scopes::is_map(current.value);
        } else {
            const Value key = Value::string(segment);
            if (vsl::ds_map_exists(current.value, key).to_bool()) {
                const bool is_list = vsl::ds_map_is_list(current.value, key).to_bool();
                current.type = is_list ? "array" : (vsl::ds_map_is_map(current.value, key).to_bool() ? "object" : "");
                Value value = vsl::ds_map_find_value(current.value, key);
                walkable = scopes::may_walk(current.value, key, value);
                current.value = std::move(value);
            } else {
                // The type of the step before stays.
                scopes::PersistentMap found = scopes::persistent_map(key);
                current.value = std::move(found.value);
                walkable = found.walkable;
            }
        }
        if (current.value.is_undefined()) return failed;
    }
    return current;
}

// The type a literal box gets by its first character.
const char* literal_type(const Value& text) {
    const std::string_view s = text.is_string() ? text.as_string() : std::string_view{};
    switch (s.empty() ? 0 : s[0]) {
    case 0:
    case ' ': return "undefined";
    case '"':
    case '\'':
    case '(': return "string";
    case '$': return "hex";
    case 't':
    case 'f': return "boolean";
    default: return "real";
    }
}

}  // namespace

Value typed_array(const TypedValue& typed) {
    const Value pair = vsl::array_create(0, Value{});
    vsl::array_push(pair, typed.value);
    vsl::array_push(pair, typed.type);
    return pair;
}

Value start_map(CInstance* self, const Value& given) {
    if (!given.is_undefined()) return given;
    return self == nullptr ? Value{} : vsl::member(self, vsl::vars::local_variable);
}

Value parse_yellow_box(CInstance* self, const Value& text, const Value& start) {
    NestingGuard nesting;
    if (nesting.refused()) return {};
    if (std::optional<Value> literal = read_literal(self, text)) return std::move(*literal);
    return read_yellow_reference(self, start_map(self, start), std::string(text.as_string())).value;
}

TypedValue parse_yellow_box_revised(CInstance* self, const Value& text, const Value& start) {
    NestingGuard nesting;
    if (nesting.refused()) return {Value{}, "undefined"};
    if (std::optional<Value> literal = read_literal(self, text)) return {std::move(*literal), literal_type(text)};
    return read_yellow_reference(self, start_map(self, start), std::string(text.as_string()));
}

TypedValue get_parsed_value_and_type(CInstance* self, const Value& text, const Value& start) {
    TypedValue typed = parse_yellow_box_revised(self, text, start);
    if (typed.type == "object") typed.value = vsl::run_script(vsl_Script_scr_copy_json, typed.value, 1);
    if (typed.type == "array") typed.value = vsl::run_script(vsl_Script_scr_copy_json, typed.value, 2);
    return typed;
}

void mark_array_value(const Value& list, const Value& index, std::string_view type) {
    if (type == "object") vsl::ds_list_mark_as_map(list, index);
    if (type == "array") vsl::ds_list_mark_as_list(list, index);
}

}  // namespace expressions

VSL_SCRIPT(parseYellowBoxRevised) {
    return app::give(result, expressions::typed_array(expressions::parse_yellow_box_revised(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1))));
}

VSL_SCRIPT(getParsedValueAndType) {
    return app::give(result, expressions::typed_array(expressions::get_parsed_value_and_type(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1))));
}

VSL_SCRIPT(markArrayValueAsObjectOrArray) {
    const Value type = app::arg_value(argc, args, 2);
    expressions::mark_array_value(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), app::text_of(type.raw()));
    return app::give(result, Value{});
}

VSL_SCRIPT(parseYellowBox) {
    return app::give(result, expressions::parse_yellow_box(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}
