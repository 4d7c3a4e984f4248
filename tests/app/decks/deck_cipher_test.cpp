// The cipher of locked decks and the layout checksum.
#include "app/decks/deck_test.h"

#include "engine/vsl/vsl_math.h"

#include <cmath>

namespace {

// The prefix is whitespace only; what follows is the text.
std::string without_prefix(const std::string& s) { return s.substr(s.find_first_not_of(" \t\r\n")); }

}  // namespace

TEST_F(DeckTest, CipherRoundTripsAndIsDeterministic) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case CASES[] = {
        {"deck json", R"({"deck_name":"Main","button_list":[{"button_id":"ID1","command_list":[{"cmd":3}]}]})"},
        {"non-ascii", "{ \"deck_name\": \"Décks ö 🎛\" }"},
        {"past the ring", std::string(2000, 'x')},
        {"past the feedback period", std::string(250000, 'k') + "end"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value cipher = vsl::run_script(vsl_Script_scr_encrypt_deck, c.text, true);
        ASSERT_TRUE(cipher.is_string());
        EXPECT_EQ(text(vsl::run_script(vsl_Script_scr_encrypt_deck, c.text, true)), text(cipher));
        const Value plain = vsl::run_script(vsl_Script_scr_encrypt_deck, cipher);  // no flag: deciphers
        ASSERT_TRUE(plain.is_string());
        EXPECT_EQ(without_prefix(text(plain)), c.text);
        // 4 x ceil(bytes / 3) characters over prefix and text together.
        const size_t bytes = text(plain).size();
        EXPECT_EQ(text(cipher).size(), 4 * ((bytes + 2) / 3));
        EXPECT_NE(text(cipher).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), 0u);
    }
}

TEST_F(DeckTest, CipherPrefixDependsOnByteLengthOnly) {
    const std::string a = *decks::decipher(decks::encipher("{\"a\":1}"));
    const std::string b = *decks::decipher(decks::encipher("{\"b\":2}"));
    EXPECT_EQ(a.substr(0, a.size() - 7), b.substr(0, b.size() - 7));
    EXPECT_GE(a.size() - 7, 2u);
    // The empty text: its prefix alone, always the same.
    EXPECT_EQ(decks::encipher(""), decks::encipher(""));
    EXPECT_FALSE(decks::decipher("").has_value());
    EXPECT_TRUE(vsl::run_script(vsl_Script_scr_encrypt_deck, "", false).is_undefined());
    // A text the cipher did not make deciphers to unrelated bytes.
    const std::optional<std::string> junk = decks::decipher("bm90IGEgZGVjaw");
    ASSERT_TRUE(junk.has_value());
    EXPECT_EQ(junk->find("not a deck"), std::string::npos);
}

// Challenges and identifiers are drawn from the script generator; the
// cipher must leave its sequence alone.
TEST_F(DeckTest, CipherLeavesTheScriptGeneratorAlone) {
    vsl::random_set_seed(1234);
    const double first = vsl::random(1.0).to_real();
    const double second = vsl::random(1.0).to_real();
    vsl::random_set_seed(1234);
    EXPECT_EQ(vsl::random(1.0).to_real(), first);
    decks::encipher(std::string(300, 'q'));
    decks::decipher(decks::encipher("x"));
    EXPECT_EQ(vsl::random(1.0).to_real(), second);
}

TEST_F(DeckTest, CipherKeyMaterialIsASettingWithTheBuiltInDefault) {
    const std::string text = R"({"deck_name":"Locked"})";
    const std::string builtIn = decks::encipher(text);
    struct Case {
        const char* name;
        const char* setting;  // nullptr: no setting
        bool sameAsBuiltIn;
    };
    const Case CASES[] = {
        {"absent", nullptr, true},
        {"four phrases", "a|b|c|d", true},
        {"an empty phrase", "a|b||d|e", true},
        {"the default itself", nullptr, true},
        {"other phrases", "one|two|three|four|five", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        vsl::set_global(vsl::vars::deck_cipher_key, c.setting ? Value::string(c.setting) : Value{});
        const std::string cipher = decks::encipher(text);
        EXPECT_EQ(cipher == builtIn, c.sameAsBuiltIn);
        EXPECT_EQ(without_prefix(*decks::decipher(cipher)), text);
    }
    // Read from settings.ini by name.
    write("settings.ini", "[settings]\ndeckCipherKey=\"one|two|three|four|five\"\n");
    decks::load_cipher_key_setting();
    EXPECT_EQ(decks::cipher_key_material(), "one|two|three|four|five");
    std::filesystem::remove(path("settings.ini"));
    decks::load_cipher_key_setting();
    EXPECT_EQ(decks::cipher_key_material(), decks::cipher_default_key_material());
}

TEST_F(DeckTest, LayoutChecksumIsTheComplementOfCrc32) {
    EXPECT_EQ(decks::layout_checksum("123456789"), 0x340BC6D9u);  // ~0xCBF43926
    EXPECT_EQ(decks::layout_checksum(""), 0xFFFFFFFFu);
}
