#include "app/core/dates/date_support.h"

#include "engine/Files/Code/Code_Gate.h"

namespace date_support {

Parts parts_of(const Value& date) {
    return {number(vsl::date_get_year(date)),   number(vsl::date_get_month(date)),
            number(vsl::date_get_day(date)),    number(vsl::date_get_hour(date)),
            number(vsl::date_get_minute(date)), number(vsl::date_get_second(date))};
}

Value new_struct() {
    Value out;
    NewStructValue(out.out());
    return out;
}

double member_real(const Value& target, std::string_view name) {
    return number(vsl::variable_struct_get(target, name));
}

void set_member(const Value& target, std::string_view name, const vsl::Arg& value) {
    vsl::variable_struct_set(target, name, value);
}

std::string copy(std::string_view s, double position, double count) {
    return text(vsl::string_copy(s, position, count));
}

double length(std::string_view s) { return number(vsl::string_length(s)); }

std::string lower(std::string_view s) { return text(vsl::string_lower(s)); }

}  // namespace date_support
