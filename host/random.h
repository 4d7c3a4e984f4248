#pragma once
// Random bytes from the system, for salts and identifiers that act as
// secrets; the script generator is seeded and predictable.

#include <cstddef>
#include <cstdint>

namespace host {

// Fills the bytes; blocks only until the system pool is first ready.
void system_random_bytes(uint8_t* out, size_t count);

}  // namespace host
