// Shifts every character of a text by a number of code points; the opposite
// amount shifts it back.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_string.h"

#include <string>

VSL_SCRIPT(cc_encrypt) {
    const Value text = app::arg_value(argc, args, 0);
    const double amount = app::real_of(app::arg_value(argc, args, 1));
    std::string out;
    for (int64_t i = 0; i < app::int64_of(vsl::string_length(text)); ++i) {
        const double code = app::real_of(vsl::string_ord_at(text, static_cast<double>(i + 1)));
        out += vsl::chr(code + amount).as_string();
    }
    return app::give(result, Value::string(out));
}
