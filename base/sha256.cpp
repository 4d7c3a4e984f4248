#include "base/sha256.h"

#include <cstring>

namespace base {

namespace {

constexpr uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};
constexpr Sha256Words INITIAL_STATE = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(Sha256Words& h, const uint8_t* block) {
    uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t{block[4 * t]} << 24) | (uint32_t{block[4 * t + 1]} << 16) |
               (uint32_t{block[4 * t + 2]} << 8) | uint32_t{block[4 * t + 3]};
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 64; ++t) {
        const uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                            ROUND_CONSTANTS[t] + w[t];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

}  // namespace

Sha256Words sha256_words(std::span<const uint8_t> bytes) {
    Sha256Words h = INITIAL_STATE;
    size_t whole = bytes.size() / 64;
    for (size_t i = 0; i < whole; ++i) compress(h, bytes.data() + 64 * i);
    // Tail, the 0x80 marker and the big-endian bit count: one or two blocks.
    uint8_t tail[128] = {};
    const size_t rest = bytes.size() - 64 * whole;
    if (rest > 0) std::memcpy(tail, bytes.data() + 64 * whole, rest);
    tail[rest] = 0x80;
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    compress(h, tail);
    if (tailSize == 128) compress(h, tail + 64);
    return h;
}

Sha256Words sha256_word_blocks(std::span<const uint32_t> words) {
    Sha256Words h = INITIAL_STATE;
    uint8_t block[64];
    for (size_t start = 0; start + 16 <= words.size(); start += 16) {
        for (size_t t = 0; t < 16; ++t)
            for (int n = 0; n < 4; ++n) block[4 * t + n] = static_cast<uint8_t>(words[start + t] >> (24 - 8 * n));
        compress(h, block);
    }
    return h;
}

Sha256Words sha256_words(std::string_view bytes) {
    return sha256_words(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string sha256_hex(const Sha256Words& words) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(64, '0');
    for (size_t i = 0; i < 8; ++i)
        for (int n = 0; n < 8; ++n) out[8 * i + n] = DIGITS[(words[i] >> (28 - 4 * n)) & 0xF];
    return out;
}

std::string sha256_hex(std::string_view bytes) { return sha256_hex(sha256_words(bytes)); }

std::array<uint8_t, 32> sha256_bytes(const Sha256Words& words) {
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < 8; ++i)
        for (int n = 0; n < 4; ++n) out[4 * i + n] = static_cast<uint8_t>(words[i] >> (24 - 8 * n));
    return out;
}

Sha256Words hmac_sha256_words(std::string_view key, std::string_view message) {
    uint8_t padded[64] = {};
    if (key.size() > 64) {
        const std::array<uint8_t, 32> shortened = sha256_bytes(sha256_words(key));
        std::memcpy(padded, shortened.data(), shortened.size());
    } else if (!key.empty()) {
        std::memcpy(padded, key.data(), key.size());
    }
    std::string inner(64 + message.size(), '\0');
    for (size_t i = 0; i < 64; ++i) inner[i] = static_cast<char>(padded[i] ^ 0x36);
    if (!message.empty()) std::memcpy(inner.data() + 64, message.data(), message.size());
    const std::array<uint8_t, 32> innerDigest = sha256_bytes(sha256_words(inner));
    uint8_t outer[96];
    for (size_t i = 0; i < 64; ++i) outer[i] = static_cast<uint8_t>(padded[i] ^ 0x5c);
    std::memcpy(outer + 64, innerDigest.data(), innerDigest.size());
    return sha256_words(std::span<const uint8_t>(outer, sizeof(outer)));
}

}  // namespace base
