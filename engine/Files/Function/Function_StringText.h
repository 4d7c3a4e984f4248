#pragma once
// The work of the string built-ins over plain views, apart from script
// values, so that it can be tested and fuzzed on its own. Positions count
// characters from 1 (bytes for byte_at); every function clamps or returns
// its neutral result instead of failing, and none reads outside its views.
//
// [SECTION] Characters
// [SECTION] Searching
// [SECTION] Building texts
// [SECTION] Case

#include <cstdint>
#include <string>
#include <string_view>

namespace string_text {

// [SECTION] Characters
int64_t length(std::string_view s);
// The character's bytes as they stand; "" past the last one. pos < 1 is 1.
std::string char_at(std::string_view s, int64_t pos);
// Code point at pos; -1 past the last character. pos < 1 is 1.
int64_t ord_at(std::string_view s, int64_t pos);
// Code point of the first character; 0 for "".
int64_t ord(std::string_view s);
// Byte at byte position pos: pos < 1 is 1, past the end the last byte, 0 for "".
int32_t byte_at(std::string_view s, int64_t pos);
// One character for code point n; "" for 0; below 128 (negatives too) the
// byte n AND 0x7F.
std::string chr(int32_t n);

// [SECTION] Searching
// 0 when nothing is found, as the built-ins return.
int64_t pos(std::string_view sub, std::string_view s);
int64_t pos_ext(std::string_view sub, std::string_view s, int64_t start);
int64_t last_pos(std::string_view sub, std::string_view s);
int64_t last_pos_ext(std::string_view sub, std::string_view s, int64_t start);
// Overlapping occurrences count; an empty sub counts every character.
int64_t count(std::string_view sub, std::string_view s);

// [SECTION] Building texts
std::string copy(std::string_view s, int64_t index, int64_t count);
// string_delete.
std::string erase(std::string_view s, int64_t index, int64_t count);
std::string insert(std::string_view sub, std::string_view s, int64_t index);
std::string replace(std::string_view s, std::string_view sub, std::string_view with, bool all);

// Texts longer than this are never made (a text's length is a 32-bit count).
constexpr size_t MAX_TEXT_BYTES = 0x7FFFFFF0u;
// False, with out empty, when the result would pass MAX_TEXT_BYTES.
bool repeat(std::string_view s, int64_t count, std::string& out);

enum class Filter { Digits, Letters, LettersDigits };
std::string filter(std::string_view s, Filter keep);

// '#' not after a backslash becomes CR LF.
std::string hash_to_newline(std::string_view s);

// string_format of a number: a fixed-point field of tot + dec (+1 for the
// point) characters, at most 255 characters in all.
std::string format_number(double value, int32_t tot, int32_t dec);

// [SECTION] Case
// Letters changed by the user's locale (a UTF-8 one: the plain C locale
// would leave every non-ASCII letter alone).
std::string change_case(std::string_view s, bool upper);

}  // namespace string_text
