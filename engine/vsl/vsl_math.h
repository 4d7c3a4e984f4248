#pragma once
// Facade entries of the number built-ins and the shared random generator.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(abs);
inline Value abs(const Arg& x) { return call(link_abs, x); }
VSL_BUILTIN_LINK(ceil);
inline Value ceil(const Arg& x) { return call(link_ceil, x); }
VSL_BUILTIN_LINK(floor);
inline Value floor(const Arg& x) { return call(link_floor, x); }
VSL_BUILTIN_LINK(int64);
inline Value int64(const Arg& value) { return call(link_int64, value); }
VSL_BUILTIN_LINK(irandom);
inline Value irandom(const Arg& n) { return call(link_irandom, n); }
VSL_BUILTIN_LINK(irandom_range);
inline Value irandom_range(const Arg& low, const Arg& high) { return call(link_irandom_range, low, high); }
VSL_BUILTIN_LINK(random);
inline Value random(const Arg& x) { return call(link_random, x); }
VSL_BUILTIN_LINK(random_set_seed);
inline Value random_set_seed(const Arg& seed) { return call(link_random_set_seed, seed); }
VSL_BUILTIN_LINK(real);
inline Value real(const Arg& value) { return call(link_real, value); }
VSL_BUILTIN_LINK(round);
inline Value round(const Arg& x) { return call(link_round, x); }
// clang-format on

}  // namespace vsl
