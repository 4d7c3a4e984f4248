#pragma once
// The least of the button variable store that the utilities need: setting a
// variable by its path name. TODO(expressions): scopes, prefixes and list
// elements come with the expression layer, which replaces this.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(scr_set_variable);
