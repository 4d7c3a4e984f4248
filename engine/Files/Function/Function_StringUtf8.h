#pragma once
// The engine's one UTF-8 rule, shared by the string built-ins, the file
// sandbox, the dialogs and the file search. The lead byte alone decides how
// many bytes a character takes and continuation bytes are taken as they
// come, so stray and overlong bytes still decode to something. No reader
// here ever passes the terminator (or the end of a view), even when a lead
// byte near the end announces more bytes than remain: the character then
// ends where the text does.
//
// [SECTION] Character sizes and decoding
// [SECTION] Routines over zero-terminated texts
// [SECTION] Text lists

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// [SECTION] Character sizes and decoding
// Bytes the lead byte announces (1..4).
inline size_t utf8_lead_size(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0x20) != 0) return 3;
    return 2;
}

// The character starting at byte pos (< text.size()); pos moves past it,
// never past the end. Missing continuation bytes count as zero bits.
uint32_t utf8_decode(std::string_view text, size_t& pos);

// Bytes of the character at pos, clipped to the end of the text.
inline size_t utf8_char_bytes(std::string_view text, size_t pos) {
    const size_t n = utf8_lead_size(static_cast<unsigned char>(text[pos]));
    const size_t left = text.size() - pos;
    return n < left ? n : left;
}

// Appends the 1..4 bytes of cp by the encoding rule.
void utf8_append(std::string& out, uint32_t cp);

// Characters in the view.
size_t utf8_length(std::string_view text);

// Byte offset of character index (0-based); the size when the text has
// fewer characters.
size_t utf8_offset_of(std::string_view text, int64_t index);

// Utf8CompareN over views: each view ends where its text does.
int32_t utf8_compare_n(std::string_view a, std::string_view b, int64_t n);

// [SECTION] Routines over zero-terminated texts
int32_t Utf8Length(const char* text);
// The code point at *cursor; the cursor moves past it and stops at the terminator.
uint32_t Utf8DecodeAdvance(const char** cursor);
// Writes 1..4 bytes; the cursor moves past them. No terminator is written.
void Utf8WriteCodepoint(char** cursor, uint32_t cp);
// 0 when the first n characters are equal (or both texts end together);
// else the code point of a minus that of b at the first difference, an
// ended text counting as 0.
int32_t Utf8CompareN(const char* a, const char* b, int32_t n);
// The last character equal to c1 or c2, scanning back from the end; null when none.
const char* Utf8FindLastOfEither(const char* text, uint32_t c1, uint32_t c2);
// Code points compared with A..Z folded to a..z; the difference is taken
// before folding.
int32_t Utf8CompareNoCase(const char* a, const char* b);

// [SECTION] Text lists
// Appends a copy unless text is ".", ".." or already listed (exact bytes).
void TextListAddUnique(std::vector<std::string>& list, const char* text);
