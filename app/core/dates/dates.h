#pragma once
// The date library and the epoch conversions: the scripts other areas of
// the application call directly. Date-time values are days since 1899-12-30
// with the time of day as the fraction; templates hold date tokens between
// braces. Every failure of the library is an undefined result.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(scr_time_since_2020);
VSL_DECLARE_SCRIPT(iso8601_to_unix);
VSL_DECLARE_SCRIPT(src_format_ordinal);
VSL_DECLARE_SCRIPT(src_date_format_init);
VSL_DECLARE_SCRIPT(src_date_replace_token);
VSL_DECLARE_SCRIPT(src_date_reverse_token_1or2);
VSL_DECLARE_SCRIPT(src_date_reverse_token_2);
VSL_DECLARE_SCRIPT(src_date_timezone_to_number);
VSL_DECLARE_SCRIPT(src_date_reverse_token);
VSL_DECLARE_SCRIPT(src_format_date);
VSL_DECLARE_SCRIPT(src_extract_date);
VSL_DECLARE_SCRIPT(src_math_date);
VSL_DECLARE_SCRIPT(src_date_localized_formats);
VSL_DECLARE_SCRIPT(scr_normalization_duration);
VSL_DECLARE_SCRIPT(scr_duration_output);

namespace dates {

// Wall-clock seconds from 2020-01-01 00:00:00 to the calendar parts, with
// every fourth year a leap year.
double seconds_since_2020(double year, double month, double day, double hour, double minute, double second);

}  // namespace dates
