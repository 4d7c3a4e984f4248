// The stored-secret scrambler (against a reference built on OpenSSL, with a
// pinned stored form so the default key can never drift), the key setting,
// the character-shift scrambler, salts and identifiers.

#include "app/core/hashing/hashing.h"

#include "engine/vsl/vsl_math.h"

#include "app/core/hashing/script_fixture.h"
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cctype>
#include <string>

VSL_VAR(stored_secret_key);

namespace {

std::string text_of(const Value& v) { return std::string(v.as_string()); }

std::string sha_hex(const std::string& bytes) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : d) out += {DIGITS[b >> 4], DIGITS[b & 0xF]};
    return out;
}

// The stored form computed independently: XOR with the digest chain that
// starts at the key followed by the suffix, then standard Base64.
std::string reference_hide(const std::string& key, const std::string& text) {
    std::string h = sha_hex(key + std::string(hashing::KEY_SUFFIX)), stream;
    for (;;) {
        stream += h;
        if (stream.size() / 2 > text.size()) break;
        h = sha_hex(h);
    }
    std::string bytes = text;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ std::stoi(stream.substr(2 * i, 2), nullptr, 16));
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

class ScramblerTest : public AppScriptTest {
protected:
    void TearDown() override {
        vsl::set_global(vsl::vars::stored_secret_key, Value{});
        AppScriptTest::TearDown();
    }
    static std::string hide(const std::string& text) {
        return text_of(vsl::run_script(vsl_Script_scr_hide_password, text, true));
    }
    static std::string restore(const std::string& text) {
        return text_of(vsl::run_script(vsl_Script_scr_hide_password, text, false));
    }
};

TEST_F(ScramblerTest, DefaultKeyIsFixed) {
    const std::string key = hashing::stored_secret_default_key();
    EXPECT_EQ(key.size(), 33u);
    for (char c : key) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << c;
    // Stored files depend on this exact form.
    EXPECT_EQ(hide("password"), "iEsxCb7Fmkg=");
}

TEST_F(ScramblerTest, RoundTripsAndMatchesTheReference) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case CASES[] = {
        {"one byte", "a"},
        {"password", "hunter2"},
        {"outside ASCII", "p\xc3\xa4ss \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"exactly one stream block", std::string(32, 'z')},
        {"several stream blocks", std::string(100, 'q') + "oauth:abcdef0123456789"},
    };
    const std::string key = hashing::stored_secret_default_key();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const std::string stored = hide(c.text);
        EXPECT_EQ(stored, reference_hide(key, c.text));
        EXPECT_EQ(stored.size(), 4 * ((c.text.size() + 2) / 3));
        EXPECT_EQ(hide(c.text), stored);  // deterministic
        EXPECT_EQ(restore(stored), c.text);
    }
    EXPECT_EQ(hide("a").substr(2), "==");
    // Common prefix, common start up to the group holding the first difference.
    EXPECT_EQ(hide("abcdefX").substr(0, 8), hide("abcdefY").substr(0, 8));
}

TEST_F(ScramblerTest, EmptyAndForeignTexts) {
    EXPECT_EQ(hide(""), "");
    EXPECT_EQ(restore(""), "");
    EXPECT_EQ(restore("q"), "");  // no bytes decode from one character
    EXPECT_EQ(error_of([] { (void)restore("NotScrambled+/09"); }), "");
    // Absent direction restores.
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_scr_hide_password, hide("x"))), "x");
}

TEST_F(ScramblerTest, KeySettingReplacesTheDefault) {
    const std::string defaultForm = hide("secret");
    vsl::set_global(vsl::vars::stored_secret_key, Value::string(hashing::stored_secret_default_key()));
    EXPECT_EQ(hide("secret"), defaultForm);

    const std::string own = "an installation's own key text of 33";
    vsl::set_global(vsl::vars::stored_secret_key, Value::string(own));
    const std::string ownForm = hide("secret");
    EXPECT_NE(ownForm, defaultForm);
    EXPECT_EQ(restore(ownForm), "secret");
}

TEST_F(ScramblerTest, CharacterShift) {
    struct Case {
        const char* name;
        std::string text;
        double amount;
        std::string want;
    };
    const Case CASES[] = {
        {"empty", "", 5, ""},
        {"zero amount", "Token", 0, "Token"},
        {"ascii", "abc", 1, "bcd"},
        {"by code point", "\xc3\xa9", 1, "\xc3\xaa"},
        {"down", "bcd", -1, "abc"},
        {"shift to zero drops the character", "a\x01z", -1, "`y"},
        {"negative code keeps its low seven bits", "\x01", -2, "\x7f"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_of(vsl::run_script(vsl_Script_cc_encrypt, c.text, c.amount)), c.want);
    }
    const std::string text = "Tw\xc3\xaftch \xe2\x82\xac token";
    const Value shifted = vsl::run_script(vsl_Script_cc_encrypt, text, 7);
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_cc_encrypt, shifted, -7)), text);
}

bool all_of(const std::string& text, const char* alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
}

TEST_F(ScramblerTest, SaltsAndIdentifiers) {
    const std::string salt = text_of(vsl::run_script(vsl_Script_generateSalt));
    EXPECT_EQ(salt.size(), 40u);
    EXPECT_TRUE(all_of(salt, "0123456789ABCDEF")) << salt;
    EXPECT_NE(text_of(vsl::run_script(vsl_Script_generateSalt)), salt);

    struct Length {
        const char* name;
        Value length;
        size_t digits;
    };
    const Length LENGTHS[] = {
        {"default", Value{}, 12}, {"sixteen", Value::real(16), 16}, {"zero", Value::real(0), 0},
        {"negative", Value::real(-3), 0}, {"fraction counts up", Value::real(2.5), 3},
    };
    for (const Length& c : LENGTHS) {
        SCOPED_TRACE(c.name);
        const std::string id = text_of(vsl::run_script(vsl_Script_generate_numeric_id, c.length));
        EXPECT_EQ(id.size(), c.digits);
        EXPECT_TRUE(all_of(id, "0123456789")) << id;
    }

    const std::string uuid = text_of(vsl::run_script(vsl_Script_generate_uuid));
    ASSERT_EQ(uuid.size(), 36u);
    for (size_t i = 0; i < uuid.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(uuid[i], '-');
        else if (i == 14) EXPECT_EQ(uuid[i], '4');
        else if (i == 19) EXPECT_EQ(uuid[i], 'a');
        else EXPECT_TRUE(all_of(std::string(1, uuid[i]), "0123456789ABCDEF"));
    }

    // The script generator's identifiers repeat under the same seed.
    vsl::random_set_seed(42);
    const std::string id = text_of(vsl::run_script(vsl_Script_generate_numeric_id));
    const std::string user = text_of(vsl::run_script(vsl_Script_generate_uuid));
    vsl::random_set_seed(42);
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_generate_numeric_id)), id);
    EXPECT_EQ(text_of(vsl::run_script(vsl_Script_generate_uuid)), user);
}

}  // namespace
