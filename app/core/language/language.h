#pragma once
// Text lookup in the loaded language, falling back to the built-in English.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(src_lan_message);
