#pragma once
// Start-up services the utilities rely on, in the least form they need:
// the alert toast, and the globals set by the general and window start-up
// scripts. TODO(startup): the start-up area fills in the rest of these.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(scr_alert);
VSL_DECLARE_SCRIPT(init_general_variables);  // app/core/startup/general_variables.cpp
VSL_DECLARE_SCRIPT(init_window_resize);
