#pragma once
// Scripts of other areas that many callers share, by their C++ names.

#include "app/core/script_values.h"

namespace app {

// scr_alert(text): shows text to the user.
void alert(const Value& text);

// scr_set_variable(name, value): stores value under a variable path name.
void set_variable(const Value& name, const Value& value);

}  // namespace app
