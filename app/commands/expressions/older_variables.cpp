// The older variable access that many commands and protocol handlers still
// call: the walk always starts from the calling instance's own
// `local_variable` and leaves its results in that instance's `object` and
// `vari`; a read or write then applies an index on the last segment.
// Writes are plain: nothing owned is destroyed and nothing is marked.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>

VSL_VAR(local_variable);
VSL_VAR(object);
VSL_VAR(vari);
VSL_VAR(pos);
VSL_VAR(pos2);
VSL_VAR(array_value);

namespace expressions {

namespace {

// The marked list under name in map, or undefined.
Value owned_list(const Value& map, const Value& name) {
    if (!scopes::is_map(map) || !vsl::ds_map_is_list(map, name).to_bool()) return {};
    Value list = vsl::ds_map_find_value(map, name);
    return scopes::is_list(list) ? list : Value{};
}

struct LastSlot {
    Value list;
    double at = -1;
};

// An index on vari: vari loses it, array_value holds its value, and the
// slot is that of the marked list now named by vari.
bool last_slot(CInstance* self, const Value& object, std::string& vari, LastSlot& out) {
    if (vari.empty() || vari.back() != ']') return false;
    std::string name, index_text;
    if (!split_indexed(vari, name, index_text)) return false;
    vsl::set_member(self, vsl::vars::pos2, static_cast<double>(vari.find('[') + 1));
    const Value index = parse_parameters(self, Value::string(index_text));
    vsl::set_member(self, vsl::vars::array_value, index);
    vari = name;
    vsl::set_member(self, vsl::vars::vari, vari);
    out.list = owned_list(object, Value::string(vari));
    out.at = index.is_number() ? std::trunc(index.to_real()) : -1;
    return true;
}

}  // namespace

void prepare_variable(CInstance* self, const Value& reference) {
    if (self == nullptr) return;  // no instance, no variables to walk
    const ResolverPath path = split_resolver_path(reference.is_string() ? reference.as_string() : std::string_view{});
    Value object = vsl::member(self, vsl::vars::local_variable);
    bool walkable = scopes::is_map(object);
    for (size_t i = 0; i < path.segments.size(); ++i) {
        const PathSegment& segment = path.segments[i];
        if (segment.indexed) {
            const Value index = parse_parameters(self, Value::string(segment.index_text));
            const Value list = walkable ? owned_list(object, Value::string(segment.list_name)) : Value{};
            const double at = index.is_number() ? std::trunc(index.to_real()) : -1;
            const bool found = !list.is_undefined() && at >= 0 && at < vsl::ds_list_size(list).to_real();
            object = found ? vsl::ds_list_find_value(list, at) : Value{};
            walkable = found && scopes::is_map(object) && vsl::ds_list_is_map(list, at).to_bool();
            continue;
        }
        const Value key = Value::string(segment.key);
        if (!walkable) {
            object = Value{};
        } else if (vsl::ds_map_exists(object, key).to_bool() || i > 0 || segment.escaped) {
            // Only a plain first name falls back to a persistent button.
            Value value = vsl::ds_map_find_value(object, key);
            walkable = scopes::may_walk(object, key, value);
            object = std::move(value);
        } else {
            scopes::PersistentMap found = scopes::persistent_map(key);
            object = std::move(found.value);
            walkable = found.walkable;
        }
    }
    vsl::set_member(self, vsl::vars::object, walkable ? object : Value{});
    vsl::set_member(self, vsl::vars::vari, path.last);
    vsl::set_member(self, vsl::vars::pos, 0);
}

Value get_older_variable(CInstance* self, const Value& reference) {
    if (self == nullptr) return {};
    prepare_variable(self, reference);
    const Value object = vsl::member(self, vsl::vars::object);
    std::string vari = app::string_of(vsl::member(self, vsl::vars::vari));
    LastSlot slot;
    if (last_slot(self, object, vari, slot)) {
        if (slot.list.is_undefined() || slot.at < 0 || slot.at >= vsl::ds_list_size(slot.list).to_real()) return {};
        return vsl::ds_list_find_value(slot.list, slot.at);
    }
    return scopes::is_map(object) ? vsl::ds_map_find_value(object, vari) : Value{};
}

void set_older_variable(CInstance* self, const Value& reference, const Value& value) {
    if (self == nullptr) return;
    prepare_variable(self, reference);
    const Value object = vsl::member(self, vsl::vars::object);
    std::string vari = app::string_of(vsl::member(self, vsl::vars::vari));
    LastSlot slot;
    if (last_slot(self, object, vari, slot)) {
        if (slot.list.is_undefined() || slot.at < 0) return;
        if (slot.at >= vsl::ds_list_size(slot.list).to_real() && slot.at >= MAX_GROWN_LIST) {
            ReportRuntimeErrorText("list index too large to grow the list to");
            return;
        }
        vsl::ds_list_set(slot.list, slot.at, value);
        return;
    }
    if (scopes::is_map(object)) vsl::ds_map_set(object, vari, value);
}

}  // namespace expressions

VSL_SCRIPT(scr_prepare_variable) {
    expressions::prepare_variable(self, app::arg_value(argc, args, 0));
    return app::give(result, Value{});
}

VSL_SCRIPT(scr_get_variable) { return app::give(result, expressions::get_older_variable(self, app::arg_value(argc, args, 0))); }

VSL_SCRIPT(scr_set_variable) {
    expressions::set_older_variable(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1));
    return app::give(result, Value{});
}
