// Adding an amount of one calendar unit to a date-time. Amounts of zero or
// more go to the engine's increments (UTC parts); negative amounts borrow
// through the parts in the date time-zone setting, month lengths from the
// calendar.

#include "app/core/dates/dates.h"

#include "app/core/dates/date_support.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <string>


namespace {

Value increment(std::string_view unit, const Value& date, double amount) {
    if (unit == "second") return vsl::date_inc_second(date, amount);
    if (unit == "minute") return vsl::date_inc_minute(date, amount);
    if (unit == "hour") return vsl::date_inc_hour(date, amount);
    if (unit == "day") return vsl::date_inc_day(date, amount);
    if (unit == "month") return vsl::date_inc_month(date, amount);
    if (unit == "year") return vsl::date_inc_year(date, amount);
    return Value{};
}

double* part_named(date_support::Parts& p, std::string_view unit) {
    if (unit == "second") return &p.second;
    if (unit == "minute") return &p.minute;
    if (unit == "hour") return &p.hour;
    if (unit == "day") return &p.day;
    if (unit == "month") return &p.month;
    if (unit == "year") return &p.year;
    return nullptr;
}

// Borrowing is one unit per pass; a hopeless amount would never finish.
bool is_workable(double amount) { return std::isfinite(amount) && std::fabs(amount) < 1e9; }

Value subtract(const Value& date, double amount, std::string_view unit) {
    date_support::Parts p = date_support::parts_of(date);
    double* part = part_named(p, unit);
    if (part == nullptr || !is_workable(amount)) return Value{};
    *part += amount;
    while (p.second < 0) p.second += 60, p.minute -= 1;
    while (p.minute < 0) p.minute += 60, p.hour -= 1;
    while (p.hour < 0) p.hour += 24, p.day -= 1;
    while (p.day <= 0) {
        double y = p.year, m = p.month - 1;
        if (m == 0) m = 12, y -= 1;
        if (y == 1970) y = 1975;  // same month lengths, and never before the epoch
        p.day += vsl::date_days_in_month(vsl::date_create_datetime(y, m, 1, 1, 0, 0)).to_real();
        p.month -= 1;
    }
    while (p.month <= 0) p.month += 12, p.year -= 1;
    return vsl::date_create_datetime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

}  // namespace

VSL_SCRIPT(src_math_date) {
    const Value date = app::arg_value(argc, args, 0);
    const double amount = app::arg_value(argc, args, 1).to_real();
    const std::string unit = std::string(vsl::string_lower(app::arg_value(argc, args, 2)).as_string());
    try {
        return app::give(result, amount >= 0 ? increment(unit, date, amount) : subtract(date, amount, unit));
    } catch (const ZBVSLException&) {
        return result;  // a value the calendar cannot hold (before 1970)
    }
}
