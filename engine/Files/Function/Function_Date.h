#pragma once
// Date-time values (days since 30 December 1899 00:00 UTC, the fraction the
// time of day), the engine-wide zone setting and the date built-ins
// (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <ctime>

void RegisterDateBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// True: values are taken apart and composed in local time; false: UTC.
extern bool DateZoneIsLocal;

// The half second makes DateValueToSeconds give s back exactly.
double DateSecondsToValue(int64_t s);
// Truncated toward zero.
int64_t DateValueToSeconds(double value);
// From 1 January of the year; 0 for a negative year. month is 1..12.
int64_t DateSecondsIntoYear(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
// The present time taken apart in the current zone.
void GetCurrentDateTm(std::tm* out);

#define DATE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

DATE_BUILTIN(date_current_datetime);
DATE_BUILTIN(date_create_datetime);
DATE_BUILTIN(date_valid_datetime);
DATE_BUILTIN(date_date_of);
DATE_BUILTIN(date_time_of);
DATE_BUILTIN(date_get_year);
DATE_BUILTIN(date_get_month);
DATE_BUILTIN(date_get_day);
DATE_BUILTIN(date_get_hour);
DATE_BUILTIN(date_get_minute);
DATE_BUILTIN(date_get_second);
DATE_BUILTIN(date_get_weekday);
DATE_BUILTIN(date_get_week);
DATE_BUILTIN(date_get_day_of_year);
DATE_BUILTIN(date_get_hour_of_year);
DATE_BUILTIN(date_get_minute_of_year);
DATE_BUILTIN(date_get_second_of_year);
DATE_BUILTIN(date_days_in_month);
DATE_BUILTIN(date_days_in_year);
DATE_BUILTIN(date_leap_year);
DATE_BUILTIN(date_is_today);
DATE_BUILTIN(date_set_timezone);
DATE_BUILTIN(date_get_timezone);
DATE_BUILTIN(date_date_string);
DATE_BUILTIN(date_time_string);
DATE_BUILTIN(date_datetime_string);
DATE_BUILTIN(date_inc_year);
DATE_BUILTIN(date_inc_month);
DATE_BUILTIN(date_inc_week);
DATE_BUILTIN(date_inc_day);
DATE_BUILTIN(date_inc_hour);
DATE_BUILTIN(date_inc_minute);
DATE_BUILTIN(date_inc_second);
DATE_BUILTIN(date_year_span);
DATE_BUILTIN(date_month_span);
DATE_BUILTIN(date_week_span);
DATE_BUILTIN(date_day_span);
DATE_BUILTIN(date_hour_span);
DATE_BUILTIN(date_minute_span);
DATE_BUILTIN(date_second_span);
DATE_BUILTIN(date_compare_datetime);
DATE_BUILTIN(date_compare_date);
DATE_BUILTIN(date_compare_time);

#undef DATE_BUILTIN
