// Yellow boxes: a literal by its first character, else a reference walked
// from a start map. Every plain segment the current map lacks names a
// persistent button; an index is arithmetic on a marked list.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(local_variable);

namespace expressions {

namespace {

// The slot index of a marked list under name in map, or nothing.
bool list_slot(const Value& map, const std::string& name, const Value& index, Value& out_list, double& out_at) {
    const Value key = Value::string(name);
    if (!scopes::is_map(map) || !vsl::ds_map_is_list(map, key).to_bool()) return false;
    out_list = vsl::ds_map_find_value(map, key);
    if (!scopes::is_list(out_list) || !index.is_number()) return false;
    out_at = index.to_real();
    return out_at >= 0 && out_at < vsl::ds_list_size(out_list).to_real();
}

Value read_yellow_reference(CInstance* self, const Value& start, const std::string& text) {
    Value current = start;
    bool walkable = scopes::is_map(start);
    for (const std::string& segment : split_parameter_path(text)) {
        if (!walkable) return {};
        if (!segment.empty() && segment.back() == ']') {
            std::string name, index_text;
            if (!split_indexed(segment, name, index_text)) {
                alert_command_text("missingBracket", Value::string(segment));
                return {};
            }
            const Value index = evaluate_string(self, Value::string("(" + index_text + ")"));
            Value list;
            double at = 0;
            if (!list_slot(current, name, index, list, at)) return {};
            current = vsl::ds_list_find_value(list, at);
            walkable = scopes::is_map(current) && vsl::ds_list_is_map(list, at).to_bool();
        } else {
            const Value key = Value::string(segment);
            if (vsl::ds_map_exists(current, key).to_bool()) {
                Value value = vsl::ds_map_find_value(current, key);
                walkable = scopes::may_walk(current, key, value);
                current = std::move(value);
            } else {
                scopes::PersistentMap found = scopes::persistent_map(key);
                current = std::move(found.value);
                walkable = found.walkable;
            }
        }
        if (current.is_undefined()) return {};
    }
    return current;
}

}  // namespace

Value start_map(CInstance* self, const Value& given) {
    if (!given.is_undefined()) return given;
    return self == nullptr ? Value{} : vsl::member(self, vsl::vars::local_variable);
}

Value parse_yellow_box(CInstance* self, const Value& text, const Value& start) {
    NestingGuard nesting;
    if (nesting.refused()) return {};
    if (std::optional<Value> literal = read_literal(self, text)) return std::move(*literal);
    return read_yellow_reference(self, start_map(self, start), std::string(text.as_string()));
}

}  // namespace expressions

VSL_SCRIPT(parseYellowBox) {
    return app::give(result, expressions::parse_yellow_box(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}
