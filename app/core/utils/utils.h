#pragma once
// The utility scripts that other areas of the application call directly.
// Each is registered under its own name, so scripts, method values and
// extensions reach the same function.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(scr_dig_to_hex);
VSL_DECLARE_SCRIPT(unix_timestamp);
VSL_DECLARE_SCRIPT(unix_timestamp2);
VSL_DECLARE_SCRIPT(date_from_timestamp);
VSL_DECLARE_SCRIPT(src_get_timezone);
VSL_DECLARE_SCRIPT(src_get_timezone_str);
VSL_DECLARE_SCRIPT(ini_to_struct);
VSL_DECLARE_SCRIPT(exists);
VSL_DECLARE_SCRIPT(log);
VSL_DECLARE_SCRIPT(getConnectInfo);
VSL_DECLARE_SCRIPT(struct_to_ini);

// Hexadecimal and numbers.
VSL_DECLARE_SCRIPT(dec_to_hex);
VSL_DECLARE_SCRIPT(scr_hex_to_num);
VSL_DECLARE_SCRIPT(scr_real);
VSL_DECLARE_SCRIPT(scr_remap);
VSL_DECLARE_SCRIPT(swap_hex_digits);
