// Stores a value under its variable name in one map kept in the global
// `variables_least`, made on first use, until the running buttons' scopes
// exist. TODO(expressions): resolve the path into the caller's scopes.
#include "app/core/variables_least.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(variables_least);

VSL_SCRIPT(scr_set_variable) {
    Value store = vsl::global(vsl::vars::variables_least);
    if (store.is_undefined()) {
        store = vsl::ds_map_create();
        vsl::set_global(vsl::vars::variables_least, store);
    }
    vsl::ds_map_set(store, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1));
    return app::give(result, Value{});
}
