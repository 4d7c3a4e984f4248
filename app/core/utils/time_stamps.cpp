// Unix time stamps from and to the engine's date-time values, and the local
// offset from UTC. The epoch is always built with the zone set to UTC, and
// the caller's zone setting is back before any argument is used.
#include <cmath>
#include <string>

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

namespace {

constexpr double SECONDS_PER_DAY = 86400;

// Sets UTC for the lifetime of the guard and puts the saved setting back,
// also when a date built-in raises.
class UtcZone {
public:
    UtcZone() : m_saved(vsl::date_get_timezone()) { vsl::date_set_timezone(1); }
    ~UtcZone() { vsl::date_set_timezone(m_saved); }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    Value m_saved;
};

// 1970-01-02 00:00 UTC: the calendar built-ins would read a value right at
// the epoch as a count of days since 1899, so the epoch is one day later.
Value second_of_january_1970() {
    UtcZone utc;
    return vsl::date_create_datetime(1970, 1, 2, 0, 0, 0);
}

Value date_or_now(int argc, RValue** args) {
    const RValue& date = app::arg(argc, args, 0);
    return app::is_undefined(date) ? vsl::date_current_datetime() : Value::copy_of(date);
}

}  // namespace

// Whole seconds since 1970-01-01 00:00:00 UTC.
VSL_SCRIPT(unix_timestamp) {
    const Value date = date_or_now(argc, args);
    double epoch = 0;
    {
        UtcZone utc;
        epoch = std::floor(vsl::date_create_datetime(1970, 1, 1, 0, 0, 0).to_real());
    }
    return app::give(result, std::floor(vsl::date_second_span(epoch, date).to_real()));
}

// The same count, not floored: the half seconds of engine-made values cancel.
VSL_SCRIPT(unix_timestamp2) {
    const Value date = date_or_now(argc, args);
    const Value epoch = second_of_january_1970();
    return app::give(result, vsl::date_second_span(epoch, date).to_real() + SECONDS_PER_DAY);
}

VSL_SCRIPT(date_from_timestamp) {
    const Value epoch = second_of_january_1970();
    const Value later = vsl::date_inc_second(epoch, app::arg_value(argc, args, 0));
    return app::give(result, vsl::date_inc_day(later, -1));
}

// Local wall-clock time minus UTC of the same moment, in hours to two places.
VSL_SCRIPT(src_get_timezone) {
    const Value saved = vsl::date_get_timezone();
    const Value now = vsl::date_current_datetime();
    struct Clock {
        double hour, minute, day;
    };
    auto read = [&](int zone) {
        vsl::date_set_timezone(zone);
        return Clock{vsl::date_get_hour(now).to_real(), vsl::date_get_minute(now).to_real(),
                     vsl::date_get_day(now).to_real()};
    };
    const Clock utc = read(1);
    const Clock local = read(0);
    vsl::date_set_timezone(saved);

    const double localTime = local.hour + local.minute / 60;
    const double utcTime = utc.hour + utc.minute / 60;
    // The dates differ by one day at most, whatever the month lengths.
    double dayShift = 0;
    if (local.day != utc.day) dayShift = localTime < utcTime ? 1 : -1;
    const double offset = localTime - utcTime + 24 * dayShift;
    return app::give(result, std::round(offset * 100) / 100);
}

// "+HH:MM": a fixed six-character layout the date formatter relies on.
VSL_SCRIPT(src_get_timezone_str) {
    const double tz = vsl::run_script(vsl_Script_src_get_timezone).to_real();
    std::string hours(vsl::string(std::fabs(std::trunc(tz))).as_string());
    if (std::fabs(tz) - 10 < -0.00001) hours.insert(0, "0");
    const char* sign = tz < 0 ? "-" : "+";
    const Value minuteText = vsl::string(std::fabs(std::fmod(tz, 1.0) * 60));
    std::string minutes(vsl::string_copy(minuteText, 1, 2).as_string());
    if (minutes.size() == 1) minutes.insert(0, "0");
    return app::give(result, sign + hours + ":" + minutes);
}
