#pragma once
// Standard base64 (A-Z a-z 0-9 + /, '=' as fill), for the buffer and text
// built-ins.

#include <cstddef>
#include <cstdint>

// Characters Base64Encode writes for `length` bytes, without the NUL.
constexpr size_t Base64EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

// Writes Base64EncodedLength(length) characters and a NUL into `out`.
void Base64Encode(const uint8_t* data, size_t length, char* out);
// Decodes up to the first '=' or character outside the alphabet: a full
// group of four gives three bytes, a last group of k characters k - 1.
// Never writes past `capacity`; with `terminate` a NUL follows when there is
// room. Returns the bytes decoded.
size_t Base64Decode(const char* text, size_t capacity, uint8_t* out, bool terminate);
// The size Base64Decode will need; 0 or less means nothing to decode (an
// empty text gives -3).
int64_t Base64DecodedLength(const char* text);
