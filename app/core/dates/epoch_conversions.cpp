// Seconds since 2020 on the wall clock, and the Unix time of an ISO 8601
// stamp read by fixed character positions.

#include "app/core/dates/dates.h"

#include "app/core/dates/date_support.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>

namespace dates {

double seconds_since_2020(double year, double month, double day, double hour, double minute, double second) {
    static constexpr double DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const double y = year - 2020;
    double s = y * 31536000;
    if (y >= 1) s += (std::floor((y - 1) / 4) + 1) * 86400;
    s += (day - 1) * 86400;
    const int m = static_cast<int>(month);
    if (m >= 1 && m <= 12) s += DAYS_BEFORE_MONTH[m - 1] * 86400;
    if (month > 2 && std::fmod(y, 4) == 0) s += 86400;
    return s + hour * 3600 + minute * 60 + second;
}

}  // namespace dates

VSL_SCRIPT(scr_time_since_2020) {
    const date_support::Parts now = date_support::parts_of(vsl::date_current_datetime());
    return app::give(
        result, Value::real(dates::seconds_since_2020(now.year, now.month, now.day, now.hour, now.minute, now.second)));
}

VSL_SCRIPT(iso8601_to_unix) {
    const std::string stamp = std::string(vsl::string(app::arg_value(argc, args, 0)).as_string());
    const auto field = [&stamp](double position, double count) {
        return vsl::real(std::string_view(date_support::copy(stamp, position, count)));
    };
    const Value date = vsl::date_create_datetime(field(1, 4), field(6, 2), field(9, 2), field(12, 2), field(15, 2),
                                                 field(18, 2));
    return app::give(result, vsl::run_script(vsl_Script_unix_timestamp, date));
}
