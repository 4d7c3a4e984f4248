// Shifts every character of a text by a number of code points; the opposite
// amount shifts it back.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_string.h"

#include <string>

VSL_SCRIPT(cc_encrypt) {
    const Value text = app::arg_value(argc, args, 0);
    const double amount = app::arg_value(argc, args, 1).to_real();
    std::string out;
    for (int64_t i = 0; i < vsl::string_length(text).to_int64(); ++i) {
        const double code = vsl::string_ord_at(text, static_cast<double>(i + 1)).to_real();
        out += vsl::chr(code + amount).as_string();
    }
    return app::give(result, Value::string(out));
}
