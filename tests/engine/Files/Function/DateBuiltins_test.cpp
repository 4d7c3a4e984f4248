// The date built-ins in UTC and in a local zone with daylight saving:
// composition, parts across month and year ends, increments, validity,
// spans, comparisons and the failure results outside 1970..3000.
#include "engine/Files/Function/Function_Date.h"

#include "engine/Files/Function/MathTestSupport.h"
#include "support/engine_test.h"

#include <cstdlib>
#include <string>

using namespace math_test;

namespace {

// New York rules written out, so the test needs no zone database.
constexpr const char* NEW_YORK = "EST5EDT,M3.2.0/2,M11.1.0/2";

class DateBuiltins : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (m_hadTz) m_savedTz = tz;
        setenv("TZ", NEW_YORK, 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        DateZoneIsLocal = true;
        EngineTest::TearDown();
    }

    static void use_utc(bool utc) { call(F_date_set_timezone, {num(utc ? 1 : 0)}); }

    static double create(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return call(F_date_create_datetime, {num(y), num(mo), num(d), num(h), num(mi), num(s)}).as_real();
    }

    // "Y-M-D h:m:s" as the get built-ins see d.
    static std::string fields_of(double d) {
        const TRoutine parts[] = {F_date_get_year, F_date_get_month, F_date_get_day,
                                  F_date_get_hour, F_date_get_minute, F_date_get_second};
        const char separators[] = {'-', '-', ' ', ':', ':', '\0'};
        std::string out;
        for (int i = 0; i < 6; ++i) {
            out += std::to_string(static_cast<int>(call(parts[i], {num(d)}).as_real()));
            if (separators[i] != '\0') out += separators[i];
        }
        return out;
    }

private:
    bool m_hadTz = false;
    std::string m_savedTz;
};

TEST_F(DateBuiltins, EpochAndDecompositionLimits) {
    use_utc(true);
    const double epoch = create(1970, 1, 1);
    EXPECT_DOUBLE_EQ(epoch, 25569.0 + 0.5 / 86400.0);
    EXPECT_EQ(call(F_date_get_second, {num(epoch)}).as_real(), 0.0);
    EXPECT_EQ(call(F_date_get_hour, {num(25569.5)}).as_real(), 12.0);

    // About a quarter of an hour before the epoch: every failure result.
    struct Case {
        const char* name;
        TRoutine fn;
        double want;
    };
    const Case failures[] = {
        {"year", F_date_get_year, -1},          {"week", F_date_get_week, -1},
        {"day of year", F_date_get_day_of_year, 0}, {"days in month", F_date_days_in_month, 0},
        {"days in year", F_date_days_in_year, 365}, {"leap year", F_date_leap_year, 0},
        {"is today", F_date_is_today, 0},       {"inc day", F_date_inc_day, -1},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.fn, {num(25568.99), num(1)}).as_real(), c.want);
    }
    EXPECT_EQ(call(F_date_date_string, {num(25568.99)}).as_string(), "invalid time");
    EXPECT_EQ(call(F_date_get_year, {num(create(3000, 12, 31, 23, 59, 59) + 1)}).as_real(), -1.0);

    for (const int year : {1969, 1800}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(error_of(F_date_create_datetime, {num(year), num(6), num(1), num(0), num(0), num(0)}),
                  "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    }
}

TEST_F(DateBuiltins, LocalPartsAcrossYearAndMonthEnds) {
    struct Case {
        const char* name;
        int localY, localMo, localD, localH;
        const char* local;
        const char* utc;
        int utcY, utcMo, utcD, utcH;
        double utcDay;  // date_date_of: always the UTC day
    };
    const Case cases[] = {
        // 20:00 EST on New Year's Eve is already 01:00 UTC on 1 January.
        {"year end", 2023, 12, 31, 20, "2023-12-31 20:0:0", "2024-1-1 1:0:0", 2024, 1, 1, 1, 45292},
        {"month end", 2024, 1, 31, 22, "2024-1-31 22:0:0", "2024-2-1 3:0:0", 2024, 2, 1, 3, 45323},
        // Summer time: four hours behind UTC.
        {"summer month end", 2024, 6, 30, 21, "2024-6-30 21:0:0", "2024-7-1 1:0:0", 2024, 7, 1, 1, 45474},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_utc(false);
        const double d = create(c.localY, c.localMo, c.localD, c.localH);
        EXPECT_EQ(fields_of(d), c.local);
        EXPECT_EQ(call(F_date_date_of, {num(d)}).as_real(), c.utcDay);
        use_utc(true);
        EXPECT_EQ(fields_of(d), c.utc);
        EXPECT_EQ(create(c.utcY, c.utcMo, c.utcD, c.utcH), d);
    }
}

TEST_F(DateBuiltins, CompositionNormalisesFields) {
    use_utc(true);
    EXPECT_EQ(create(2023, 13, 1), create(2024, 1, 1));
    EXPECT_EQ(create(2023, 4, 31), create(2023, 5, 1));
    EXPECT_EQ(create(2024, 3, 0, 25), create(2024, 3, 1, 1));
}

TEST_F(DateBuiltins, YearPositions) {
    use_utc(true);
    struct Case {
        const char* name;
        TRoutine fn;
        double date;
        double want;
    };
    const Case cases[] = {
        {"1 January is day 1", F_date_get_day_of_year, create(2023, 1, 1), 1},
        {"31 December of a leap year", F_date_get_day_of_year, create(2024, 12, 31, 23), 366},
        {"hour of year", F_date_get_hour_of_year, create(2024, 1, 1, 5), 5},
        {"minute of year", F_date_get_minute_of_year, create(2024, 1, 2, 0, 3), 1443},
        {"second of year after February", F_date_get_second_of_year, create(2024, 3, 1), 60.0 * 86400},
        {"6 January is week 0", F_date_get_week, create(2024, 1, 6), 0},
        {"7 January is week 1", F_date_get_week, create(2024, 1, 7), 1},
        {"weekday of 1 January 2024", F_date_get_weekday, create(2024, 1, 1), 1},
        {"February of a leap year", F_date_days_in_month, create(2024, 2, 10), 29},
        {"February of 1900 rule year 2100", F_date_days_in_month, create(2100, 2, 10), 28},
        {"2000 is a leap year", F_date_leap_year, create(2000, 7, 1), 1},
        {"days in 2023", F_date_days_in_year, create(2023, 7, 1), 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.fn, {num(c.date)}).as_real(), c.want);
    }
}

TEST_F(DateBuiltins, IncrementsWorkOnUtcFields) {
    use_utc(true);
    struct Case {
        const char* name;
        TRoutine fn;
        double from;
        int n;
        double want;
    };
    const Case cases[] = {
        {"31 January plus a month", F_date_inc_month, create(2021, 1, 31), 1, create(2021, 3, 3)},
        {"31 March minus a month", F_date_inc_month, create(2021, 3, 31), -1, create(2021, 3, 3)},
        {"31 January plus a month, leap", F_date_inc_month, create(2024, 1, 31), 1, create(2024, 3, 2)},
        {"29 February plus a year", F_date_inc_year, create(2024, 2, 29), 1, create(2025, 3, 1)},
        {"across the year end", F_date_inc_day, create(2023, 12, 31, 23), 1, create(2024, 1, 1, 23)},
        {"hours across a month end", F_date_inc_hour, create(2024, 4, 30, 20), 5, create(2024, 5, 1, 1)},
        {"weeks backwards over a year end", F_date_inc_week, create(2024, 1, 3), -1, create(2023, 12, 27)},
        {"seconds", F_date_inc_second, create(2024, 12, 31, 23, 59, 59), 1, create(2025, 1, 1)},
        {"minutes", F_date_inc_minute, create(2024, 2, 28, 23, 30), 60, create(2024, 2, 29, 0, 30)},
        {"before 1970", F_date_inc_year, create(1970, 6, 1), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.fn, {num(c.from), num(c.n)}).as_real(), c.want);
    }

    // In local mode a day is still 86,400 seconds across the spring change.
    use_utc(false);
    const double noon = create(2024, 3, 9, 12);
    const double next = call(F_date_inc_day, {num(noon), num(1)}).as_real();
    EXPECT_NEAR(next - noon, 1.0, 1e-9);
    EXPECT_EQ(call(F_date_get_hour, {num(next)}).as_real(), 13.0);
}

// Amounts that push a field past what it can hold do not compose: the
// increments give -1 and creation raises its error.
TEST_F(DateBuiltins, ExtremeAmountsDoNotCompose) {
    use_utc(true);
    const double noon = 25569.5;
    struct Case {
        const char* name;
        TRoutine fn;
        double n;
    };
    const Case cases[] = {
        {"years up", F_date_inc_year, 2147483647},      {"years down", F_date_inc_year, -2147483648.0},
        {"months up", F_date_inc_month, 2147483647},    {"weeks up", F_date_inc_week, 2147483647},
        {"weeks down", F_date_inc_week, -2147483648.0}, {"days up", F_date_inc_day, 2147483647},
        {"hours up", F_date_inc_hour, 2147483647},      {"minutes up", F_date_inc_minute, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(call(c.fn, {num(noon), num(c.n)}).as_real(), -1.0);
    }
    const char* const refused = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";
    EXPECT_EQ(error_of(F_date_create_datetime, {num(2000), num(-2147483648.0), num(1), num(0), num(0), num(0)}),
              refused);
    EXPECT_EQ(error_of(F_date_create_datetime, {num(2147483647), num(1), num(1), num(0), num(0), num(0)}), refused);
    EXPECT_EQ(error_of(F_date_create_datetime, {num(-2147483648.0), num(1), num(1), num(0), num(0), num(0)}),
              refused);
}

TEST_F(DateBuiltins, Validity) {
    struct Case {
        int y, mo, d, h, mi, s;
        double want;
    };
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, 1},  {2023, 2, 29, 0, 0, 0, 0},  {1969, 12, 31, 23, 59, 59, 0},
        {2000, 1, 1, 24, 0, 0, 0},  {2000, 13, 1, 0, 0, 0, 0},  {2000, 4, 31, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 1},   {2000, 1, 1, 0, 60, 0, 0},  {2000, 1, 1, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        EXPECT_EQ(call(F_date_valid_datetime, {num(c.y), num(c.mo), num(c.d), num(c.h), num(c.mi), num(c.s)}).as_real(),
                  c.want);
    }
}

TEST_F(DateBuiltins, SpansAndComparisons) {
    struct Case {
        const char* name;
        TRoutine fn;
        double a, b;
        double want;
    };
    const double d = 45000.05;
    const Case cases[] = {
        {"month span of a year", F_date_month_span, 0, 365.25, 12},
        {"year span reversed", F_date_year_span, 365.25, 0, 1},
        {"hour span never negative", F_date_hour_span, 2, 1.5, 12},
        {"second span", F_date_second_span, 1, 1 + 1.0 / 86400, 1},
        {"same day", F_date_compare_date, d, d + 0.9, 0},
        {"next day", F_date_compare_date, d, d + 1, -1},
        {"later day", F_date_compare_date, d + 1, d, 1},
        {"datetime equal", F_date_compare_datetime, d, d, 0},
        {"datetime later", F_date_compare_datetime, d + 0.1, d, 1},
        {"time of day only", F_date_compare_time, d + 3, d, 0},
        {"earlier time", F_date_compare_time, 10.25, 3.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(call(c.fn, {num(c.a), num(c.b)}).as_real(), c.want, 1e-9);
    }
    EXPECT_DOUBLE_EQ(call(F_date_time_of, {num(-2.25)}).as_real(), -0.25);
    EXPECT_EQ(call(F_date_date_of, {num(-2.75)}).as_real(), -2.0);
}

TEST_F(DateBuiltins, ZoneSettingAndToday) {
    EXPECT_EQ(call(F_date_get_timezone).as_real(), 0.0);
    call(F_date_set_timezone, {num(2)});
    EXPECT_EQ(call(F_date_get_timezone).as_real(), 1.0);
    const double now = call(F_date_current_datetime).as_real();
    EXPECT_EQ(call(F_date_is_today, {num(now)}).as_real(), 1.0);
    EXPECT_EQ(call(F_date_is_today, {num(now - 1)}).as_real(), 0.0);
    EXPECT_FALSE(call(F_date_datetime_string, {num(now)}).as_string().empty());
}

}  // namespace
