#pragma once
// Date tests run under a time zone they set themselves (POSIX TZ texts, so
// no zone database is needed) and put the zone and the date setting back.

#include "app/core/dates/dates.h"

#include "app/core/hashing/script_fixture.h"
#include "engine/vsl/vsl_date.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class DateTest : public AppScriptTest {
protected:
    void SetUp() override {
        AppScriptTest::SetUp();
        if (const char* tz = std::getenv("TZ")) m_savedZone = tz;
        use_zone("UTC0");
    }
    void TearDown() override {
        vsl::date_set_timezone(0);
        if (m_savedZone) setenv("TZ", m_savedZone->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        AppScriptTest::TearDown();
    }
    static void use_zone(const char* posixZone) {
        setenv("TZ", posixZone, 1);
        tzset();
    }
    // Made in the date setting in force (local unless a test switched it).
    static Value date(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
        return vsl::date_create_datetime(y, mo, d, h, mi, s);
    }
    static std::string text(const Value& v) {
        if (v.is_string()) return std::string(v.as_string());
        if (v.is_undefined()) return "<undefined>";
        return std::string(vsl::string(v).as_string());
    }

private:
    std::optional<std::string> m_savedZone;
};
