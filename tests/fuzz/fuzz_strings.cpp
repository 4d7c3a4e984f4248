// Fuzz target: the UTF-8 routines and the work of the string built-ins over
// any bytes, with any positions and counts. Input: two little-endian 32-bit
// numbers, then the substring, a zero byte, and the string.

#include "engine/Files/Function/Function_StringText.h"
#include "engine/Files/Function/Function_StringUtf8.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Exact-size heap copies, so reading past a view's end is caught.
struct Exact {
    explicit Exact(std::string_view s) : bytes(new char[s.size() + 1]), size(s.size()) {
        if (!s.empty()) std::memcpy(bytes.get(), s.data(), s.size());
        bytes[s.size()] = '\0';
    }
    std::string_view view() const { return {bytes.get(), size}; }
    const char* c_text() const { return bytes.get(); }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

int32_t read_i32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int32_t a = read_i32(data);
    const int32_t b = read_i32(data + 4);
    const std::string_view rest(reinterpret_cast<const char*>(data + 8), size - 8);
    const size_t split = rest.find('\0');
    const Exact sub(rest.substr(0, split));
    const Exact str(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    const std::string_view s = str.view();
    const std::string_view u = sub.view();

    namespace st = string_text;
    const int64_t len = st::length(s);
    check(len >= 0 && static_cast<size_t>(len) <= s.size());
    check(st::char_at(s, a).size() <= 4);
    check(st::ord_at(s, a) >= -1);
    st::ord(s);
    check(st::byte_at(s, a) >= 0 && st::byte_at(s, a) <= 255);
    check(st::chr(a).size() <= 4);

    for (const int64_t found : {st::pos(u, s), st::pos_ext(u, s, a), st::last_pos(u, s), st::last_pos_ext(u, s, b)})
        check(found >= 0 && found <= len);
    check(st::count(u, s) <= len);

    check(st::copy(s, a, b).size() <= s.size());
    st::erase(s, a, b);
    check(st::insert(u, s, a).size() == s.size() + u.size());
    st::replace(s, u, s.substr(0, 8), (a & 1) != 0);
    std::string repeated;
    check(st::repeat(u, b & 63, repeated));
    st::filter(s, static_cast<st::Filter>(static_cast<uint32_t>(a) % 3));
    st::hash_to_newline(s);
    st::change_case(s, (b & 1) != 0);
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    check(st::format_number(value, a % 4096, b % 4096).size() <= 255);

    // The zero-terminated routines see the text up to its first zero byte.
    const std::string_view c_view(str.c_text());
    check(Utf8Length(str.c_text()) == st::length(c_view));
    const char* cursor = str.c_text();
    while (*cursor != '\0') Utf8DecodeAdvance(&cursor);
    check(cursor == str.c_text() + c_view.size());
    Utf8CompareN(sub.c_text(), str.c_text(), a);
    check(Utf8CompareNoCase(str.c_text(), str.c_text()) == 0);
    if (const char* last = Utf8FindLastOfEither(str.c_text(), '/', static_cast<uint32_t>(b) & 0x1FFFFF))
        check(last >= str.c_text() && last < str.c_text() + c_view.size());
    return 0;
}
