// What one date token stands for at a date-time, and English ordinals.
// Under the previous-day flag the calendar parts are those of the day
// before; the hour, minute, second, offset and timestamp are the date's own.

#include "app/core/dates/dates.h"

#include "app/core/script_values.h"
#include "app/core/dates/date_support.h"
#include "app/core/dates/date_tokens.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <cstdint>
#include <string>


namespace {

std::string ordinal(const Value& n) {
    const std::string t = std::string(vsl::string(n).as_string());
    const double whole = vsl::real(std::string_view(t)).to_real();
    if (std::trunc(whole / 10) == 1) return t + "th";
    const int64_t rest = n.to_int64() % 10;
    return t + (rest == 1 ? "st" : rest == 2 ? "nd" : rest == 3 ? "rd" : "th");
}

// One digit gets a leading zero; anything else stays the value itself.
Value two_digits(double value) {
    const Value v = Value::real(value);
    const std::string t = std::string(vsl::string(v).as_string());
    return date_support::length(t) == 1 ? Value::string("0" + t) : v;
}

// A name from the record, or the empty text for a part that has no name.
Value name_at(const Value& names, std::string_view key, double index) {
    const Value list = vsl::variable_struct_get(names, key);
    if (!(index >= 0 && index < vsl::array_length(list).to_real())) return Value::string("");
    return vsl::array_get(list, index);
}

struct TokenParts {
    double year, month, day, hour, minute, second;
    Value date;
    bool previousDay;
    double weekday() const {
        const double w = vsl::date_get_weekday(date).to_real();
        if (!previousDay) return w;
        return w == 0 ? 6 : w - 1;
    }
};

TokenParts read_parts(const Value& date, bool previousDay) {
    const date_support::Parts p = date_support::parts_of(date);
    TokenParts t{p.year, p.month, p.day, p.hour, p.minute, p.second, date, previousDay};
    if (previousDay) {
        t.day -= 1;
        if (t.day == 0) {
            t.month -= 1;
            const double earlierYear = t.month == 0 ? t.year - 1 : t.year;
            t.day = date_tokens::month_length(earlierYear, t.month == 0 ? 12 : t.month);
        }
        if (t.month == 0) {
            t.month = 12;
            t.year -= 1;
        }
    }
    return t;
}

double twelve_hour(double hour) { return hour == 0 ? 12 : hour > 12 ? hour - 12 : hour; }

Value token_value(std::string_view token, const TokenParts& p, const Value& names) {
    const auto real = [](double d) { return Value::real(d); };
    const auto first = [](const Value& name, double count) {
        return Value::string(date_support::copy(std::string(app::text_of(name.raw())), 1, count));
    };
    if (token == "M") return real(p.month);
    if (token == "Mo") return Value::string(ordinal(real(p.month)));
    if (token == "MM") return two_digits(p.month);
    if (token == "MMM") return first(name_at(names, "months", p.month - 1), 3);
    if (token == "MMMM") return name_at(names, "months", p.month - 1);
    if (token == "D") return real(p.day);
    if (token == "Do") return Value::string(ordinal(real(p.day)));
    if (token == "DD") return two_digits(p.day);
    if (token == "d") return real(p.weekday());
    if (token == "do") return Value::string(ordinal(real(p.weekday())));
    if (token == "dd") return first(name_at(names, "days", p.weekday()), 2);
    if (token == "ddd") return first(name_at(names, "days", p.weekday()), 3);
    if (token == "dddd") return name_at(names, "days", p.weekday());
    if (token == "YY")
        return Value::string(date_support::copy(std::string(vsl::string(real(p.year)).as_string()), 3, 2));
    if (token == "YYYY") return real(p.year);
    if (token == "A") return Value::string(p.hour < 12 ? "AM" : "PM");
    if (token == "a") return Value::string(p.hour < 12 ? "am" : "pm");
    if (token == "H") return real(p.hour);
    if (token == "HH") return two_digits(p.hour);
    if (token == "h") return real(twelve_hour(p.hour));
    if (token == "hh") return two_digits(twelve_hour(p.hour));
    if (token == "k") return real(p.hour == 0 ? 24 : p.hour);
    if (token == "kk") return two_digits(p.hour == 0 ? 24 : p.hour);
    if (token == "m") return real(p.minute);
    if (token == "mm") return two_digits(p.minute);
    if (token == "s") return real(p.second);
    if (token == "ss") return two_digits(p.second);
    if (token == "Z") return vsl::run_script(vsl_Script_src_get_timezone_str);
    if (token == "ZZ") {
        const std::string zone = std::string(app::text_of(vsl::run_script(vsl_Script_src_get_timezone_str).raw()));
        return Value::string(date_support::copy(zone, 1, 3) + date_support::copy(zone, 5, 2));
    }
    // The span of two values that both sit half a second into their second
    // is a whole number give or take the rounding of days held in a double,
    // which far dates push past any fixed margin: round to the nearest.
    if (token == "X") return real(std::round(vsl::run_script(vsl_Script_unix_timestamp2, p.date).to_real()));
    return Value{};
}

}  // namespace

VSL_SCRIPT(src_format_ordinal) {
    return app::give(result, Value::string(ordinal(app::arg_value(argc, args, 0))));
}

VSL_SCRIPT(src_date_replace_token) {
    const Value names = vsl::run_script(vsl_Script_src_date_format_init);
    const Value token = app::arg_value(argc, args, 0);
    if (!token.is_string()) return result;
    const Value date = app::arg_value(argc, args, 1);
    const bool previousDay = app::arg_value(argc, args, 2).to_bool();
    return app::give(result, token_value(app::text_of(token.raw()), read_parts(date, previousDay), names));
}
