#include "engine/Files/Function/Function_StringUtf8.h"

#include <algorithm>
#include <cstring>

// [SECTION] Character sizes and decoding

uint32_t utf8_decode(std::string_view text, size_t& pos) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    const size_t left = text.size() - pos;
    const size_t n = utf8_lead_size(p[0]);
    auto next = [&](size_t i) -> uint32_t { return i < left ? (p[i] & 0x3Fu) : 0u; };
    uint32_t cp = 0;
    switch (n) {
    case 1: cp = p[0]; break;
    case 2: cp = ((p[0] & 0x1Fu) << 6) | next(1); break;
    case 3: cp = ((p[0] & 0x0Fu) << 12) | (next(1) << 6) | next(2); break;
    default: cp = ((p[0] & 0x07u) << 18) | (next(1) << 12) | (next(2) << 6) | next(3); break;
    }
    pos += std::min(n, left);
    return cp;
}

void utf8_append(std::string& out, uint32_t cp) {
    char bytes[4];
    char* cursor = bytes;
    Utf8WriteCodepoint(&cursor, cp);
    out.append(bytes, static_cast<size_t>(cursor - bytes));
}

size_t utf8_length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) pos += utf8_char_bytes(text, pos);
    return count;
}

size_t utf8_offset_of(std::string_view text, int64_t index) {
    size_t pos = 0;
    for (int64_t i = 0; i < index && pos < text.size(); ++i) pos += utf8_char_bytes(text, pos);
    return pos;
}

int32_t utf8_compare_n(std::string_view a, std::string_view b, int64_t n) {
    size_t ia = 0;
    size_t ib = 0;
    for (int64_t k = 0; k < n; ++k) {
        const bool a_ended = ia >= a.size();
        const bool b_ended = ib >= b.size();
        if (a_ended && b_ended) return 0;
        const uint32_t ca = a_ended ? 0 : utf8_decode(a, ia);
        const uint32_t cb = b_ended ? 0 : utf8_decode(b, ib);
        if (ca != cb) return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
    }
    return 0;
}

// [SECTION] Routines over zero-terminated texts

namespace {

// The bytes of the character at p, clipped at the terminator.
std::string_view char_at_cursor(const char* p) {
    const size_t n = utf8_lead_size(static_cast<unsigned char>(*p));
    size_t have = 1;
    while (have < n && p[have] != '\0') ++have;
    return {p, have};
}

std::string_view rest_of(const char* text) { return {text, std::strlen(text)}; }

uint32_t fold_ascii(uint32_t cp) { return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp; }

}  // namespace

int32_t Utf8Length(const char* text) {
    if (text == nullptr) return 0;
    int32_t count = 0;
    for (const char* p = text; *p != '\0'; ++count) p += char_at_cursor(p).size();
    return count;
}

uint32_t Utf8DecodeAdvance(const char** cursor) {
    const std::string_view c = char_at_cursor(*cursor);
    size_t pos = 0;
    const uint32_t cp = (*cursor)[0] == '\0' ? 0 : utf8_decode(c, pos);
    *cursor += pos;
    return cp;
}

void Utf8WriteCodepoint(char** cursor, uint32_t cp) {
    auto* p = reinterpret_cast<unsigned char*>(*cursor);
    if (cp < 0x80) {
        *p++ = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<unsigned char>(0xF0 | ((cp >> 18) & 0x07));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
    *cursor = reinterpret_cast<char*>(p);
}

int32_t Utf8CompareN(const char* a, const char* b, int32_t n) {
    return utf8_compare_n(rest_of(a != nullptr ? a : ""), rest_of(b != nullptr ? b : ""), n);
}

const char* Utf8FindLastOfEither(const char* text, uint32_t c1, uint32_t c2) {
    if (text == nullptr) return nullptr;
    size_t pos = std::strlen(text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (pos > 0) {
        --pos;
        while (pos > 0 && (bytes[pos] & 0xC0) == 0x80) --pos;
        const char* at = text + pos;
        const uint32_t cp = Utf8DecodeAdvance(&at);
        if (cp == c1 || cp == c2) return text + pos;
    }
    return nullptr;
}

int32_t Utf8CompareNoCase(const char* a, const char* b) {
    const char* pa = a != nullptr ? a : "";
    const char* pb = b != nullptr ? b : "";
    for (;;) {
        const bool a_ended = *pa == '\0';
        const bool b_ended = *pb == '\0';
        if (a_ended && b_ended) return 0;
        const uint32_t ca = a_ended ? 0 : Utf8DecodeAdvance(&pa);
        const uint32_t cb = b_ended ? 0 : Utf8DecodeAdvance(&pb);
        if (a_ended || b_ended || fold_ascii(ca) != fold_ascii(cb))
            return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
    }
}

// [SECTION] Text lists

void TextListAddUnique(std::vector<std::string>& list, const char* text) {
    if (text == nullptr) return;
    const std::string_view t(text);
    if (t == "." || t == "..") return;
    if (std::find(list.begin(), list.end(), t) != list.end()) return;
    list.emplace_back(t);
}
