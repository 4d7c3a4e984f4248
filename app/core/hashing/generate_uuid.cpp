// The per-installation user identifier in the layout of a version-4 UUID
// (upper-case digits, version 4, variant "a"), from the shared generator.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_math.h"

#include <string>

namespace {

void append_digits(std::string& out, int count) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) out += HEX[vsl::irandom_range(0, 15).to_int64() & 0xF];
}

}  // namespace

VSL_SCRIPT(generate_uuid) {
    std::string id;
    append_digits(id, 8);
    id += "-";
    append_digits(id, 4);
    id += "-4";
    append_digits(id, 3);
    id += "-a";
    append_digits(id, 3);
    id += "-";
    append_digits(id, 12);
    return app::give(result, Value::string(id));
}
