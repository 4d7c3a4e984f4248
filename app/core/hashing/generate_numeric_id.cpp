// The identifier a pending request waits under: decimal digits, 12 unless
// the caller asks for another length (a fraction counts up).

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"

#include <string>

VSL_SCRIPT(generate_numeric_id) {
    const double length =
        app::is_missing(argc, args, 0) ? 12.0 : app::arg_value(argc, args, 0).to_real();
    std::string id;
    for (double count = 0; count < length; count += 1) id += vsl::string(vsl::irandom(9)).as_string();
    return app::give(result, Value::string(id));
}
