#include "app/core/owned_scripts.h"

#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_alert);
VSL_SCRIPT_LINK(scr_set_variable);
VSL_VAR(variables_unscoped);

namespace app {

void alert(const Value& text) {
    if (vsl::scripts::scr_alert.exists()) {
        vsl::run_script(vsl::scripts::scr_alert, text);
        return;
    }
    vsl::show_debug_message(vsl::string(text));
}

void set_variable(const Value& name, const Value& value) {
    if (vsl::scripts::scr_set_variable.exists()) {
        vsl::run_script(vsl::scripts::scr_set_variable, name, value);
        return;
    }
    Value store = vsl::global(vsl::vars::variables_unscoped);
    if (store.is_undefined()) {
        store = vsl::ds_map_create();
        vsl::set_global(vsl::vars::variables_unscoped, store);
    }
    vsl::ds_map_set(store, name, value);
}

}  // namespace app
