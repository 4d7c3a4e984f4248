#include "base/digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace base {

namespace {

constexpr char HEX[] = "0123456789abcdef";

void word_hex(uint32_t w, char* out) {
    for (int i = 7; i >= 0; --i) {
        out[i] = HEX[w & 15];
        w >>= 4;
    }
}

uint32_t load_le(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t load_be(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Shared block feeding of both digests.
template <class Digest>
void feed(Digest&& d, uint8_t* pending, size_t& pendingCount, uint64_t& length, const uint8_t* bytes, size_t count) {
    if (count == 0) return;  // an empty span may have no data pointer
    length += count;
    if (pendingCount > 0) {
        const size_t take = std::min(count, 64 - pendingCount);
        std::memcpy(pending + pendingCount, bytes, take);
        pendingCount += take;
        bytes += take;
        count -= take;
        if (pendingCount < 64) return;
        d(pending);
        pendingCount = 0;
    }
    for (; count >= 64; bytes += 64, count -= 64) d(bytes);
    std::memcpy(pending, bytes, count);
    pendingCount = count;
}

// The closing padding: 0x80, zeros, then the bit length in 8 bytes.
void pad(uint8_t out[72], size_t pendingCount, uint64_t length, bool bigEndian, size_t* outCount) {
    const size_t padding = pendingCount < 56 ? 56 - pendingCount : 120 - pendingCount;
    std::memset(out, 0, padding);
    out[0] = 0x80;
    const uint64_t bits = length * 8;
    for (int i = 0; i < 8; ++i)
        out[padding + i] = static_cast<uint8_t>(bigEndian ? bits >> (56 - 8 * i) : bits >> (8 * i));
    *outCount = padding + 8;
}

}  // namespace

// [SECTION] MD5

namespace {

constexpr uint32_t MD5_T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int MD5_SHIFT[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

}  // namespace

Md5Digest::Md5Digest() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5Digest::block(const uint8_t* p) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le(p + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    const auto round = [&](int r, auto f, auto g) {
        for (int i = 16 * r; i < 16 * r + 16; ++i) {
            const uint32_t rotated = std::rotl(a + f(b, c, d) + MD5_T[i] + x[g(i)], MD5_SHIFT[r * 4 + i % 4]);
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
    };
    round(
        0, [](uint32_t u, uint32_t v, uint32_t w) { return (u & v) | (~u & w); }, [](int i) { return i; });
    round(
        1, [](uint32_t u, uint32_t v, uint32_t w) { return (w & u) | (~w & v); },
        [](int i) { return (5 * i + 1) % 16; });
    round(
        2, [](uint32_t u, uint32_t v, uint32_t w) { return u ^ v ^ w; }, [](int i) { return (3 * i + 5) % 16; });
    round(
        3, [](uint32_t u, uint32_t v, uint32_t w) { return v ^ (u | ~w); }, [](int i) { return (7 * i) % 16; });
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5Digest::update(const uint8_t* bytes, size_t count) {
    feed([this](const uint8_t* p) { block(p); }, m_pending, m_pendingCount, m_length, bytes, count);
}

void Md5Digest::finish_hex(char out[33]) {
    uint8_t tail[72];
    size_t n = 0;
    pad(tail, m_pendingCount, m_length, false, &n);
    update(tail, n);
    for (int i = 0; i < 4; ++i) {
        // Bytes in memory order: each word little-endian.
        const uint32_t w = m_state[i];
        for (int j = 0; j < 4; ++j) {
            const uint8_t byte = static_cast<uint8_t>(w >> (8 * j));
            out[i * 8 + j * 2] = HEX[byte >> 4];
            out[i * 8 + j * 2 + 1] = HEX[byte & 15];
        }
    }
    out[32] = '\0';
}

// [SECTION] SHA-1

Sha1Digest::Sha1Digest() : m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void Sha1Digest::block(const uint8_t* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = load_be(p + 4 * i);
    for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    // One loop per round function, so each inner body is branch-free.
    const auto round = [&](int from, uint32_t k, auto f) {
        for (int i = from; i < from + 20; ++i) {
            const uint32_t t = std::rotl(a, 5) + f(b, c, d) + e + k + w[i];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
    };
    round(0, 0x5A827999, [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); });
    round(20, 0x6ED9EBA1, [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; });
    round(40, 0x8F1BBCDC, [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); });
    round(60, 0xCA62C1D6, [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; });
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void Sha1Digest::update(const uint8_t* bytes, size_t count) {
    feed([this](const uint8_t* p) { block(p); }, m_pending, m_pendingCount, m_length, bytes, count);
}

void Sha1Digest::finish_hex(char out[41]) {
    uint8_t tail[72];
    size_t n = 0;
    pad(tail, m_pendingCount, m_length, true, &n);
    update(tail, n);
    for (int i = 0; i < 5; ++i) word_hex(m_state[i], out + 8 * i);
    out[40] = '\0';
}

std::array<uint8_t, 20> Sha1Digest::finish() {
    uint8_t tail[72];
    size_t n = 0;
    pad(tail, m_pendingCount, m_length, true, &n);
    update(tail, n);
    std::array<uint8_t, 20> digest{};
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

std::array<uint8_t, 20> sha1(std::span<const uint8_t> bytes) {
    Sha1Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.finish();
}

}  // namespace base
