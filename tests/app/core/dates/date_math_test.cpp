// Date arithmetic at month ends and leap years, the named formats, the
// duration carries against the real calendar, and the epoch conversions.

#include "app/core/dates/dates.h"

#include "engine/Files/Code/Code_Gate.h"
#include "engine/vsl/vsl_string.h"

#include "app/core/dates/date_fixture.h"
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

std::string stamp(const Value& d) {
    return std::string(vsl::run_script(vsl_Script_src_format_date, "{YYYY}-{MM}-{DD} {HH}:{mm}:{ss}", d).as_string());
}

TEST_F(DateTest, ArithmeticUnderUtc) {
    vsl::date_set_timezone(1);
    struct Case {
        const char* name;
        Value from;
        double amount;
        const char* unit;
        const char* want;
    };
    const Case CASES[] = {
        {"zero keeps the value", date(2024, 5, 6, 7, 8, 9), 0, "second", "2024-05-06 07:08:09"},
        {"unit in capitals", date(2024, 5, 6, 7), 1, "HOUR", "2024-05-06 08:00:00"},
        {"unit capitalised", date(2024, 5, 6, 7), -1, "Hour", "2024-05-06 06:00:00"},
        {"month past a short month", date(2024, 1, 31, 12), 1, "month", "2024-03-02 12:00:00"},
        {"month past February, not leap", date(2023, 1, 31, 12), 1, "month", "2023-03-03 12:00:00"},
        {"month back into February", date(2024, 3, 31, 12), -1, "month", "2024-03-02 12:00:00"},
        {"year from a leap day", date(2024, 2, 29), 1, "year", "2025-03-01 00:00:00"},
        {"year back from a leap day", date(2024, 2, 29), -1, "year", "2023-03-01 00:00:00"},
        {"minutes into a leap February", date(2024, 3, 1, 0, 10), -20, "minute", "2024-02-29 23:50:00"},
        {"hours into last year", date(2024, 1, 1, 5), -6, "hour", "2023-12-31 23:00:00"},
        {"fourteen months back", date(2024, 3, 15), -14, "month", "2023-01-15 00:00:00"},
        {"forty days back", date(2024, 3, 5), -40, "day", "2024-01-25 00:00:00"},
        {"forty days back over a year end", date(2024, 1, 5), -40, "day", "2023-11-26 00:00:00"},
        {"four hundred days back", date(2024, 1, 5), -400, "day", "2022-12-01 00:00:00"},
        {"a fraction forward is cut", date(2024, 3, 10, 12), 1.9, "day", "2024-03-11 12:00:00"},
        {"a fraction back is cut", date(2024, 3, 10, 12), -1.9, "day", "2024-03-08 12:00:00"},
        {"half a minute back", date(2024, 3, 10, 10, 20), -0.5, "minute", "2024-03-10 10:19:00"},
        {"an hour and a half back", date(2024, 3, 10, 10, 20), -1.5, "hour", "2024-03-10 08:20:00"},
        {"January 1970 borrows through 1975", date(1970, 1, 3), -5, "day", "1969"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value got = vsl::run_script(vsl_Script_src_math_date, c.from, c.amount, c.unit);
        if (std::string(c.want) == "1969") {
            EXPECT_TRUE(got.is_undefined());  // before the epoch: no value
            continue;
        }
        EXPECT_EQ(stamp(got), c.want);
        EXPECT_NEAR(std::fmod(got.to_real() * 86400, 1.0), 0.5, 1e-4);  // the engine's own form
    }
    EXPECT_TRUE(vsl::run_script(vsl_Script_src_math_date, date(2024, 1, 1), 1, "days").is_undefined());
}

TEST_F(DateTest, NamedFormats) {
    struct Case {
        Value format;
        Value want;
    };
    const Case CASES[] = {
        {Value::string("LLLL"), Value::string("{dddd}, {MMMM} {D}, {YYYY} {h}:{mm} {A}")},
        {Value::string("l"), Value::string("{M}/{D}/{YYYY}")},
        {Value::string("LTS"), Value::string("{h}:{mm}:{ss} {A}")},
        {Value::string("lt"), Value::string("lt")},
        {Value::string("LLl"), Value::string("LLl")},
        {Value::string("LLLLL"), Value::string("LLLLL")},
        {Value::string("ISO8601"), Value::string("{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}")},
        {Value::string("Iso 8601"), Value::string("{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}")},
        {Value::string("RFC 3339"), Value::string("{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}")},
        {Value::string("TWITCH"), Value::string("{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}Z")},
        {Value::string("iso-8601"), Value::string("iso-8601")},
        {Value::string(" twitch"), Value::string(" twitch")},
        {Value::string("utc"), Value::string("utc")},
        {Value::string(""), Value::string("")},
        {Value::string("{YYYY}"), Value::string("{YYYY}")},
        {Value::real(8601), Value::real(8601)},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(text(c.format));
        const Value got = vsl::run_script(vsl_Script_src_date_localized_formats, c.format);
        EXPECT_EQ(got.kind(), c.want.kind());
        EXPECT_EQ(text(got), text(c.want));
    }
}

// Lengths of the current month and its neighbours, from the C library.
int month_days(int year, int month0) {
    while (month0 < 0) month0 += 12, --year;
    while (month0 > 11) month0 -= 12, ++year;
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month0 == 1 && leap ? 29 : DAYS[month0];
}

struct Duration {
    double year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

Value duration_struct(const Duration& d) {
    Value s;
    NewStructValue(s.out());
    vsl::variable_struct_set(s, "year", d.year);
    vsl::variable_struct_set(s, "month", d.month);
    vsl::variable_struct_set(s, "day", d.day);
    vsl::variable_struct_set(s, "hour", d.hour);
    vsl::variable_struct_set(s, "minute", d.minute);
    vsl::variable_struct_set(s, "second", d.second);
    return s;
}

Duration read_duration(const Value& s) {
    const auto get = [&s](const char* n) { return vsl::variable_struct_get(s, n).to_real(); };
    return {get("year"), get("month"), get("day"), get("hour"), get("minute"), get("second")};
}

void expect_duration(const Value& s, const Duration& want) {
    const Duration got = read_duration(s);
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_DOUBLE_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
}

TEST_F(DateTest, Durations) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900, month0 = local.tm_mon;
    const double L0 = month_days(year, month0), L1 = month_days(year, month0 + 1), Lp = month_days(year, month0 - 1);

    struct Case {
        const char* name;
        Duration in;
        Duration want;
    };
    const Case NORMALISED[] = {
        {"hours into a day", {.hour = 25}, {.day = 1, .hour = 1}},
        {"seconds into an hour", {.second = 3600}, {.hour = 1}},
        {"twelve months stay", {.month = 12}, {.month = 12}},
        {"thirteen months", {.month = 13}, {.year = 1, .month = 1}},
        {"minus one month", {.month = -1}, {.year = -1, .month = 11}},
        {"minus one minute", {.minute = -1}, {.year = -1, .month = 11, .day = Lp - 1, .hour = 23, .minute = 59}},
        {"borrowed days", {.month = 1, .day = -5}, {.year = -1, .month = 12, .day = L0 - 5}},
        {"a full month of days stays", {.day = L0}, {.day = L0}},
        {"one day more is a month", {.day = L0 + 1}, {.month = 1, .day = 1}},
        {"many seconds at once", {.second = 86400.0 * 3 + 61}, {.day = 3, .minute = 1, .second = 1}},
    };
    for (const Case& c : NORMALISED) {
        SCOPED_TRACE(c.name);
        const Value s = duration_struct(c.in);
        const Value out = vsl::run_script(vsl_Script_scr_normalization_duration, s);
        EXPECT_EQ(out.raw().obj, s.raw().obj);  // in place
        expect_duration(s, c.want);
    }

    struct OutCase {
        const char* name;
        Duration in;
        const char* unit;
        Duration want;
    };
    const OutCase OUTPUTS[] = {
        {"months into days", {.month = 2}, "day", {.day = L1 + L0}},
        {"a year into months", {.year = 1}, "month", {.month = 12}},
        {"a day into seconds", {.day = 1}, "second", {.second = 86400}},
        {"fractions carry down", {.hour = 1.5, .minute = 10}, "minute", {.minute = 100}},
        {"half a month", {.month = 0.5}, "day", {.day = Lp / 2}},
        {"a negative month stays", {.year = -1, .month = 11, .day = 29}, "day", {.month = -1, .day = 29}},
        {"years output changes nothing", {.year = 2, .month = 3}, "year", {.year = 2, .month = 3}},
    };
    for (const OutCase& c : OUTPUTS) {
        SCOPED_TRACE(c.name);
        const Value s = duration_struct(c.in);
        vsl::run_script(vsl_Script_scr_duration_output, s, c.unit);
        expect_duration(s, c.want);
    }
    const Value bad = duration_struct({.second = 5});
    EXPECT_NE(error_of([&] { vsl::run_script(vsl_Script_scr_duration_output, bad, "weeks"); }), "");
}

TEST_F(DateTest, SecondsSince2020) {
    struct Case {
        const char* name;
        double y, mo, d, h;
        double days;
    };
    const Case CASES[] = {
        {"start", 2020, 1, 1, 0, 0},          {"after a leap February", 2020, 3, 1, 0, 60},
        {"a leap year later", 2021, 1, 1, 0, 366}, {"on a leap day", 2024, 2, 29, 12, 1520.5},
        {"after it", 2024, 3, 1, 0, 1521},    {"the year after", 2025, 1, 1, 0, 1827},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dates::seconds_since_2020(c.y, c.mo, c.d, c.h, 0, 0), c.days * 86400);
    }
    // The script reads the wall clock of the zone in force.
    use_zone("IST-5:30");
    const std::time_t before = std::time(nullptr);
    const double got = vsl::run_script(vsl_Script_scr_time_since_2020).to_real();
    const std::time_t after = std::time(nullptr);
    const double start = 1577836800 - 19800;  // 2020-01-01 00:00 at +05:30
    EXPECT_GE(got, static_cast<double>(before) - start);
    EXPECT_LE(got, static_cast<double>(after) - start);
}

TEST_F(DateTest, IsoStampsToUnixTime) {
    struct Case {
        const char* stamp;
        double want;
    };
    const Case CASES[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2020-01-01T00:00:00Z", 1577836800},
        {"2024-05-01T12:34:56Z", 1714566896},
        {"2024-05-01T12:34:56.789Z", 1714566896},
        {"2024-05-01T12:34:56+02:00", 1714566896},
        {"2024-05-01 12:34:56", 1714566896},
        {"2024-13-01T00:00:00Z", 1735689600},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(vsl::run_script(vsl_Script_iso8601_to_unix, c.stamp).to_real(), c.want);
    }
    use_zone("XXX-2");
    EXPECT_EQ(vsl::run_script(vsl_Script_iso8601_to_unix, "2024-05-01T12:34:56Z").to_real(),
              1714566896 - 7200);
}

}  // namespace
