#pragma once
// CRC-32 (reflected polynomial 0xEDB88320). The register is carried over
// pieces: start with 0xFFFFFFFF. The result is not inverted at the end,
// which stored hashes and the reliable-datagram checksum depend on.

#include <cstddef>
#include <cstdint>

namespace base {

inline constexpr uint32_t CRC32_START = 0xFFFFFFFFu;

uint32_t crc32_continue(uint32_t crc, const uint8_t* bytes, size_t count);

}  // namespace base
