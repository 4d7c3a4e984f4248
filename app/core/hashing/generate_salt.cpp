// The salt stored beside a connection password: 40 upper-case hexadecimal
// digits. It guards a password, so it comes from the system, not from the
// seeded script generator.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_system.h"

#include <cstdint>
#include <string>

VSL_SCRIPT(generateSalt) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    uint8_t bytes[40];
    vsl::system_random_bytes(bytes, sizeof bytes);
    std::string salt;
    salt.reserve(40);
    for (uint8_t b : bytes) salt += HEX[b & 0xF];
    return app::give(result, Value::string(salt));
}
