#include "app/core/dates/date_support.h"

#include "engine/Files/Code/Code_Gate.h"

namespace date_support {

Parts parts_of(const Value& date) {
    return {vsl::date_get_year(date).to_real(),   vsl::date_get_month(date).to_real(),
            vsl::date_get_day(date).to_real(),    vsl::date_get_hour(date).to_real(),
            vsl::date_get_minute(date).to_real(), vsl::date_get_second(date).to_real()};
}

Value new_struct() {
    Value out;
    NewStructValue(out.out());
    return out;
}

double member_real(const Value& target, std::string_view name) {
    return vsl::variable_struct_get(target, name).to_real();
}

void set_member(const Value& target, std::string_view name, const vsl::Arg& value) {
    vsl::variable_struct_set(target, name, value);
}

std::string copy(std::string_view s, double position, double count) {
    return std::string(vsl::string_copy(s, position, count).as_string());
}

double length(std::string_view s) { return vsl::string_length(s).to_real(); }

std::string lower(std::string_view s) { return std::string(vsl::string_lower(s).as_string()); }

}  // namespace date_support
