#pragma once
// SHA-256 (FIPS 180-2), which every digest script of the application runs
// on: plain bytes in, the eight state words or their hexadecimal text out.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

using Sha256Words = std::array<uint32_t, 8>;

Sha256Words sha256_words(std::span<const uint8_t> bytes);
Sha256Words sha256_words(std::string_view bytes);

// Runs the compression over whole 16-word blocks of big-endian words that
// already carry their padding and bit count.
Sha256Words sha256_word_blocks(std::span<const uint32_t> words);

// 64 lower-case hexadecimal digits, the first state word first.
std::string sha256_hex(const Sha256Words& words);
std::string sha256_hex(std::string_view bytes);

// The 32 digest bytes in their standard order.
std::array<uint8_t, 32> sha256_bytes(const Sha256Words& words);

// RFC 2104 over SHA-256, block 64 bytes.
Sha256Words hmac_sha256_words(std::string_view key, std::string_view message);

}  // namespace base
