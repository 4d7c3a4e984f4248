#pragma once
// Arithmetic the buffer files share.

#include <cstdint>

namespace buffer_detail {

// Always 0..m-1, for offsets that may lie before the start.
int64_t positive_mod(int64_t a, int64_t m);
// Rounded toward minus infinity.
int64_t floor_div(int64_t a, int64_t m);
uint8_t* align_up(uint8_t* p, int32_t alignment);
int32_t clamp_to_int32(int64_t v);

}  // namespace buffer_detail
