#pragma once
// Scripts that other areas own, reached by name so that the owner's script
// takes over when it exists. Until then each call falls back to a reduced
// form, and start-up reports the missing script once.

#include "app/core/script_values.h"

namespace app {

// scr_alert(text): shows text to the user; without it, the text goes to the
// debug output.
void alert(const Value& text);

// scr_set_variable(name, value): stores value under a variable path name;
// without it, into one map of plain names kept in the global
// `variables_unscoped`, made on first use.
void set_variable(const Value& name, const Value& value);

}  // namespace app
