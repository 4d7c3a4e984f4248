#pragma once
// Shared by the date library's files: the calendar parts of a value, struct
// members by name, and text helpers over the string built-ins (positions
// count characters, as scripts see them).

#include "app/core/script_values.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"

#include <string>
#include <string_view>

namespace date_support {

struct Parts {
    double year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Read under the date time-zone setting; -1 each when unreadable.
Parts parts_of(const Value& date);

Value new_struct();
double member_real(const Value& target, std::string_view name);
void set_member(const Value& target, std::string_view name, const vsl::Arg& value);

// string_copy from a 1-based position; a negative count copies nothing.
std::string copy(std::string_view s, double position, double count);
double length(std::string_view s);
std::string lower(std::string_view s);

}  // namespace date_support
