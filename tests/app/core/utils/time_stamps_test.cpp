// Unix time stamps and the local offset, under fixed zones and a fixed clock.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/app_test.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_vars.h"

namespace {

double g_now = 0;  // the clock's date-time while a test fixes it

void fixed_now(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(g_now); }

// The engine's value for a whole UTC second: it carries half a second.
double date_of(double unixSeconds) { return (unixSeconds + 0.5) / 86400 + 25569; }

class TimeStampsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const char* tz = std::getenv("TZ");
        m_hadZone = tz != nullptr;
        if (m_hadZone) m_savedZone = tz;
        vsl::date_set_timezone(0);  // local time, as at start-up
    }
    void TearDown() override {
        vsl::date_set_timezone(0);
        if (m_hadZone)
            ::setenv("TZ", m_savedZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        AppTest::TearDown();
    }
    // A POSIX zone rule, so no zone database is needed: "XST-2" is UTC+2.
    static void use_zone(const char* rule) {
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    static void fix_clock(double unixSeconds) {
        g_now = date_of(unixSeconds);
        ReplaceBuiltinHandler("date_current_datetime", fixed_now);
    }

private:
    bool m_hadZone = false;
    std::string m_savedZone;
};

TEST_F(TimeStampsTest, CurrentMomentByDefault) {
    use_zone("XST-2");
    fix_clock(1700000000);
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp).as_real(), 1700000000);
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, Value()).as_real(), 1700000000);
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, vsl::date_current_datetime()).as_real(), 1700000000);
    EXPECT_NEAR(vsl::run_script(vsl_Script_unix_timestamp2).as_real(), 1700000000, 1e-3);
}

TEST_F(TimeStampsTest, StampsOfGivenDates) {
    use_zone("XST-2");
    // 2024-03-01 00:30 local at UTC+2 is 2024-02-29 22:30 UTC.
    const Value local = vsl::date_create_datetime(2024, 3, 1, 0, 30, 0);
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, local).as_real(), 1709245800);
    vsl::date_set_timezone(1);
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, local).as_real(), 1709245800);
    vsl::date_set_timezone(0);
    // Before 1970 the span is still a distance.
    EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, 25568.0).as_real(), 86400);

    struct Case {
        double seconds;
    };
    const Case cases[] = {{86400}, {86401}, {1000000000}, {1700000000.0}, {2147483647.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const double d = date_of(c.seconds);
        EXPECT_EQ(std::round(vsl::run_script(vsl_Script_unix_timestamp2, d).as_real()),
                  vsl::run_script(vsl_Script_unix_timestamp, d).as_real());
    }
}

TEST_F(TimeStampsTest, TimestampToDateAndBack) {
    use_zone("XST5");
    EXPECT_DOUBLE_EQ(vsl::run_script(vsl_Script_date_from_timestamp, 0.0).as_real(), date_of(0));
    const double cases[] = {0, 1, 59, 86399, 86400, 951782400, 1709245800, 2147483647};
    for (double t : cases) {
        SCOPED_TRACE(t);
        const Value d = vsl::run_script(vsl_Script_date_from_timestamp, t);
        EXPECT_EQ(vsl::run_script(vsl_Script_unix_timestamp, d).as_real(), t);
    }
}

TEST_F(TimeStampsTest, ZoneSettingIsPutBack) {
    use_zone("XST-2");
    fix_clock(1700000000);
    for (int zone : {0, 1}) {
        SCOPED_TRACE(zone);
        vsl::date_set_timezone(zone);
        vsl::run_script(vsl_Script_unix_timestamp);
        EXPECT_EQ(vsl::date_get_timezone().as_real(), zone);
        vsl::run_script(vsl_Script_unix_timestamp2, 45000.0);
        EXPECT_EQ(vsl::date_get_timezone().as_real(), zone);
        vsl::run_script(vsl_Script_date_from_timestamp, 10.0);
        EXPECT_EQ(vsl::date_get_timezone().as_real(), zone);
        vsl::run_script(vsl_Script_src_get_timezone_str);
        EXPECT_EQ(vsl::date_get_timezone().as_real(), zone);
    }
}

TEST_F(TimeStampsTest, OffsetAndZoneText) {
    struct Case {
        const char* rule;
        double utcNow;
        double offset;
        const char* text;
    };
    const Case cases[] = {
        {"XST-2", 1709245800, 2, "+02:00"},  // 1 March 00:30 local, UTC still 29 February
        {"XST5", 1711936800, -5, "-05:00"},  // 31 March 21:00 local, UTC already 1 April
        {"UTC0", 1700000000, 0, "+00:00"},        {"XST3:30", 1700000000, -3.5, "-03:30"},
        {"XST-5:45", 1700000000, 5.75, "+05:45"}, {"XST-12:45", 1700000000, 12.75, "+12:45"},
        {"XST-10", 1700000000, 10, "+10:00"},     {"XST10", 1700000000, -10, "-10:00"},
        {"XST0:30", 1700000000, -0.5, "-00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        use_zone(c.rule);
        fix_clock(c.utcNow);
        EXPECT_EQ(vsl::run_script(vsl_Script_src_get_timezone).as_real(), c.offset);
        EXPECT_EQ(vsl::run_script(vsl_Script_src_get_timezone_str).as_string(), c.text);
    }
}

}  // namespace
