// Whole templates: writing a date-time through a template, and reading one
// back out of a text laid out by a template. Literal text is matched by
// position only, so it must be as long in the text as in the template.

#include "app/core/dates/dates.h"

#include "app/core/script_values.h"
#include "app/core/dates/date_support.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <string>

using date_support::copy;
static Value arg(int argc, RValue** args, int i) { return app::arg_value(argc, args, i); }
using app::give;

namespace {

double pos_after(std::string_view needle, std::string_view haystack, double skip) {
    return vsl::string_pos_ext(needle, haystack, skip).to_real();
}

double pos_of(std::string_view needle, std::string_view haystack) {
    return vsl::string_pos(needle, haystack).to_real();
}

std::string rest_from(std::string_view s, double position) { return copy(s, position, date_support::length(s)); }

// The record's parts as a value, or undefined when the engine cannot make
// one (before 1970).
Value make_date(const Value& record) {
    const auto part = [&record](std::string_view name) { return vsl::variable_struct_get(record, name); };
    try {
        return vsl::date_create_datetime(part("year"), part("month"), part("day"), part("hour"), part("minute"),
                                         part("second"));
    } catch (const ZBVSLException&) {
        return Value{};
    }
}

}  // namespace

VSL_SCRIPT(src_format_date) {
    const Value templateValue = arg(argc, args, 0);
    const Value date = arg(argc, args, 1);
    const Value previousDay = app::is_missing(argc, args, 2) ? Value::boolean(false) : arg(argc, args, 2);
    std::string t = std::string(vsl::string(templateValue).as_string());
    const double passes = vsl::string_count("{", std::string_view(t)).to_real();
    double p = 0;
    for (double pass = 0; pass < passes; ++pass) {
        const double start = pos_after("{", t, p);
        const double end = pos_after("}", t, p);
        p = start;
        if (start > end) continue;
        const std::string token = copy(t, start + 1, end - start - 1);
        if (token.find('{') != std::string::npos) continue;
        const Value value =
            vsl::run_script(vsl_Script_src_date_replace_token, std::string_view(token), date, previousDay);
        if (value.is_undefined()) return result;
        t = std::string(
            vsl::string_replace(std::string_view(t), std::string_view("{" + token + "}"), value).as_string());
    }
    return give(result, Value::string(t));
}

VSL_SCRIPT(src_extract_date) {
    std::string t = std::string(vsl::string(arg(argc, args, 0)).as_string());
    std::string s = std::string(vsl::string(arg(argc, args, 1)).as_string());
    const double passes = vsl::string_count("{", std::string_view(t)).to_real();
    if (passes == 0) return result;
    Value record = date_support::new_struct();
    for (double pass = 0; pass < passes; ++pass) {
        const double start = pos_of("{", t), end = pos_of("}", t);
        if (start == 0 || start > end) break;
        const std::string token = copy(t, start + 1, end - start - 1);
        if (token.find('{') != std::string::npos) {
            // A "{" that opens no token is literal text: step past it in both,
            // so template and text stay aligned.
            t = rest_from(t, start + 1);
            s = rest_from(s, start + 1);
            continue;
        }
        const std::string follow = std::string(vsl::string_char_at(std::string_view(t), end + 1).as_string());
        const std::string input = rest_from(s, start);
        record = vsl::run_script(vsl_Script_src_date_reverse_token, std::string_view(token), std::string_view(input),
                                 std::string_view(follow), record);
        if (record.is_undefined()) return result;
        t = rest_from(t, end + 1);
        s = rest_from(s, start + date_support::member_real(record, "length"));
    }
    // Nothing was read: no parts to make a date of.
    if (vsl::variable_struct_names_count(record).to_real() == 0) return result;

    const std::string marker = std::string(app::text_of(vsl::variable_struct_get(record, "am/pm").raw()));
    const double hour = date_support::member_real(record, "hour");
    if (marker == "pm" && hour != 12) date_support::set_member(record, "hour", hour + 12);
    if (marker == "am" && date_support::member_real(record, "hour") == 12) date_support::set_member(record, "hour", 0);

    Value date = make_date(record);
    if (date.is_undefined()) return result;
    const double diff = date_support::member_real(record, "diffTM");
    date = vsl::run_script(vsl_Script_src_math_date, date, std::trunc(diff), "hour");
    const double fraction = std::fmod(diff, 1.0);
    if (std::fabs(fraction) > 0.00001) date = vsl::run_script(vsl_Script_src_math_date, date, fraction * 60, "minute");
    return give(result, std::move(date));
}
