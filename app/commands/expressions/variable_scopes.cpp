#include "app/commands/expressions/variable_scopes.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(global_variable);
VSL_VAR(persistent_local);

namespace expressions::scopes {

namespace {

constexpr double DS_TYPE_MAP = 1;
constexpr double DS_TYPE_LIST = 2;

bool exists(const Value& v, double type) { return v.is_number() && vsl::ds_exists(v, type).to_bool(); }

}  // namespace

bool is_map(const Value& v) { return exists(v, DS_TYPE_MAP); }
bool is_list(const Value& v) { return exists(v, DS_TYPE_LIST); }

bool may_walk(const Value& map, const Value& key, const Value& value) {
    if (!is_map(value)) return false;
    if (vsl::ds_map_is_map(map, key).to_bool()) return true;
    const std::string_view name = key.is_string() ? key.as_string() : std::string_view{};
    if (name == "global") return app::script_equals(value.raw(), vsl::global(vsl::vars::global_variable).raw());
    if (name == "local") return app::script_equals(value.raw(), map.raw());
    return false;
}

PersistentMap persistent_map(const Value& id) {
    const Value registry = vsl::global(vsl::vars::persistent_local);
    if (!is_map(registry)) return {};
    Value value = vsl::ds_map_find_value(registry, id);
    const bool walkable = is_map(value) && vsl::ds_map_is_map(registry, id).to_bool();
    return {std::move(value), walkable};
}

}  // namespace expressions::scopes
