#include "base/crc32.h"

#include <array>

namespace base {

namespace {

// Eight tables, so eight bytes go through per step: whole buffers are
// hashed by the buffer built-ins.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables make_tables() {
    Tables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr Tables TABLES = make_tables();

}  // namespace

uint32_t crc32_continue(uint32_t crc, const uint8_t* bytes, size_t count) {
    for (; count >= 8; bytes += 8, count -= 8) {
        const uint32_t lo = crc ^ (bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24));
        crc = TABLES[7][lo & 0xFF] ^ TABLES[6][(lo >> 8) & 0xFF] ^ TABLES[5][(lo >> 16) & 0xFF] ^ TABLES[4][lo >> 24] ^
              TABLES[3][bytes[4]] ^ TABLES[2][bytes[5]] ^ TABLES[1][bytes[6]] ^ TABLES[0][bytes[7]];
    }
    for (; count > 0; ++bytes, --count) crc = TABLES[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace base
