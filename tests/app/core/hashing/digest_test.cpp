// The text digest, the buffer digest and HMAC: published vectors, OpenSSL
// on random inputs, the suffix rule, the word functions and the buffer
// forms with their errors.

#include "app/core/hashing/hashing.h"

#include "base/sha256.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"

#include "app/core/hashing/script_fixture.h"
#include <gtest/gtest.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <random>
#include <string>

namespace {

std::string hex_of(const unsigned char* bytes, size_t count) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) out += {DIGITS[bytes[i] >> 4], DIGITS[bytes[i] & 0xF]};
    return out;
}

std::string openssl_sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return hex_of(digest, sizeof digest);
}

std::string openssl_hmac(const std::string& key, const std::string& message) {
    unsigned char digest[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return hex_of(digest, length);
}

std::string text_of(const Value& v) { return std::string(v.as_string()); }

// A buffer holding the bytes, position at the end.
Value buffer_with(const std::string& bytes) {
    Value buffer = vsl::buffer_create(static_cast<double>(bytes.size()), 0, 1);
    for (unsigned char b : bytes) vsl::buffer_write(buffer, 1, static_cast<double>(b));
    return buffer;
}

class DigestTest : public AppScriptTest {};

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

TEST_F(DigestTest, PublishedVectorsThroughEveryForm) {
    const Vector VECTORS[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"four hundred and forty-eight bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"two-byte character", "\xc3\xa9", nullptr},
    };
    for (const Vector& v : VECTORS) {
        SCOPED_TRACE(v.name);
        const std::string expected = v.digest != nullptr ? v.digest : openssl_sha256(v.message);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_sha256, v.message)), expected);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_string_sha256, v.message)), expected);
        const Value buffer = buffer_with(v.message);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_buffer_sha256, buffer)), expected);
        vsl::buffer_delete(buffer);
    }
}

TEST_F(DigestTest, MatchesOpenSslOnRandomInputsAtBlockEdges) {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> byte(1, 255);
    std::vector<size_t> lengths = {0, 1, 55, 56, 63, 64, 65, 119, 120, 183, 184, 1000};
    for (int i = 0; i < 40; ++i) lengths.push_back(static_cast<size_t>(gen() % 300));
    for (size_t length : lengths) {
        std::string message(length, '\0'), key(static_cast<size_t>(gen() % 130), '\0');
        for (char& c : message) c = static_cast<char>(byte(gen));
        for (char& c : key) c = static_cast<char>(byte(gen));
        SCOPED_TRACE("length " + std::to_string(length) + ", key " + std::to_string(key.size()));
        const std::string expected = openssl_sha256(message);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_sha256, message)), expected);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_string_sha256, message)), expected);
        const Value buffer = buffer_with(message);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_buffer_sha256, buffer, 0, static_cast<double>(length), true)),
                  expected);
        EXPECT_FALSE(vsl::buffer_exists(buffer).to_bool());
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_hmac_sha256, key, message)), openssl_hmac(key, message));
    }
}

TEST_F(DigestTest, HmacPublishedVectors) {
    struct HmacCase {
        const char* name;
        std::string key, message;
        const char* mac;
    };
    const HmacCase CASES[] = {
        {"short key", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"text key", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"131-byte key", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"64-byte key used as it is", std::string(64, 'k'), "m", nullptr},
        {"65-byte key is hashed first", std::string(65, 'k'), "m", nullptr},
        {"empty key and message", "", "", nullptr},
        {"characters above 127", "cl\xc3\xa9", "r\xc3\xa9sum\xc3\xa9", nullptr},
    };
    for (const HmacCase& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.mac != nullptr ? c.mac : openssl_hmac(c.key, c.message);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_hmac_sha256, c.key, c.message)), expected);
    }
}

TEST_F(DigestTest, SuffixRuleCountsCharactersAndNeedsTheFlag) {
    const std::string ascii33(33, 'x');
    const std::string wide33 = std::string(31, 'x') + "\xc3\xa9\xc3\xa9";  // 33 characters, 35 bytes
    const std::string bytes33 = std::string(29, 'x') + "\xc3\xa9\xc3\xa9";  // 31 characters, 33 bytes
    struct Case {
        const char* name;
        std::string text;
        bool flag;
        bool suffixed;
    };
    const Case CASES[] = {
        {"33 characters, flag off", ascii33, false, false}, {"33 characters, flag on", ascii33, true, true},
        {"32 characters", std::string(32, 'x'), true, false}, {"34 characters", std::string(34, 'x'), true, false},
        {"33 characters of 35 bytes", wide33, true, true},  {"31 characters of 33 bytes", bytes33, true, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string expected = openssl_sha256(c.suffixed ? c.text + std::string(hashing::KEY_SUFFIX) : c.text);
        EXPECT_EQ(hashing::text_digest(c.text, c.flag), expected);
    }
    // Without a main object the script reads the flag as off.
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_sha256, ascii33)), openssl_sha256(ascii33));
}

TEST_F(DigestTest, WordFunctions) {
    struct Case {
        const char* name;
        TCompiledFunction script;
        double x, y;
        double want;
    };
    const Case CASES[] = {
        {"safe_add overflows to the sign", vsl_Script_safe_add, 2147483647, 1, -2147483648.0},
        {"safe_add of -1 and 1", vsl_Script_safe_add, -1, 1, 0},
        {"safe_add wraps 2^32", vsl_Script_safe_add, 4294967295.0, 1, 0},
        {"R of -1 by 28", vsl_Script_R, -1, 28, 15},
        {"S of 1 by 1", vsl_Script_S, 1, 1, -2147483648.0},
        {"S keeps the low 32 bits", vsl_Script_S, 4294967296.0 + 2, 1, 1},
        {"Gamma0256 of 0", vsl_Script_Gamma0256, 0, 0, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vsl::run_script(c.script, c.x, c.y).to_real(), c.want);
    }
    // The family agrees with the compression: a digest built from its parts.
    const Value words = vsl::run_script(vsl_Script_str2binb, "abc");
    ASSERT_TRUE(words.is_array());
    EXPECT_EQ(vsl::array_length(words).to_real(), 1.0);
    EXPECT_EQ(vsl::array_get(words, 0).to_real(), 0x61626300);
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_core_sha256, words, 24)), openssl_sha256("abc"));
}

TEST_F(DigestTest, BufferFormsAndRanges) {
    const std::string bytes = "0123456789";
    const Value buffer = buffer_with(bytes);

    // Copy form with an offset: only the range, the buffer untouched.
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_buffer_sha256, buffer, 2, 5)), openssl_sha256("23456"));
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_buffer_sha256, buffer, 3)), openssl_sha256("3456789"));
    EXPECT_EQ(vsl::buffer_peek(buffer, 2, 1).to_real(), '2');
    EXPECT_EQ(vsl::buffer_get_size(buffer).to_real(), 10.0);

    // Array form: the eight words of the hex form.
    const Value array = vsl::run_script(vsl_Script_buffer_sha256, buffer, 0, 10, false, false);
    ASSERT_TRUE(array.is_array());
    const std::string hex = openssl_sha256(bytes);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vsl::array_get(array, i).to_real(),
                  static_cast<double>(std::stoul(hex.substr(8 * static_cast<size_t>(i), 8), nullptr, 16)));
    }

    EXPECT_EQ(error_of([&] { vsl::run_script(vsl_Script_buffer_sha256, buffer, 0, 10); }), "");
    EXPECT_EQ(error_of([&] { vsl::run_script(vsl_Script_buffer_sha256, buffer, 1, 10); }),
              "Attempting to read outside buffer (offset + size = 11, buffer size = 10)");
    EXPECT_EQ(error_of([] { vsl::run_script(vsl_Script_buffer_sha256, 77, 0, 1); }),
              "Buffer 77 doesn't exist. In button *, command * (#*)");
    EXPECT_EQ(error_of([] { vsl::run_script(vsl_Script_buffer_sha256, 77); }), "Illegal Buffer Index 77");
    vsl::buffer_delete(buffer);

    // The in-place form consumes the buffer in the array form as well.
    const Value handed = buffer_with("abc");
    const Value words = vsl::run_script(vsl_Script_buffer_sha256, handed, Value{}, Value{}, true, false);
    EXPECT_TRUE(words.is_array());
    EXPECT_FALSE(vsl::buffer_exists(handed).to_bool());
}

}  // namespace
