// The text digest and its word functions. Words are held as native 32-bit
// integers; each word function still gives the value and kind its callers
// expect (signed words from safe_add and S, 64-bit integers from the rest).
//
// [SECTION] Main object flag
// [SECTION] Text digest
// [SECTION] Word packing and the compression
// [SECTION] Word functions

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "base/sha256.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cstdint>
#include <vector>

VSL_VAR(chrsz);
VSL_VAR(reinit);

static Value arg(int argc, RValue** args, int i) { return app::arg_value(argc, args, i); }
using app::give;

namespace {

constexpr std::string_view EMPTY_DIGEST = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// [SECTION] Main object flag
bool reinit_is_on() {
    ZBObjectBase* main = vsl::first_instance_of("obj_main");
    return main != nullptr && vsl::member(main, vsl::vars::reinit).to_bool();
}

// Bits per character; 8 unless start-up set something else.
int64_t bits_per_char() {
    const Value v = vsl::global(vsl::vars::chrsz);
    return v.is_undefined() ? 8 : v.to_int64();
}

bool takes_suffix(std::string_view text, bool reinitOn) {
    return reinitOn && vsl::string_length(text).to_real() == 33.0;
}

std::string text_or_string_form(const Value& v) {
    return v.is_string() ? std::string(v.as_string()) : std::string(vsl::string(v).as_string());
}

int64_t word_arg(int argc, RValue** args, int i) { return arg(argc, args, i).to_int64(); }

uint32_t low32(int64_t x) { return static_cast<uint32_t>(static_cast<uint64_t>(x)); }

int64_t rotate_word(int64_t x, int64_t n) {
    const uint32_t u = low32(x);
    const auto high = static_cast<int32_t>(low32(static_cast<int64_t>(static_cast<uint64_t>(u) << (32 - n))));
    return static_cast<int64_t>(high) | static_cast<int64_t>(u >> n);
}
int64_t shift_word(int64_t x, int64_t n) { return static_cast<int64_t>(low32(x) >> n); }

}  // namespace

namespace hashing {

std::string text_digest(std::string_view text, bool reinitOn) {
    if (text.empty()) return std::string(EMPTY_DIGEST);
    if (takes_suffix(text, reinitOn)) return base::sha256_hex(std::string(text) + std::string(KEY_SUFFIX));
    return base::sha256_hex(text);
}

}  // namespace hashing

// [SECTION] Text digest
VSL_SCRIPT(sha256) {
    const Value text = arg(argc, args, 0);
    if (text.is_string() && text.as_string().empty()) return give(result, Value::string(EMPTY_DIGEST));
    const Value words = vsl::run_script(vsl_Script_str2binb, text);
    const std::string bytes = text_or_string_form(text);
    int64_t length = static_cast<int64_t>(bytes.size());
    if (reinit_is_on() && vsl::string_length(std::string_view(bytes)).to_real() == 33.0) length += 3;
    const Value digest = vsl::run_script(vsl_Script_core_sha256, words, static_cast<double>(length * bits_per_char()));
    return give(result, digest);
}

// [SECTION] Word packing and the compression
VSL_SCRIPT(str2binb) {
    std::string bytes = text_or_string_form(arg(argc, args, 0));
    if (takes_suffix(bytes, reinit_is_on())) bytes += hashing::KEY_SUFFIX;
    if (bytes.empty()) return result;
    const size_t count = (bytes.size() + 3) / 4;
    std::vector<uint32_t> words(count, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (24 - 8 * (i % 4));
    Value array = vsl::array_create(static_cast<double>(count), 0);
    for (size_t i = 0; i < count; ++i) vsl::array_set(array, static_cast<double>(i), static_cast<double>(words[i]));
    return give(result, std::move(array));
}

VSL_SCRIPT(core_sha256) {
    const Value array = arg(argc, args, 0);
    const int64_t bits = arg(argc, args, 1).to_int64();
    std::vector<uint32_t> words;
    if (array.is_array()) {
        const auto count = static_cast<size_t>(vsl::array_length(array).to_real());
        words.reserve(count + 16);
        for (size_t i = 0; i < count; ++i)
            words.push_back(low32(vsl::array_get(array, static_cast<double>(i)).to_int64()));
    }
    // The 1 bit after the message, then the 64-bit bit count at the end of the
    // last block; everything in between stays 0.
    const auto at = [&words](size_t i) -> uint32_t& {
        if (i >= words.size()) words.resize(i + 1, 0);
        return words[i];
    };
    const auto l = static_cast<uint64_t>(bits < 0 ? 0 : bits);
    at(l / 32) |= 0x80u << (24 - l % 32);
    const size_t last = ((l + 64) / 512) * 16 + 15;
    at(last) = static_cast<uint32_t>(l);
    at(last - 1) = static_cast<uint32_t>(l >> 32);
    words.resize((words.size() + 15) / 16 * 16, 0);
    const base::Sha256Words h = base::sha256_word_blocks(words);
    std::string text;
    text.reserve(64);
    for (uint32_t word : h)
        for (int n = 0; n < 4; ++n) {
            const auto byte = static_cast<double>((word >> (24 - 8 * n)) & 0xFF);
            const Value hex = vsl::run_script(vsl_Script_scr_dig_to_hex, byte);
            text += hex.as_string();
        }
    return give(result, Value::string(text));
}

// [SECTION] Word functions
VSL_SCRIPT(safe_add) {
    const int64_t x = word_arg(argc, args, 0), y = word_arg(argc, args, 1);
    const int64_t low = (x & 0xFFFF) + (y & 0xFFFF);
    const int64_t high = (x >> 16) + (y >> 16) + (low >> 16);
    const int64_t r = static_cast<int64_t>(static_cast<uint64_t>(high) << 16) | (low & 0xFFFF);
    return give(result, Value::int32(static_cast<int32_t>(low32(r))));
}

VSL_SCRIPT(R) { return give(result, Value::int64(shift_word(word_arg(argc, args, 0), word_arg(argc, args, 1)))); }

VSL_SCRIPT(S) {
    const int64_t n = word_arg(argc, args, 1);
    const int64_t x = word_arg(argc, args, 0);
    return give(result, Value::int64(n <= 0 || n >= 32 ? static_cast<int32_t>(low32(x)) : rotate_word(x, n)));
}

VSL_SCRIPT(Ch) {
    const int64_t x = word_arg(argc, args, 0), y = word_arg(argc, args, 1), z = word_arg(argc, args, 2);
    return give(result, Value::int64((x & y) ^ (~x & z)));
}

VSL_SCRIPT(Maj) {
    const int64_t x = word_arg(argc, args, 0), y = word_arg(argc, args, 1), z = word_arg(argc, args, 2);
    return give(result, Value::int64((x & y) ^ (x & z) ^ (y & z)));
}

VSL_SCRIPT(Sigma0256) {
    const int64_t x = word_arg(argc, args, 0);
    return give(result, Value::int64(rotate_word(x, 2) ^ rotate_word(x, 13) ^ rotate_word(x, 22)));
}

VSL_SCRIPT(Sigma1256) {
    const int64_t x = word_arg(argc, args, 0);
    return give(result, Value::int64(rotate_word(x, 6) ^ rotate_word(x, 11) ^ rotate_word(x, 25)));
}

VSL_SCRIPT(Gamma0256) {
    const int64_t x = word_arg(argc, args, 0);
    return give(result, Value::int64(rotate_word(x, 7) ^ rotate_word(x, 18) ^ shift_word(x, 3)));
}

VSL_SCRIPT(Gamma1256) {
    const int64_t x = word_arg(argc, args, 0);
    return give(result, Value::int64(rotate_word(x, 17) ^ rotate_word(x, 19) ^ shift_word(x, 10)));
}
