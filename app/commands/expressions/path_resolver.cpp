// The path resolver: the map that holds the variable a reference names and
// the last key, for the callers that read, write or delete it. Only a dot
// after the first character of what remains separates, and dots inside
// brackets separate too; an index before the last segment is a yellow box.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"

namespace expressions {

namespace {

// Element `index` of the marked list under name in map; walkable when the
// slot holds a marked map.
bool list_element(const Value& map, const std::string& name, const Value& index, Value& out_value, bool& out_walkable) {
    const Value key = Value::string(name);
    if (!scopes::is_map(map) || !vsl::ds_map_is_list(map, key).to_bool() || !index.is_number()) return false;
    const Value list = vsl::ds_map_find_value(map, key);
    const double at = index.to_real();
    if (!scopes::is_list(list) || !(at >= 0) || at >= vsl::ds_list_size(list).to_real()) return false;
    out_value = vsl::ds_list_find_value(list, at);
    out_walkable = scopes::is_map(out_value) && vsl::ds_list_is_map(list, at).to_bool();
    return true;
}

std::string text_of(const Value& v) { return v.is_string() ? std::string(v.as_string()) : app::string_of(v); }

}  // namespace

Value get_object_value_or_button(const Value& map, const Value& key) {
    if (scopes::is_map(map) && vsl::ds_map_exists(map, key).to_bool()) return vsl::ds_map_find_value(map, key);
    return scopes::persistent_map(key).value;
}

ObjectAndKey get_object_from_string(CInstance* self, const Value& path, const Value& start) {
    const Value from = start_map(self, start);
    ResolverPath split = split_resolver_path(text_of(path));
    Value container = from;
    bool walkable = scopes::is_map(from);
    for (const PathSegment& segment : split.segments) {
        if (segment.indexed) {
            const Value index = parse_yellow_box(self, Value::string(segment.index_text), from);
            Value element;
            bool element_walkable = false;
            const bool found = walkable && list_element(container, segment.list_name, index, element, element_walkable);
            container = found ? element : Value{};
            walkable = found && element_walkable;
            continue;
        }
        if (!walkable) {
            container = Value{};
            continue;
        }
        const Value key = Value::string(segment.key);
        if (vsl::ds_map_exists(container, key).to_bool()) {
            Value value = vsl::ds_map_find_value(container, key);
            walkable = scopes::may_walk(container, key, value);
            container = std::move(value);
        } else {
            scopes::PersistentMap found = scopes::persistent_map(key);
            container = std::move(found.value);
            walkable = found.walkable;
        }
    }
    return {walkable ? container : Value{}, std::move(split.last)};
}

Value get_variable(CInstance* self, const Value& name, const Value& start) {
    const ObjectAndKey found = get_object_from_string(self, name, start);
    if (!scopes::is_map(found.container)) return {};
    if (!found.key.empty() && found.key.back() == ']') {
        std::string list_name, index_text;
        if (!split_indexed(found.key, list_name, index_text)) return {};
        const Value index = parse_yellow_box(self, Value::string("(" + index_text + ")"));
        Value element;
        bool walkable = false;
        return list_element(found.container, list_name, index, element, walkable) ? element : Value{};
    }
    return vsl::ds_map_find_value(found.container, found.key);
}

}  // namespace expressions

VSL_SCRIPT(getObjectFromString) {
    const expressions::ObjectAndKey found =
        expressions::get_object_from_string(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1));
    const Value pair = vsl::array_create(0, Value{});
    vsl::array_push(pair, found.container);
    vsl::array_push(pair, found.key);
    return app::give(result, pair);
}

VSL_SCRIPT(getObjectValueOrButton) {
    return app::give(result, expressions::get_object_value_or_button(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}

VSL_SCRIPT(getVariable) {
    return app::give(result, expressions::get_variable(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}
