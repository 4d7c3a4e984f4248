// The Bridge's challenge and its expected answer.

#include "app/core/hashing/sha256_core.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_system.h"

#include <cstdint>

namespace bridge {

namespace {

std::string base64(const uint8_t* bytes, size_t count) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < count; i += 3) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (i + 1 < count) n |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < count) n |= bytes[i + 2];
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += i + 1 < count ? DIGITS[(n >> 6) & 63] : '=';
        out += i + 2 < count ? DIGITS[n & 63] : '=';
    }
    return out;
}

std::string digest_base64(std::string_view text) {
    const auto bytes = hashing::sha256_bytes(hashing::sha256_words(text));
    return base64(bytes.data(), bytes.size());
}

}  // namespace

std::string make_challenge() {
    static constexpr char HEX[] = "0123456789ABCDEF";
    uint8_t random[40];
    vsl::system_random_bytes(random, sizeof random);
    std::string out;
    for (uint8_t r : random) out += HEX[r & 15];
    return out;
}

std::string expected_answer(std::string_view password, std::string_view salt, std::string_view challenge) {
    const std::string secret = digest_base64(std::string(password) + std::string(salt));
    return digest_base64(secret + std::string(challenge));
}

bool same_secret(std::string_view a, std::string_view b) { return vsl::same_secret(a, b); }

}  // namespace bridge
