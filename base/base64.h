#pragma once
// Standard base64 (A-Z a-z 0-9 + /, '=' as fill).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace base {

// Characters base64_encode writes for `length` bytes, without the NUL.
constexpr size_t base64_encoded_length(size_t length) { return (length + 2) / 3 * 4; }

// Writes base64_encoded_length(length) characters and a NUL into `out`.
void base64_encode(const uint8_t* data, size_t length, char* out);
std::string base64_encode(std::span<const uint8_t> bytes);
// Decodes up to the first '=' or character outside the alphabet: a full
// group of four gives three bytes, a last group of k characters k - 1.
// Never writes past `capacity`; with `terminate` a NUL follows when there is
// room. Returns the bytes decoded.
size_t base64_decode(const char* text, size_t capacity, uint8_t* out, bool terminate);
// The size base64_decode will need; 0 or less means nothing to decode (an
// empty text gives -3).
int64_t base64_decoded_length(const char* text);

}  // namespace base
