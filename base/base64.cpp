#include "base/base64.h"

#include <cstring>

namespace base {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for '=' and every character outside the alphabet.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void base64_encode(const uint8_t* data, size_t length, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        const size_t n = length - i < 3 ? length - i : 3;
        const uint32_t group = (static_cast<uint32_t>(data[i]) << 16) |
                               (n > 1 ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) | (n > 2 ? data[i + 2] : 0);
        out[o++] = ALPHABET[(group >> 18) & 63];
        out[o++] = ALPHABET[(group >> 12) & 63];
        out[o++] = n > 1 ? ALPHABET[(group >> 6) & 63] : '=';
        out[o++] = n > 2 ? ALPHABET[group & 63] : '=';
    }
    out[o] = '\0';
}

std::string base64_encode(std::span<const uint8_t> bytes) {
    std::string out(base64_encoded_length(bytes.size()), '\0');
    // The string's own terminator takes the NUL.
    base64_encode(bytes.data(), bytes.size(), out.data());
    return out;
}

size_t base64_decode(const char* text, size_t capacity, uint8_t* out, bool terminate) {
    size_t written = 0;
    uint32_t group = 0;
    int count = 0;
    auto put = [&](uint8_t byte) {
        if (written < capacity) out[written++] = byte;
    };
    for (const char* p = text; sextet(*p) >= 0; ++p) {
        group = (group << 6) | static_cast<uint32_t>(sextet(*p));
        if (++count == 4) {
            put(static_cast<uint8_t>(group >> 16));
            put(static_cast<uint8_t>(group >> 8));
            put(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    if (count >= 2) {
        group <<= 6 * (4 - count);
        put(static_cast<uint8_t>(group >> 16));
        if (count == 3) put(static_cast<uint8_t>(group >> 8));
    }
    if (terminate && written < capacity) out[written] = '\0';
    return written;
}

int64_t base64_decoded_length(const char* text) {
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    const int64_t lastGroup = (length + 3) / 4 * 4 - 4;
    int64_t size = lastGroup / 4 * 3;
    for (int64_t i = lastGroup + 1; i < lastGroup + 4 && i < length; ++i) {
        if (i < 0) continue;
        if (sextet(text[i]) < 0) break;
        ++size;
    }
    return size;
}

}  // namespace base
