#pragma once
// What application code needs of the system beyond the built-ins.

#include <cstddef>
#include <cstdint>

namespace vsl {

// Random bytes from the system, for salts and identifiers that act as
// secrets (the script generator is seeded and predictable).
void system_random_bytes(uint8_t* out, size_t count);

}  // namespace vsl
