// The names record every formatter and reader asks for: a new struct with
// the month and day names each time, so no caller shares another's arrays.

#include "app/core/dates/date_tokens.h"

#include "app/core/dates/date_support.h"
#include "app/core/dates/dates.h"
#include "engine/vsl/vsl_array.h"

#include <cmath>

namespace date_tokens {

int month_length(double year, double month) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const auto y = static_cast<long long>(year);
    const auto m = static_cast<int>(month);
    if (m < 1 || m > 12) return 0;
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    return m == 2 && leap ? 29 : DAYS[m - 1];
}

}  // namespace date_tokens

namespace {

template <size_t N>
Value names_array(const std::array<std::string_view, N>& names) {
    Value array = vsl::array_create(static_cast<double>(N), 0);
    for (size_t i = 0; i < N; ++i) vsl::array_set(array, static_cast<double>(i), names[i]);
    return array;
}

}  // namespace

VSL_SCRIPT(src_date_format_init) {
    Value record = date_support::new_struct();
    date_support::set_member(record, "months", names_array(date_tokens::MONTH_NAMES));
    date_support::set_member(record, "days", names_array(date_tokens::DAY_NAMES));
    return app::give(result, std::move(record));
}
