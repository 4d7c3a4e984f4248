// Durations held as a struct of six calendar units: carrying values into
// their neighbours, with month lengths counted from the current month, and
// folding every unit above an output unit into it.

#include "app/core/dates/dates.h"

#include "app/core/script_values.h"
#include "app/core/dates/date_support.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_vars.h"

#include <array>
#include <cmath>
#include <string_view>


namespace {

constexpr std::array<std::string_view, 6> UNITS = {"year", "month", "day", "hour", "minute", "second"};
constexpr std::array<double, 6> FACTORS = {0, 12, 0, 24, 60, 60};

struct Duration {
    std::array<double, 6> v{};  // in the order of UNITS
    double& year() { return v[0]; }
    double& month() { return v[1]; }
    double& day() { return v[2]; }
    double& hour() { return v[3]; }
    double& minute() { return v[4]; }
    double& second() { return v[5]; }
};

Duration read(const Value& s) {
    Duration d;
    for (size_t i = 0; i < UNITS.size(); ++i) d.v[i] = vsl::variable_struct_get(s, UNITS[i]).to_real();
    return d;
}

void write(const Value& s, const Duration& d) {
    for (size_t i = 0; i < UNITS.size(); ++i) vsl::variable_struct_set(s, UNITS[i], d.v[i]);
}

// Length of the month `years` years and `months` months after the current
// one, the current date read anew each time.
double month_length_after(double years, double months) {
    const Value now = vsl::date_current_datetime();
    const double y = vsl::date_get_year(now).to_real(), m = vsl::date_get_month(now).to_real();
    return vsl::date_days_in_month(vsl::date_create_datetime(y + years, m + months, 1, 1, 1, 1)).to_real();
}

// Carries whole steps at once; the loops after it settle the last one
// exactly as single steps would.
void carry(double& low, double& high, double size, double top) {
    if (low < 0) {
        const double k = std::ceil(-low / size) - 1;
        if (k > 0) low += k * size, high -= k;
        while (low < 0) low += size, high -= 1;
    }
    if (low > top) {
        const double k = std::ceil((low - top) / size) - 1;
        if (k > 0) low -= k * size, high += k;
        while (low > top) low -= size, high += 1;
    }
}

bool is_workable(const Duration& d) {
    for (double x : d.v)
        if (!std::isfinite(x) || std::fabs(x) > 1e12) return false;
    // Days and months are carried one month per pass.
    return std::fabs(d.v[1]) < 1e5 && std::fabs(d.v[2]) < 1e6;
}

void normalise(Duration& d) {
    carry(d.second(), d.minute(), 60, 59);
    carry(d.minute(), d.hour(), 60, 59);
    carry(d.hour(), d.day(), 24, 23);
    carry(d.month(), d.year(), 12, 12);
    if (!is_workable(d)) return;
    while (d.day() < 0) {
        d.month() -= 1;
        if (d.month() < 1) d.month() += 12, d.year() -= 1;
        d.day() += month_length_after(d.year(), d.month());
    }
    double length = month_length_after(d.year(), d.month());
    while (d.day() > length) {
        d.month() += 1;
        while (d.month() > 12) d.month() -= 12, d.year() += 1;
        d.day() -= length;
        length = month_length_after(d.year(), d.month());
    }
}

// Months become days by the calendar, latest month first.
void months_to_days(Duration& d) {
    if (!(d.month() < 1e5)) return;
    double length = month_length_after(d.year(), d.month() - 1);
    while (d.month() > 0) {
        if (d.month() < 1) {
            d.day() += length * d.month();
            d.month() = 0;
        } else {
            d.day() += length;
            d.month() -= 1;
            length = month_length_after(d.year(), d.month() - 1);
        }
    }
}

}  // namespace

VSL_SCRIPT(scr_normalization_duration) {
    const Value s = app::arg_value(argc, args, 0);
    Duration d = read(s);
    normalise(d);
    write(s, d);
    return app::give(result, s);
}

VSL_SCRIPT(scr_duration_output) {
    const Value s = app::arg_value(argc, args, 0);
    const std::string unit = std::string(app::text_of(app::arg_value(argc, args, 1).raw()));
    Duration d = read(s);
    for (size_t i = 0; i < UNITS.size(); ++i) {
        if (UNITS[i] == unit) break;
        if (d.v[i] == 0) continue;
        if (i == 1) {
            months_to_days(d);
            continue;
        }
        if (i + 1 == UNITS.size()) {
            write(s, d);
            // No unit below seconds: the list lookup past its end raises the
            // engine's own index error.
            const auto size = static_cast<double>(FACTORS.size());
            vsl::array_get(vsl::array_create(size, 0), size);
            return result;
        }
        d.v[i + 1] += d.v[i] * FACTORS[i + 1];
        d.v[i] = 0;
    }
    write(s, d);
    return app::give(result, s);
}
