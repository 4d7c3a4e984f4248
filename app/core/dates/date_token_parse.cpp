// Reading one date token back out of a text into the parse record. Readers
// are strict about digits, limits and the character that must follow the
// value; names match without regard to case. The offset tokens record the
// local offset minus the text's offset, for the caller to move the time by.
//
// [SECTION] Follow test and digits
// [SECTION] Digit readers
// [SECTION] Offsets
// [SECTION] Token reader

#include "app/core/dates/dates.h"

#include "app/core/script_values.h"
#include "app/core/dates/date_support.h"
#include "app/core/dates/date_tokens.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

#include <cctype>
#include <optional>
#include <string>

using date_support::copy;
using date_support::lower;
using date_support::set_member;
static Value arg(int argc, RValue** args, int i) { return app::arg_value(argc, args, i); }
using app::give;

namespace {

// [SECTION] Follow test and digits
// Passes when the character at the position is the follow character, or
// when the follow character is "{" (another token comes at once).
bool follow_ok(std::string_view input, double position, std::string_view follow) {
    if (follow == "{") return true;
    return std::string(vsl::string_char_at(input, position).as_string()) == follow;
}

std::optional<double> digits_value(std::string_view candidate) {
    if (candidate.empty() || std::string(vsl::string_digits(candidate).as_string()) != candidate) return std::nullopt;
    return vsl::real(candidate).to_real();
}

std::string input_text(const Value& v) {
    return v.is_string() ? std::string(v.as_string()) : std::string(vsl::string(v).as_string());
}

// [SECTION] Digit readers
Value reverse_2(const Value& record, std::string_view input, std::string_view key, double limit,
                std::string_view follow) {
    if (!follow_ok(input, 3, follow)) return record;
    const std::optional<double> v = digits_value(copy(input, 1, 2));
    if (!v || *v > limit) return Value{};
    set_member(record, "length", 2);
    set_member(record, key, *v);
    return record;
}

Value reverse_1or2(const Value& record, std::string_view input, std::string_view key, double limit,
                   std::string_view follow) {
    if (follow_ok(input, 3, follow)) {
        const std::optional<double> v = digits_value(copy(input, 1, 2));
        if (v && *v <= limit) {
            set_member(record, "length", 2);
            set_member(record, key, *v);
            return record;
        }
    }
    if (!follow_ok(input, 2, follow)) return record;
    const std::optional<double> v = digits_value(copy(input, 1, 1));
    if (!v) return Value{};
    set_member(record, key, *v);
    set_member(record, "length", 1);
    return record;
}

// [SECTION] Offsets
// True when the text begins with a number the text-to-number conversion
// reads, so a letter in place of an offset is a mismatch and not an error.
bool starts_with_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i < s.size() && s[i] == '.') ++i;
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

std::optional<double> offset_hours(std::string_view input, std::string_view token) {
    double minutesAt;
    if (token == "Z") {
        minutesAt = 5;
    } else if (token == "ZZ") {
        minutesAt = 4;
    } else {
        vsl::run_script(vsl_Script_log, "Incorrect Token TimeZone");
        return std::nullopt;
    }
    const std::string hoursText = copy(input, 1, 3), minutesText = copy(input, minutesAt, 2);
    if (!starts_with_number(hoursText) || !starts_with_number(minutesText)) return std::nullopt;
    const double hours = vsl::real(std::string_view(hoursText)).to_real();
    const double minutes = vsl::real(std::string_view(minutesText)).to_real();
    const double sign = hours > 0 ? 1 : hours < 0 ? -1 : 0;
    return hours + sign * minutes / 60;
}

Value read_offset(const Value& record, std::string_view input, std::string_view follow, bool colon) {
    if (!follow_ok(input, colon ? 7 : 6, follow)) return Value{};
    const std::string_view token = colon ? "Z" : "ZZ";
    const std::optional<double> written = offset_hours(input, token);
    std::string local = std::string(app::text_of(vsl::run_script(vsl_Script_src_get_timezone_str).raw()));
    if (!colon) local = copy(local, 1, 3) + copy(local, 5, 2);
    const std::optional<double> here = offset_hours(local, token);
    if (!written || !here) return Value{};
    set_member(record, "diffTM", *here - *written);
    set_member(record, "length", colon ? 6 : 5);
    return record;
}

// [SECTION] Token reader
Value new_record() {
    Value record = date_support::new_struct();
    set_member(record, "year", vsl::date_get_year(vsl::date_current_datetime()));
    set_member(record, "month", 1);
    set_member(record, "day", 1);
    set_member(record, "hour", 0);
    set_member(record, "minute", 0);
    set_member(record, "second", 0);
    set_member(record, "diffTM", 0);
    set_member(record, "length", 0);
    set_member(record, "am/pm", "24hs");
    return record;
}

double name_count(const Value& names, std::string_view key) {
    return vsl::array_length(vsl::variable_struct_get(names, key)).to_real();
}
std::string name_at(const Value& names, std::string_view key, double i) {
    return std::string(app::text_of(vsl::array_get(vsl::variable_struct_get(names, key), i).raw()));
}

Value read_month_name(const Value& record, std::string_view input, std::string_view follow, const Value& names,
                      bool full) {
    if (!full) {
        if (!follow_ok(input, 4, follow)) return Value{};
        const std::string candidate = lower(copy(input, 1, 3));
        for (double i = 0; i < name_count(names, "months"); ++i)
            if (lower(copy(name_at(names, "months", i), 1, 3)) == candidate) {
                set_member(record, "month", i + 1);
                set_member(record, "length", 3);
                break;
            }
        return record;
    }
    for (double i = 0; i < name_count(names, "months"); ++i) {
        const std::string name = name_at(names, "months", i);
        const double n = date_support::length(name);
        if (!follow_ok(input, n + 1, follow)) continue;
        if (lower(copy(input, 1, n)) == lower(name)) {
            set_member(record, "month", i + 1);
            set_member(record, "length", n);
            return record;
        }
    }
    return Value{};
}

Value read_day_name(const Value& record, std::string_view input, const Value& names) {
    for (double i = 0; i < name_count(names, "days"); ++i) {
        const std::string name = name_at(names, "days", i);
        const double n = date_support::length(name);
        if (lower(copy(input, 1, n)) == lower(name)) {
            set_member(record, "length", n);
            return record;
        }
    }
    return Value{};
}

Value read_year(const Value& record, std::string_view input, std::string_view follow, bool four) {
    if (!follow_ok(input, four ? 5 : 3, follow)) return Value{};
    const std::optional<double> v = digits_value(copy(input, 1, four ? 4 : 2));
    if (!v || (four && *v < 1970)) return Value{};
    set_member(record, "length", four ? 4 : 2);
    set_member(record, "year", four ? *v : *v < 70 ? 2000 + *v : 1900 + *v);
    return record;
}

Value read_marker(const Value& record, std::string_view input, std::string_view follow, bool lowerCase) {
    if (!follow_ok(input, 3, follow)) return Value{};
    const std::string marker = copy(input, 1, 2);
    set_member(record, "am/pm", Value::string(lowerCase ? lower(marker) : marker));
    return record;
}

// Midnight on the 1-to-24 clock.
Value hour_24_rule(Value read) {
    if (read.is_object() && date_support::member_real(read, "hour") == 0) set_member(read, "hour", 24);
    return read;
}

Value read_timestamp(const Value& record, std::string_view input, std::string_view follow) {
    double n = date_support::length(input);
    std::string digits;
    for (; n > 0; --n) {
        const std::string candidate = copy(input, 1, n);
        if (follow_ok(input, n + 1, follow) && digits_value(candidate)) {
            digits = candidate;
            break;
        }
    }
    if (digits.empty()) return Value{};
    set_member(record, "length", n);
    const Value date = vsl::run_script(vsl_Script_date_from_timestamp, vsl::real(std::string_view(digits)));
    const date_support::Parts p = date_support::parts_of(date);
    set_member(record, "year", p.year);
    set_member(record, "month", p.month);
    set_member(record, "day", p.day);
    set_member(record, "hour", p.hour);
    set_member(record, "minute", p.minute);
    set_member(record, "second", p.second);
    return record;
}

Value read_token(std::string_view token, const Value& record, std::string_view input, std::string_view follow,
                 const Value& names) {
    const auto skip = [&record](double length) {
        set_member(record, "length", length);
        return record;
    };
    if (token == "M" || token == "Mo") return reverse_1or2(record, input, "month", 12, follow);
    if (token == "MM") return reverse_2(record, input, "month", 12, follow);
    if (token == "MMM") return read_month_name(record, input, follow, names, false);
    if (token == "MMMM") return read_month_name(record, input, follow, names, true);
    if (token == "D" || token == "Do") return reverse_1or2(record, input, "day", 31, follow);
    if (token == "DD") return reverse_2(record, input, "day", 31, follow);
    if (token == "d") return skip(1);
    if (token == "do") return skip(3);
    if (token == "dd") return skip(2);
    if (token == "ddd") return skip(3);
    if (token == "dddd") return read_day_name(record, input, names);
    if (token == "YY") return read_year(record, input, follow, false);
    if (token == "YYYY") return read_year(record, input, follow, true);
    if (token == "A") return read_marker(record, input, follow, true);
    if (token == "a") return read_marker(record, input, follow, false);
    if (token == "H") return reverse_1or2(record, input, "hour", 23, follow);
    if (token == "HH") return reverse_2(record, input, "hour", 23, follow);
    if (token == "h") return reverse_1or2(record, input, "hour", 12, follow);
    if (token == "hh") return reverse_2(record, input, "hour", 12, follow);
    if (token == "k") return hour_24_rule(reverse_1or2(record, input, "hour", 23, follow));
    if (token == "kk") return hour_24_rule(reverse_2(record, input, "hour", 12, follow));
    if (token == "m") return reverse_1or2(record, input, "minute", 59, follow);
    if (token == "mm") return reverse_2(record, input, "minute", 59, follow);
    if (token == "s") return reverse_1or2(record, input, "second", 59, follow);
    if (token == "ss") return reverse_2(record, input, "second", 59, follow);
    if (token == "Z") return read_offset(record, input, follow, true);
    if (token == "ZZ") return read_offset(record, input, follow, false);
    if (token == "X") return read_timestamp(record, input, follow);
    return record;
}

}  // namespace

VSL_SCRIPT(src_date_reverse_token_2) {
    const Value record = arg(argc, args, 0);
    return give(result, reverse_2(record, input_text(arg(argc, args, 1)), std::string(app::text_of(arg(argc, args, 2).raw())),
                                  arg(argc, args, 3).to_real(), input_text(arg(argc, args, 4))));
}

VSL_SCRIPT(src_date_reverse_token_1or2) {
    const Value record = arg(argc, args, 0);
    return give(result,
                reverse_1or2(record, input_text(arg(argc, args, 1)), std::string(app::text_of(arg(argc, args, 2).raw())),
                             arg(argc, args, 3).to_real(), input_text(arg(argc, args, 4))));
}

VSL_SCRIPT(src_date_timezone_to_number) {
    const std::optional<double> hours =
        offset_hours(input_text(arg(argc, args, 0)), std::string(app::text_of(arg(argc, args, 1).raw())));
    return hours ? give(result, Value::real(*hours)) : result;
}

VSL_SCRIPT(src_date_reverse_token) {
    const Value names = vsl::run_script(vsl_Script_src_date_format_init);
    const Value token = arg(argc, args, 0);
    Value record = arg(argc, args, 3);
    if (!record.is_object() || vsl::variable_struct_names_count(record).to_real() == 0) record = new_record();
    set_member(record, "length", 0);
    if (!token.is_string()) return give(result, std::move(record));
    return give(result, read_token(app::text_of(token.raw()), record, input_text(arg(argc, args, 1)),
                                   input_text(arg(argc, args, 2)), names));
}
