#pragma once
// Where variables live: maps addressed by handle (a button run's
// `local_variable`, `global_variable`, the persistent maps in
// `persistent_local`), and which handles a reference may walk into.

#include "engine/vsl/vsl.h"

namespace expressions::scopes {

// ds_exists with the map and list types.
bool is_map(const Value& v);
bool is_list(const Value& v);

// Whether a reference may look into value, found under key in map: only a
// nested map the map owns (marked), or the link entries "global" (the
// handle of `global_variable`) and "local" (the map itself).
bool may_walk(const Value& map, const Value& key, const Value& value);

// The persistent variable map of the button named id; walkable when the
// registry holds it as a nested map.
struct PersistentMap {
    Value value;
    bool walkable = false;
};
PersistentMap persistent_map(const Value& id);

}  // namespace expressions::scopes
