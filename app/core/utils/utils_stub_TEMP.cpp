// TEMPORARY least forms of the utility scripts the hashing and date code
// needs, until the utility area lands; delete when merging it.

#include "app/core/utils/utils.h"

#include "app/core/hashing/script_args.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <cstdio>
#include <string>

using script_args::arg;
using script_args::give;
using script_args::real_of;

namespace {

class UtcWhile {
public:
    UtcWhile() : m_zone(real_of(vsl::date_get_timezone())) { vsl::date_set_timezone(1); }
    ~UtcWhile() { vsl::date_set_timezone(m_zone); }

private:
    double m_zone;
};

double date_or_now(int argc, RValue** args) {
    return script_args::is_missing(argc, args, 0) ? real_of(vsl::date_current_datetime()) : real_of(arg(argc, args, 0));
}

}  // namespace

VSL_SCRIPT(scr_dig_to_hex) {
    static constexpr char HEX[] = "0123456789abcdef";
    const auto n = static_cast<int>(real_of(arg(argc, args, 0)));
    return give(result, Value::string(std::string{HEX[(n / 16) & 0xF], HEX[n % 16 & 0xF]}));
}

VSL_SCRIPT(unix_timestamp) {
    const double value = date_or_now(argc, args);
    double epoch;
    {
        UtcWhile utc;
        epoch = std::floor(real_of(vsl::date_create_datetime(1970, 1, 1, 0, 0, 0)));
    }
    return give(result, Value::real(std::floor(std::fabs(value - epoch) * 86400)));
}

VSL_SCRIPT(unix_timestamp2) {
    const double value = date_or_now(argc, args);
    return give(result, Value::real((value - 25569) * 86400));
}

VSL_SCRIPT(date_from_timestamp) {
    const Value count = arg(argc, args, 0);
    const double seconds = count.is_string() ? real_of(vsl::real(count)) : real_of(count);
    UtcWhile utc;
    Value date = vsl::date_create_datetime(1970, 1, 2, 0, 0, 0);
    date = vsl::date_inc_second(date, static_cast<double>(static_cast<int32_t>(static_cast<int64_t>(seconds))));
    return give(result, vsl::date_inc_day(date, -1));
}

VSL_SCRIPT(src_get_timezone) {
    const Value now = vsl::date_current_datetime();
    const double zone = real_of(vsl::date_get_timezone());
    vsl::date_set_timezone(0);
    const double localDay = real_of(vsl::date_get_day(now));
    const double local = real_of(vsl::date_get_hour(now)) + real_of(vsl::date_get_minute(now)) / 60;
    vsl::date_set_timezone(1);
    const double utcDay = real_of(vsl::date_get_day(now));
    const double utc = real_of(vsl::date_get_hour(now)) + real_of(vsl::date_get_minute(now)) / 60;
    vsl::date_set_timezone(zone);
    double offset = local - utc;
    if (localDay != utcDay) offset += (local < utc) ? 24 : -24;
    return give(result, Value::real(std::round(offset * 100) / 100));
}

VSL_SCRIPT(src_get_timezone_str) {
    const double offset = real_of(vsl::run_script(vsl_Script_src_get_timezone));
    const double whole = std::floor(std::fabs(offset));
    const auto minutes = static_cast<int>(std::lround((std::fabs(offset) - whole) * 60));
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(whole), minutes);
    return give(result, Value::string(text));
}

VSL_SCRIPT(log) { return result; }
