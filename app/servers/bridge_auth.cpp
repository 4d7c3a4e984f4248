// The Bridge's challenge and its expected answer.

#include "app/servers/bridge.h"
#include "base/base64.h"
#include "base/sha256.h"
#include "engine/vsl/vsl_system.h"

#include <cstdint>

namespace bridge {

namespace {

std::string digest_base64(std::string_view text) {
    const auto bytes = base::sha256_bytes(base::sha256_words(text));
    return base::base64_encode(bytes);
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

}  // namespace bridge
