#include "engine/Files/Function/Function_Hash.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include "base/base64.h"
#include "base/digest.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// [SECTION] Texts
// [SECTION] Files
// [SECTION] Built-ins
// [SECTION] Registration

// [SECTION] Texts

std::string UnicodeHashBytes(const char* text) {
    std::string units;
    const char* cursor = text;
    while (*cursor != '\0') {
        const uint32_t cp = Utf8DecodeAdvance(&cursor);
        units += static_cast<char>(cp & 0xFF);
        units += static_cast<char>((cp >> 8) & 0xFF);
        // Not a surrogate pair: the stored digests were made this way.
        if (cp >= 0x10000) {
            units += static_cast<char>((cp >> 16) & 0xFF);
            units += static_cast<char>((cp >> 24) & 0xFF);
        }
    }
    return units;
}

namespace {

const uint8_t* bytes_of(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

template <class Digest, size_t N>
void set_digest_text(RValue& result, Digest& digest) {
    char hex[N];
    digest.finish_hex(hex);
    SetStringValueN(&result, hex, N - 1);
}

// [SECTION] Files

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Read in pieces, so a big file never sits in memory whole. False when the
// file cannot be opened (removed since it was found).
template <class Digest>
bool hash_file(const std::string& path, Digest& digest) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    uint8_t chunk[2048];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) digest.update(chunk, got);
    return true;
}

// The save area wins over the game's own files; a file found in neither,
// or gone before it could be read, gives a string without text.
template <class Digest, size_t N>
void file_digest(RValue& result, const RValue* args) {
    const char* name = ArgString(args, 0);
    std::string path;
    if (FileExistsInSaveArea(name))
        path = ResolveSavePath(name);
    else if (FileExistsInBundle(name))
        path = ResolveBundlePath(name);
    Digest digest;
    if (path.empty() || !hash_file(path, digest)) {
        SetStringValue(&result, "");
        return;
    }
    set_digest_text<Digest, N>(result, digest);
}

template <class Digest, size_t N>
void utf8_digest(RValue& result, const RValue* args) {
    const char* text = ArgString(args, 0);
    Digest digest;
    digest.update(bytes_of(text), std::strlen(text));
    set_digest_text<Digest, N>(result, digest);
}

template <class Digest, size_t N>
void unicode_digest(RValue& result, const RValue* args) {
    const std::string units = UnicodeHashBytes(ArgString(args, 0));
    Digest digest;
    digest.update(bytes_of(units.data()), units.size());
    set_digest_text<Digest, N>(result, digest);
}

constexpr size_t MD5_HEX = 33;
constexpr size_t SHA1_HEX = 41;

}  // namespace

// [SECTION] Built-ins

void F_md5_string_utf8(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    utf8_digest<base::Md5Digest, MD5_HEX>(result, args);
}
void F_md5_string_unicode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    unicode_digest<base::Md5Digest, MD5_HEX>(result, args);
}
void F_md5_file(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    file_digest<base::Md5Digest, MD5_HEX>(result, args);
}
void F_sha1_string_utf8(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    utf8_digest<base::Sha1Digest, SHA1_HEX>(result, args);
}
void F_sha1_string_unicode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    unicode_digest<base::Sha1Digest, SHA1_HEX>(result, args);
}
void F_sha1_file(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    file_digest<base::Sha1Digest, SHA1_HEX>(result, args);
}

void F_base64_encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ArgString(args, 0);
    const size_t length = std::strlen(text);
    std::vector<char> out(base::base64_encoded_length(length) + 1);
    base::base64_encode(bytes_of(text), length, out.data());
    SetStringValueN(&result, out.data(), out.size() - 1);
}

// Stops at the first character outside the alphabet; the text ends at the
// first zero byte decoded.
void F_base64_decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ArgString(args, 0);
    std::vector<uint8_t> out(std::strlen(text) * 3 / 4 + 4);
    const size_t decoded = base::base64_decode(text, out.size(), out.data(), false);
    const auto* begin = reinterpret_cast<const char*>(out.data());
    SetStringValueN(&result, begin, strnlen(begin, decoded));
}

// [SECTION] Registration

void RegisterHashBuiltins(BuiltinRegistrar reg) {
    static const BuiltinRow ROWS[] = {
        {"base64_encode", F_base64_encode, 1},
        {"base64_decode", F_base64_decode, 1},
        {"md5_string_unicode", F_md5_string_unicode, 1},
        {"md5_string_utf8", F_md5_string_utf8, 1},
        {"md5_file", F_md5_file, 1},
        {"sha1_string_unicode", F_sha1_string_unicode, 1},
        {"sha1_string_utf8", F_sha1_string_utf8, 1},
        {"sha1_file", F_sha1_file, 1},
    };
    RegisterBuiltinRows(ROWS, reg, false);
}
static const BuiltinArea HASH_AREA(RegisterHashBuiltins);
