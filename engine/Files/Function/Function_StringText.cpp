#include "engine/Files/Function/Function_StringText.h"

#include "engine/Files/Function/Function_StringUtf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// [SECTION] Characters
// [SECTION] Searching
// [SECTION] Building texts

namespace string_text {

namespace {

// Byte offset after up to count characters from byte from.
size_t advance_chars(std::string_view s, size_t from, int64_t count) {
    size_t p = from;
    for (int64_t i = 0; i < count && p < s.size(); ++i) p += utf8_char_bytes(s, p);
    return p;
}

// The lead byte before p (> 0): back one byte, then over 10xxxxxx bytes.
size_t step_back(std::string_view s, size_t p) {
    --p;
    while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    return p;
}

// Compares from byte p back toward the start; position is the character
// number of p. 0 when the first character failed too.
int64_t scan_back(std::string_view sub, std::string_view s, size_t p, int64_t position) {
    const auto m = static_cast<int64_t>(utf8_length(sub));
    for (;;) {
        if (position < 1) return 0;
        if (utf8_compare_n(s.substr(p), sub, m) == 0) return position;
        if (p == 0) return 0;
        p = step_back(s, p);
        --position;
    }
}

// Decodes each character and writes it again by the encoding rule.
void append_reencoded(std::string& out, std::string_view s) {
    for (size_t p = 0; p < s.size();) utf8_append(out, utf8_decode(s, p));
}

}  // namespace

// [SECTION] Characters

int64_t length(std::string_view s) { return static_cast<int64_t>(utf8_length(s)); }

std::string char_at(std::string_view s, int64_t pos) {
    const size_t p = utf8_offset_of(s, std::max<int64_t>(pos, 1) - 1);
    if (p >= s.size()) return {};
    return std::string(s.substr(p, utf8_char_bytes(s, p)));
}

int64_t ord_at(std::string_view s, int64_t pos) {
    size_t p = utf8_offset_of(s, std::max<int64_t>(pos, 1) - 1);
    if (p >= s.size()) return -1;
    return utf8_decode(s, p);
}

int64_t ord(std::string_view s) {
    size_t p = 0;
    return s.empty() ? 0 : utf8_decode(s, p);
}

int32_t byte_at(std::string_view s, int64_t pos) {
    if (s.empty()) return 0;
    const auto p = static_cast<size_t>(std::clamp<int64_t>(pos, 1, static_cast<int64_t>(s.size())));
    return static_cast<unsigned char>(s[p - 1]);
}

std::string chr(int32_t n) {
    std::string out;
    if (n < 128) {
        const char byte = static_cast<char>(n & 0x7F);
        if (byte != '\0') out.push_back(byte);
        return out;
    }
    utf8_append(out, static_cast<uint32_t>(n));
    return out;
}

// [SECTION] Searching

int64_t pos(std::string_view sub, std::string_view s) {
    if (sub.empty() || s.empty()) return 0;
    return pos_ext(sub, s, 0);
}

int64_t pos_ext(std::string_view sub, std::string_view s, int64_t start) {
    // A negative start never counts down to the first candidate.
    if (start < 0) return 0;
    const auto m = static_cast<int64_t>(utf8_length(sub));
    size_t p = utf8_offset_of(s, start);
    for (int64_t position = start + 1; p < s.size(); ++position) {
        if (utf8_compare_n(s.substr(p), sub, m) == 0) return position;
        p += utf8_char_bytes(s, p);
    }
    return 0;
}

int64_t last_pos(std::string_view sub, std::string_view s) {
    if (s.empty()) return 0;
    return scan_back(sub, s, step_back(s, s.size()), length(s));
}

int64_t last_pos_ext(std::string_view sub, std::string_view s, int64_t start) {
    if (start < 0) return 0;
    const int64_t m = length(sub);
    const int64_t n = length(s);
    if (m > n) return 0;
    // A match begins at an existing character, also for an empty sub.
    const int64_t c = std::min({start, n - m + 1, n});
    if (c < 1) return 0;
    return scan_back(sub, s, utf8_offset_of(s, c - 1), c);
}

int64_t count(std::string_view sub, std::string_view s) {
    const auto m = static_cast<int64_t>(utf8_length(sub));
    int64_t found = 0;
    for (size_t p = 0; p < s.size(); p += utf8_char_bytes(s, p))
        if (utf8_compare_n(s.substr(p), sub, m) == 0) ++found;
    return found;
}

// [SECTION] Building texts

std::string copy(std::string_view s, int64_t index, int64_t count) {
    const size_t from = utf8_offset_of(s, std::max<int64_t>(index, 1) - 1);
    const size_t to = advance_chars(s, from, std::max<int64_t>(count, 0));
    return std::string(s.substr(from, to - from));
}

std::string erase(std::string_view s, int64_t index, int64_t count) {
    const int64_t n = length(s);
    if (index < 1 || index > n || count <= 0) return std::string(s);
    const size_t head = utf8_offset_of(s, index - 1);
    const size_t tail = advance_chars(s, head, std::min(count, n - index + 1));
    std::string out(s.substr(0, head));
    append_reencoded(out, s.substr(tail));
    return out;
}

std::string insert(std::string_view sub, std::string_view s, int64_t index) {
    const size_t at = utf8_offset_of(s, std::max<int64_t>(index - 1, 0));
    std::string out;
    out.reserve(s.size() + sub.size());
    out.append(s.substr(0, at)).append(sub).append(s.substr(at));
    return out;
}

std::string replace(std::string_view s, std::string_view sub, std::string_view with, bool all) {
    if (sub.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) {
        if (s.size() - p >= sub.size() && std::memcmp(s.data() + p, sub.data(), sub.size()) == 0) {
            out.append(with);
            p += sub.size();
            if (!all) {
                out.append(s.substr(p));
                break;
            }
            continue;
        }
        utf8_append(out, utf8_decode(s, p));
    }
    return out;
}

bool repeat(std::string_view s, int64_t count, std::string& out) {
    out.clear();
    if (count <= 0 || s.empty()) return true;
    if (s.size() > MAX_TEXT_BYTES / static_cast<uint64_t>(count)) return false;
    out.reserve(s.size() * static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) out.append(s);
    return true;
}

std::string filter(std::string_view s, Filter keep) {
    const bool digits = keep != Filter::Letters;
    const bool letters = keep != Filter::Digits;
    std::string out;
    for (size_t p = 0; p < s.size();) {
        const uint32_t cp = utf8_decode(s, p);
        const bool is_digit = cp >= '0' && cp <= '9';
        const bool is_letter = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
        if ((digits && is_digit) || (letters && is_letter)) out.push_back(static_cast<char>(cp));
    }
    return out;
}

std::string hash_to_newline(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    uint32_t previous = 0;
    for (size_t p = 0; p < s.size();) {
        const size_t start = p;
        const uint32_t cp = utf8_decode(s, p);
        if (cp == '#' && p - start == 1 && previous != '\\')
            out.append("\r\n");
        else
            out.append(s.substr(start, p - start));
        previous = cp;
    }
    return out;
}

std::string format_number(double value, int32_t tot, int32_t dec) {
    constexpr size_t MAX_FIELD = 255;
    const int64_t d = std::max(dec, 0);
    const int64_t width = static_cast<int64_t>(std::max(tot, 0)) + d + (dec > 0 ? 1 : 0);
    std::string number;
    int64_t zeros = 0;  // digits past those a double has, all zeros
    if (std::isnan(value)) {
        number = "nan";
    } else if (std::isinf(value)) {
        number = value < 0 ? "-inf" : "inf";
    } else {
        // A double's fraction has at most 1074 digits; later ones are zeros,
        // and the field is cut at 255 characters anyway.
        const int precision = static_cast<int>(std::min<int64_t>(d, 1100));
        std::string buffer(static_cast<size_t>(precision) + 330, '\0');
        const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, precision);
        number.assign(buffer.data(), r.ptr);
        zeros = d - precision;
    }
    const int64_t full = static_cast<int64_t>(number.size()) + zeros;
    const int64_t pad = std::clamp<int64_t>(width - full, 0, MAX_FIELD);
    std::string out(static_cast<size_t>(pad), ' ');
    out.append(number);
    out.append(static_cast<size_t>(std::min<int64_t>(zeros, MAX_FIELD)), '0');
    if (out.size() > MAX_FIELD) out.resize(MAX_FIELD);
    return out;
}

}  // namespace string_text
