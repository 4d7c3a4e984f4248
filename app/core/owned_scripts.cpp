#include "app/core/owned_scripts.h"

#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

VSL_DECLARE_SCRIPT(scr_alert);
VSL_DECLARE_SCRIPT(scr_set_variable);

namespace app {

void alert(const Value& text) { vsl::run_script(vsl_Script_scr_alert, text); }

void set_variable(const Value& name, const Value& value) { vsl::run_script(vsl_Script_scr_set_variable, name, value); }

}  // namespace app
