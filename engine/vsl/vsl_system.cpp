#include "engine/vsl/vsl_system.h"

#include "host/random.h"

namespace vsl {

void system_random_bytes(uint8_t* out, size_t count) { host::system_random_bytes(out, count); }

}  // namespace vsl
