// Shifts every character of a text by a number of code points; the opposite
// amount shifts it back.

#include "app/core/hashing/hashing.h"

#include "app/core/hashing/script_args.h"
#include "engine/vsl/vsl_string.h"

#include <string>

VSL_SCRIPT(cc_encrypt) {
    const Value text = script_args::arg(argc, args, 0);
    const double amount = script_args::real_of(script_args::arg(argc, args, 1));
    std::string out;
    for (int64_t i = 0; i < script_args::int64_of(vsl::string_length(text)); ++i) {
        const double code = script_args::real_of(vsl::string_ord_at(text, static_cast<double>(i + 1)));
        out += vsl::chr(code + amount).as_string();
    }
    return script_args::give(result, Value::string(out));
}
