#pragma once
// MD5 (RFC 1321) and SHA-1 (FIPS 180-1) fed piece by piece, so a range that
// runs round the end of a wrap buffer is hashed in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace base {

class Md5Digest {
public:
    Md5Digest();
    void update(const uint8_t* bytes, size_t count);
    // 32 lower-case hexadecimal digits and a NUL.
    void finish_hex(char out[33]);

private:
    void block(const uint8_t* p);
    uint32_t m_state[4];
    uint64_t m_length = 0;  // bytes so far
    uint8_t m_pending[64];
    size_t m_pendingCount = 0;
};

class Sha1Digest {
public:
    Sha1Digest();
    void update(const uint8_t* bytes, size_t count);
    // 40 lower-case hexadecimal digits (the five state words in order) and a NUL.
    void finish_hex(char out[41]);
    // The 20 digest bytes (the five state words, big-endian).
    std::array<uint8_t, 20> finish();

private:
    void block(const uint8_t* p);
    uint32_t m_state[5];
    uint64_t m_length = 0;
    uint8_t m_pending[64];
    size_t m_pendingCount = 0;
};

std::array<uint8_t, 20> sha1(std::span<const uint8_t> bytes);

}  // namespace base
