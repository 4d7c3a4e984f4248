#pragma once
// Facade entries of the date and time built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(date_create_datetime);
inline Value date_create_datetime(const Arg& year, const Arg& month, const Arg& day, const Arg& hour, const Arg& minute, const Arg& second) { return call(link_date_create_datetime, year, month, day, hour, minute, second); }
VSL_BUILTIN_LINK(date_compare_date);
inline Value date_compare_date(const Arg& date1, const Arg& date2) { return call(link_date_compare_date, date1, date2); }
VSL_BUILTIN_LINK(date_current_datetime);
inline Value date_current_datetime() { return call(link_date_current_datetime); }
VSL_BUILTIN_LINK(date_datetime_string);
inline Value date_datetime_string(const Arg& date) { return call(link_date_datetime_string, date); }
VSL_BUILTIN_LINK(date_days_in_month);
inline Value date_days_in_month(const Arg& date) { return call(link_date_days_in_month, date); }
VSL_BUILTIN_LINK(date_get_day);
inline Value date_get_day(const Arg& date) { return call(link_date_get_day, date); }
VSL_BUILTIN_LINK(date_get_hour);
inline Value date_get_hour(const Arg& date) { return call(link_date_get_hour, date); }
VSL_BUILTIN_LINK(date_get_minute);
inline Value date_get_minute(const Arg& date) { return call(link_date_get_minute, date); }
VSL_BUILTIN_LINK(date_get_month);
inline Value date_get_month(const Arg& date) { return call(link_date_get_month, date); }
VSL_BUILTIN_LINK(date_get_second);
inline Value date_get_second(const Arg& date) { return call(link_date_get_second, date); }
VSL_BUILTIN_LINK(date_get_timezone);
inline Value date_get_timezone() { return call(link_date_get_timezone); }
VSL_BUILTIN_LINK(date_get_weekday);
inline Value date_get_weekday(const Arg& date) { return call(link_date_get_weekday, date); }
VSL_BUILTIN_LINK(date_get_year);
inline Value date_get_year(const Arg& date) { return call(link_date_get_year, date); }
VSL_BUILTIN_LINK(date_inc_day);
inline Value date_inc_day(const Arg& date, const Arg& amount) { return call(link_date_inc_day, date, amount); }
VSL_BUILTIN_LINK(date_inc_hour);
inline Value date_inc_hour(const Arg& date, const Arg& amount) { return call(link_date_inc_hour, date, amount); }
VSL_BUILTIN_LINK(date_inc_minute);
inline Value date_inc_minute(const Arg& date, const Arg& amount) { return call(link_date_inc_minute, date, amount); }
VSL_BUILTIN_LINK(date_inc_month);
inline Value date_inc_month(const Arg& date, const Arg& amount) { return call(link_date_inc_month, date, amount); }
VSL_BUILTIN_LINK(date_inc_second);
inline Value date_inc_second(const Arg& date, const Arg& amount) { return call(link_date_inc_second, date, amount); }
VSL_BUILTIN_LINK(date_inc_year);
inline Value date_inc_year(const Arg& date, const Arg& amount) { return call(link_date_inc_year, date, amount); }
VSL_BUILTIN_LINK(date_second_span);
inline Value date_second_span(const Arg& date1, const Arg& date2) { return call(link_date_second_span, date1, date2); }
VSL_BUILTIN_LINK(date_set_timezone);
inline Value date_set_timezone(const Arg& zone) { return call(link_date_set_timezone, zone); }
VSL_BUILTIN_LINK(get_timer);
inline Value get_timer() { return call(link_get_timer); }
// clang-format on

}  // namespace vsl
