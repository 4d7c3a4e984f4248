// The reversible scrambler of the passwords and tokens kept in the program's
// own files: a keyed XOR stream of chained text digests, stored as Base64.
// The key is a setting (the global `stored_secret_key`) whose default is the
// built-in key below, so files written with the default keep reading.
//
// [SECTION] Key
// [SECTION] Key stream
// [SECTION] Script

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "base/sha256.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cstdint>
#include <string>

VSL_VAR(reinit);
VSL_VAR(stored_secret_key);

namespace {


// [SECTION] Key
// Built from code tables at run time so the key never stands in the binary
// as one text; two characters of the first part are dropped.
constexpr int32_t KEY_TABLE_1[] = {78, 122, 43, 106, 111, 54, 72};
constexpr int32_t KEY_TABLE_2[] = {85, 123, 71, 98, 42, 78, 77};
constexpr int32_t KEY_TABLE_3[] = {38, 126, 106, 45, 65, 71, 43, 45, 41};
constexpr int32_t KEY_TABLE_4[] = {33, 55, 88, 58, 124, 93, 82};
constexpr int32_t KEY_TABLE_5[] = {101, 99, 36, 53, 64};

template <size_t N>
void append_codes(std::string& out, const int32_t (&codes)[N]) {
    for (int32_t code : codes) out += vsl::chr(code).as_string();
}

// The main object's flag is on exactly while the key stream is made, and
// off again on every way out.
class ReinitOn {
public:
    ReinitOn() : m_main(vsl::first_instance_of("obj_main")) {
        if (m_main != nullptr) vsl::set_member(m_main, vsl::vars::reinit, 1);
    }
    ~ReinitOn() {
        if (m_main != nullptr) vsl::set_member(m_main, vsl::vars::reinit, 0);
    }
    ReinitOn(const ReinitOn&) = delete;
    ReinitOn& operator=(const ReinitOn&) = delete;

private:
    ZBObjectBase* m_main;
};

// [SECTION] Key stream
// At least n + 1 bytes: the key's digest with the suffix rule, then the
// digest of each digest's hexadecimal text.
std::string key_stream_hex(size_t n) {
    std::string h = hashing::text_digest(hashing::stored_secret_key(), true);
    std::string stream;
    for (;;) {
        stream += h;
        if (stream.size() / 2 > n) return stream;
        h = base::sha256_hex(h);
    }
}

uint8_t stream_byte(const std::string& stream, size_t i) {
    return static_cast<uint8_t>(std::stoi(stream.substr(2 * i, 2), nullptr, 16));
}

void xor_in_place(const Value& buffer, size_t n) {
    const std::string stream = key_stream_hex(n);
    for (size_t i = 0; i < n; ++i) {
        const auto at = static_cast<double>(i);
        const int64_t byte = vsl::buffer_peek(buffer, at, BUFFER_U8).to_int64();
        vsl::buffer_poke(buffer, at, BUFFER_U8, static_cast<double>(byte ^ stream_byte(stream, i)));
    }
}

Value hide(const Value& text) {
    const Value buffer = vsl::buffer_create(128, buffer_grow, 1);
    ReinitOn reinit;
    vsl::buffer_write(buffer, BUFFER_STRING, text);
    const auto n = static_cast<size_t>(vsl::buffer_tell(buffer).to_int64() - 1);
    xor_in_place(buffer, n);
    Value stored = vsl::buffer_base64_encode(buffer, 0, static_cast<double>(n));
    vsl::buffer_delete(buffer);
    return stored;
}

Value restore(const Value& text) {
    ReinitOn reinit;
    const Value buffer = vsl::buffer_base64_decode(text);
    // A text that decodes to no bytes restores to nothing.
    if (!vsl::buffer_exists(buffer).to_bool() || buffer.to_real() < 0) return Value::string("");
    const auto n = static_cast<size_t>(vsl::buffer_get_size(buffer).to_int64());
    xor_in_place(buffer, n);
    Value plain = vsl::buffer_peek(buffer, 0, BUFFER_TEXT);
    vsl::buffer_delete(buffer);
    return plain;
}

}  // namespace

namespace hashing {

std::string stored_secret_default_key() {
    std::string first, second;
    append_codes(first, KEY_TABLE_1);
    append_codes(first, KEY_TABLE_2);
    append_codes(first, KEY_TABLE_3);
    append_codes(second, KEY_TABLE_4);
    append_codes(second, KEY_TABLE_5);
    first = vsl::string_delete(std::string_view(first), 13, 2).as_string();
    return first + second;
}

std::string stored_secret_key() {
    const Value setting = vsl::global(vsl::vars::stored_secret_key);
    if (setting.is_string() && !setting.as_string().empty()) return std::string(setting.as_string());
    return stored_secret_default_key();
}

}  // namespace hashing

// [SECTION] Script
VSL_SCRIPT(scr_hide_password) {
    const Value text = app::arg_value(argc, args, 0);
    const bool hiding = app::arg_value(argc, args, 1).to_bool();
    if (vsl::string_length(text).to_real() == 0) return app::give(result, Value::string(""));
    return app::give(result, hiding ? hide(text) : restore(text));
}
