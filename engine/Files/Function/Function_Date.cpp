// Date-time values: conversion, calendar fields in local time or UTC,
// composition, increments, spans, comparisons and locale texts.
//
// [SECTION] Conversions and calendar
// [SECTION] Creation and parts
// [SECTION] Texts
// [SECTION] Increments, spans and comparisons
// [SECTION] Registration

#include "engine/Files/Function/Function_Date.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"

#include <climits>
#include <cmath>
#include <locale.h>

bool DateZoneIsLocal = true;

namespace {

// [SECTION] Conversions and calendar
constexpr double EPOCH_DAYS = 25569.0;  // 1 January 1970 in days since 30 December 1899
constexpr int64_t LAST_SECOND = 32535215999;  // 3000-12-31 23:59:59 UTC
constexpr int32_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_leap(int32_t year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

int32_t month_length(int32_t year, int32_t month0) {
    return month0 == 1 && is_leap(year) ? 29 : MONTH_DAYS[month0];
}

bool in_range(int64_t s) { return s >= 0 && s <= LAST_SECOND; }

// Fields of d in the given zone; false for instants outside 1970..3000.
bool take_apart(double d, bool local, std::tm* out) {
    const int64_t s = DateValueToSeconds(d);
    if (!in_range(s)) return false;
    const time_t t = static_cast<time_t>(s);
    return (local ? localtime_r(&t, out) : gmtime_r(&t, out)) != nullptr;
}

bool take_apart_arg(const RValue* args, std::tm* out) { return take_apart(ArgReal(args, 0), DateZoneIsLocal, out); }

// Composition normalises out-of-range fields; false outside 1970..3000.
bool compose(std::tm* fields, bool local, int64_t* out) {
    const time_t t = local ? mktime(fields) : timegm(fields);
    if (!in_range(static_cast<int64_t>(t))) return false;
    *out = static_cast<int64_t>(t);
    return true;
}

int64_t seconds_into_year(const std::tm& tm) {
    return DateSecondsIntoYear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void set_real(RValue& result, double d) { result = MakeReal(d); }

// field + amount when it fits a calendar field; false when the sum cannot be
// held, so the fields do not compose.
bool add_to_field(int& field, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(field) + amount;
    if (sum < INT_MIN || sum > INT_MAX) return false;
    field = static_cast<int>(sum);
    return true;
}

}  // namespace

double DateSecondsToValue(int64_t s) { return (static_cast<double>(s) + 0.5) / 86400.0 + EPOCH_DAYS; }

int64_t DateValueToSeconds(double value) { return TruncateToInt64((value - EPOCH_DAYS) * 86400.0); }

int64_t DateSecondsIntoYear(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    if (year < 0) return 0;
    int64_t days = static_cast<int64_t>(day) - 1;
    for (int32_t m = 0; m < month - 1 && m < 12; ++m) days += month_length(year, m);
    return days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

void GetCurrentDateTm(std::tm* out) {
    const time_t now = time(nullptr);
    if (DateZoneIsLocal)
        localtime_r(&now, out);
    else
        gmtime_r(&now, out);
}

// [SECTION] Creation and parts
void F_date_current_datetime(RValue& result, CInstance*, CInstance*, int, RValue*) {
    set_real(result, DateSecondsToValue(static_cast<int64_t>(time(nullptr))));
}

void F_date_create_datetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm fields{};
    const int64_t years = static_cast<int64_t>(ArgInt32(args, 0)) - 1900;
    fields.tm_year = years < 0 ? 0 : static_cast<int>(years);
    fields.tm_mon = ArgInt32(args, 1);
    const bool fits = add_to_field(fields.tm_mon, -1);
    fields.tm_mday = ArgInt32(args, 2);
    fields.tm_hour = ArgInt32(args, 3);
    fields.tm_min = ArgInt32(args, 4);
    fields.tm_sec = ArgInt32(args, 5);
    fields.tm_isdst = -1;  // the platform decides daylight saving
    int64_t s = 0;
    if (!fits || !compose(&fields, DateZoneIsLocal, &s))
        return ReportRuntimeErrorText("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    set_real(result, DateSecondsToValue(s));
}

void F_date_valid_datetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t year = ArgInt32(args, 0);
    const int32_t month = ArgInt32(args, 1);
    const int32_t day = ArgInt32(args, 2);
    const int32_t hour = ArgInt32(args, 3);
    const int32_t minute = ArgInt32(args, 4);
    const int32_t second = ArgInt32(args, 5);
    const bool valid = year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= month_length(year, month - 1) &&
                       hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    set_real(result, valid ? 1.0 : 0.0);
}

void F_date_date_of(RValue& result, CInstance*, CInstance*, int, RValue* args) { set_real(result, ArgInt32(args, 0)); }

void F_date_time_of(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double d = ArgReal(args, 0);
    set_real(result, d - std::trunc(d));
}

namespace {

// One get built-in: the field of d, or the failure result.
template <class Field>
void get_part(RValue& result, const RValue* args, double failure, Field field) {
    std::tm tm{};
    set_real(result, take_apart_arg(args, &tm) ? static_cast<double>(field(tm)) : failure);
}

}  // namespace

void F_date_get_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_year + 1900; });
}
void F_date_get_month(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_mon + 1; });
}
void F_date_get_day(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_mday; });
}
void F_date_get_hour(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_hour; });
}
void F_date_get_minute(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_min; });
}
void F_date_get_second(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_sec; });
}
void F_date_get_weekday(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return t.tm_wday; });
}
void F_date_get_week(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, -1, [](const std::tm& t) { return (seconds_into_year(t) / 86400 + 1) / 7; });
}
void F_date_get_day_of_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return seconds_into_year(t) / 86400 + 1; });
}
void F_date_get_hour_of_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return seconds_into_year(t) / 3600; });
}
void F_date_get_minute_of_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return seconds_into_year(t) / 60; });
}
void F_date_get_second_of_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return seconds_into_year(t); });
}
void F_date_days_in_month(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return month_length(t.tm_year + 1900, t.tm_mon); });
}
void F_date_days_in_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 365, [](const std::tm& t) { return is_leap(t.tm_year + 1900) ? 366 : 365; });
}
void F_date_leap_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    get_part(r, a, 0, [](const std::tm& t) { return is_leap(t.tm_year + 1900) ? 1 : 0; });
}

void F_date_is_today(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm day{};
    std::tm now{};
    bool today = false;
    if (take_apart_arg(args, &day)) {
        GetCurrentDateTm(&now);
        today = day.tm_year == now.tm_year && day.tm_mon == now.tm_mon && day.tm_yday == now.tm_yday;
    }
    set_real(result, today ? 1.0 : 0.0);
}

void F_date_set_timezone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DateZoneIsLocal = ArgInt32(args, 0) == 0;
    set_real(result, 0.0);
}

void F_date_get_timezone(RValue& result, CInstance*, CInstance*, int, RValue*) {
    set_real(result, DateZoneIsLocal ? 0.0 : 1.0);
}

// [SECTION] Texts
namespace {

// The user's locale as an object of its own: the process locale stays "C"
// for the threads that parse and print numbers meanwhile.
locale_t user_locale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", nullptr);
        return l != nullptr ? l : newlocale(LC_ALL_MASK, "C", nullptr);
    }();
    return loc;
}

void format_date(RValue& result, const RValue* args, const char* pattern) {
    std::tm tm{};
    if (!take_apart_arg(args, &tm)) {
        SetStringValue(&result, "invalid time");
        return;
    }
    char text[1024];
    const size_t n = strftime_l(text, sizeof(text), pattern, &tm, user_locale());
    text[n] = '\0';
    SetStringValue(&result, text);
}

}  // namespace

void F_date_date_string(RValue& r, CInstance*, CInstance*, int, RValue* a) { format_date(r, a, "%x"); }
void F_date_time_string(RValue& r, CInstance*, CInstance*, int, RValue* a) { format_date(r, a, "%X"); }
void F_date_datetime_string(RValue& r, CInstance*, CInstance*, int, RValue* a) { format_date(r, a, "%c"); }

// [SECTION] Increments, spans and comparisons
namespace {

// Increments always work on UTC fields, so a day is always 86,400 seconds.
template <class Change>
void increment(RValue& result, const RValue* args, Change change) {
    std::tm tm{};
    int64_t s = 0;
    const int32_t n = ArgInt32(args, 1);
    if (!take_apart(ArgReal(args, 0), false, &tm)) return set_real(result, -1.0);
    set_real(result, change(tm, n) && compose(&tm, false, &s) ? DateSecondsToValue(s) : -1.0);
}

void span(RValue& result, const RValue* args, double scale) {
    const double d1 = ArgReal(args, 0);
    set_real(result, std::fabs(d1 - ArgReal(args, 1)) * scale);
}

double compare_reals(double a, double b) {
    if (a == b) return 0.0;
    return a > b ? 1.0 : -1.0;
}

}  // namespace

void F_date_inc_year(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_year, n); });
}
void F_date_inc_month(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_mon, n); });
}
void F_date_inc_week(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_mday, int64_t{7} * n); });
}
void F_date_inc_day(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_mday, n); });
}
void F_date_inc_hour(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_hour, n); });
}
void F_date_inc_minute(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_min, n); });
}
void F_date_inc_second(RValue& r, CInstance*, CInstance*, int, RValue* a) {
    increment(r, a, [](std::tm& t, int32_t n) { return add_to_field(t.tm_sec, n); });
}

void F_date_year_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 0.0027378507871321013); }
void F_date_month_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 0.03285420944558522); }
void F_date_week_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 0.14285714285714285); }
void F_date_day_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 1.0); }
void F_date_hour_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 24.0); }
void F_date_minute_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 1440.0); }
void F_date_second_span(RValue& r, CInstance*, CInstance*, int, RValue* a) { span(r, a, 86400.0); }

void F_date_compare_datetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double d1 = ArgReal(args, 0);
    set_real(result, compare_reals(d1, ArgReal(args, 1)));
}

void F_date_compare_date(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t d1 = ArgInt32(args, 0);
    const int32_t d2 = ArgInt32(args, 1);
    set_real(result, d1 == d2 ? 0.0 : (d1 > d2 ? 1.0 : -1.0));
}

void F_date_compare_time(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double d1 = ArgReal(args, 0);
    const double d2 = ArgReal(args, 1);
    set_real(result, compare_reals(d1 - std::trunc(d1), d2 - std::trunc(d2)));
}

// [SECTION] Registration
void RegisterDateBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    static const BuiltinRow ROWS[] = {
        {"date_current_datetime", F_date_current_datetime, 0}, {"date_create_datetime", F_date_create_datetime, 6},
        {"date_valid_datetime", F_date_valid_datetime, 6}, {"date_date_of", F_date_date_of, 1},
        {"date_time_of", F_date_time_of, 1}, {"date_get_year", F_date_get_year, 1},
        {"date_get_month", F_date_get_month, 1}, {"date_get_day", F_date_get_day, 1},
        {"date_get_hour", F_date_get_hour, 1}, {"date_get_minute", F_date_get_minute, 1},
        {"date_get_second", F_date_get_second, 1}, {"date_get_weekday", F_date_get_weekday, 1},
        {"date_get_week", F_date_get_week, 1}, {"date_get_day_of_year", F_date_get_day_of_year, 1},
        {"date_get_hour_of_year", F_date_get_hour_of_year, 1},
        {"date_get_minute_of_year", F_date_get_minute_of_year, 1},
        {"date_get_second_of_year", F_date_get_second_of_year, 1}, {"date_days_in_month", F_date_days_in_month, 1},
        {"date_days_in_year", F_date_days_in_year, 1}, {"date_leap_year", F_date_leap_year, 1},
        {"date_is_today", F_date_is_today, 1}, {"date_set_timezone", F_date_set_timezone, 1},
        {"date_get_timezone", F_date_get_timezone, 0}, {"date_date_string", F_date_date_string, 1},
        {"date_time_string", F_date_time_string, 1}, {"date_datetime_string", F_date_datetime_string, 1},
        {"date_inc_year", F_date_inc_year, 2}, {"date_inc_month", F_date_inc_month, 2},
        {"date_inc_week", F_date_inc_week, 2}, {"date_inc_day", F_date_inc_day, 2},
        {"date_inc_hour", F_date_inc_hour, 2}, {"date_inc_minute", F_date_inc_minute, 2},
        {"date_inc_second", F_date_inc_second, 2}, {"date_year_span", F_date_year_span, 2},
        {"date_month_span", F_date_month_span, 2}, {"date_week_span", F_date_week_span, 2},
        {"date_day_span", F_date_day_span, 2}, {"date_hour_span", F_date_hour_span, 2},
        {"date_minute_span", F_date_minute_span, 2}, {"date_second_span", F_date_second_span, 2},
        {"date_compare_datetime", F_date_compare_datetime, 2}, {"date_compare_date", F_date_compare_date, 2},
        {"date_compare_time", F_date_compare_time, 2},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea DATE_AREA(RegisterDateBuiltins);
