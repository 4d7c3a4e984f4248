#pragma once
// The date library's shared tables: month and day names, which are English
// whatever the language setting.

#include <array>
#include <string_view>

namespace date_tokens {

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> DAY_NAMES = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};

// Days of the month in the proleptic calendar (month 1 to 12).
int month_length(double year, double month);

}  // namespace date_tokens
