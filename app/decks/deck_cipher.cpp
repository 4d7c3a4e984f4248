// The cipher of locked decks: a byte stream from chained digests of five key
// phrases, XORed over a whitespace prefix and the text, stored as base64.
// It only hides a deck from casual reading; every installation shares the
// key material, or shared decks would not open elsewhere.
//
// The prefix comes from a generator of its own, seeded with the text's byte
// length: the script generator is never reseeded, because challenges and
// identifiers are drawn from it.
//
// [SECTION] Key material
// [SECTION] Key ring
// [SECTION] Prefix
// [SECTION] Byte loop
// [SECTION] Script

#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "base/base64.h"
#include "base/crc32.h"
#include "base/sha256.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_vars.h"

#include <array>
#include <vector>

VSL_VAR(deck_cipher_key);

namespace {

// [SECTION] Key material
constexpr int32_t DIGEST_SLOTS = 31;
constexpr int32_t PHRASES = 5;
constexpr std::array<std::string_view, PHRASES> DEFAULT_PHRASES = {
    "Amber lantern", "Seven gulls fly", "North by reed", "Copper kettles", "Rain, then tea"};
constexpr std::array<int32_t, PHRASES> PHRASE_SLOTS = {3, 9, 16, 22, 28};
struct Pair {
    int32_t slot, left, right;
};
// Each entry names two slots already filled when it is reached.
constexpr std::array<Pair, DIGEST_SLOTS - PHRASES> PAIRS = {{
    {0, 3, 9},
    {1, 16, 22},
    {2, 28, 0},
    {4, 1, 3},
    {5, 9, 2},
    {6, 4, 16},
    {7, 22, 5},
    {8, 6, 28},
    {10, 7, 0},
    {11, 8, 1},
    {12, 10, 2},
    {13, 11, 4},
    {14, 12, 5},
    {15, 13, 6},
    {17, 14, 7},
    {18, 15, 8},
    {19, 17, 10},
    {20, 18, 11},
    {21, 19, 12},
    {23, 20, 13},
    {24, 21, 14},
    {25, 23, 15},
    {26, 24, 17},
    {27, 25, 18},
    {29, 26, 19},
    {30, 27, 20},
}};
constexpr size_t RING_LENGTH = 613;
constexpr uint32_t CYCLE_STEP = 37;
constexpr size_t FEEDBACK_PERIOD = 100003;
constexpr uint32_t FEEDBACK_STEP = 59;
constexpr std::array<std::string_view, 3> PREFIX_ALPHABET = {" ", "\t", "\r\n"};

std::vector<std::string> split_phrases(std::string_view material) {
    std::vector<std::string> phrases;
    size_t start = 0;
    for (;;) {
        const size_t bar = material.find('|', start);
        phrases.emplace_back(material.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return phrases;
        start = bar + 1;
    }
}

bool is_key_material(std::string_view material) {
    const std::vector<std::string> phrases = split_phrases(material);
    if (phrases.size() != PHRASES) return false;
    for (const std::string& p : phrases)
        if (p.empty()) return false;
    return true;
}

// [SECTION] Key ring
// Every group of four hexadecimal digits adds its low byte, its high byte
// and two zero bytes; the 1,984 bytes wrap round the ring and the reading
// starts where the writing stopped.
struct Ring {
    std::array<uint8_t, RING_LENGTH> bytes{};
    size_t start = 0;
};

Ring make_ring() {
    const std::vector<std::string> phrases = split_phrases(decks::cipher_key_material());
    std::array<std::string, DIGEST_SLOTS> digests;
    for (int32_t i = 0; i < PHRASES; ++i) digests[PHRASE_SLOTS[i]] = base::sha256_hex(phrases[i]);
    for (const Pair& p : PAIRS) digests[p.slot] = base::sha256_hex(digests[p.left] + digests[p.right]);
    Ring ring;
    size_t at = 0;
    for (const std::string& digest : digests) {
        for (size_t g = 0; g < 64; g += 4) {
            const auto value = static_cast<uint32_t>(std::stoul(digest.substr(g, 4), nullptr, 16));
            const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), 0, 0};
            for (uint8_t b : le) {
                ring.bytes[at] = b;
                at = (at + 1) % RING_LENGTH;
            }
        }
    }
    ring.start = at;
    return ring;
}

// [SECTION] Prefix
// SplitMix64: small, and the same sequence on every machine.
class PrefixGenerator {
public:
    explicit PrefixGenerator(uint64_t seed) : m_state(seed) {}
    // floor(uniform [0, 1) x n)
    uint32_t below(uint32_t n) {
        m_state += 0x9E3779B97F4A7C15ull;
        uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<uint32_t>((z >> 32) * n >> 32);
    }

private:
    uint64_t m_state;
};

std::string prefix_for(size_t byteLength) {
    PrefixGenerator gen(byteLength);
    const uint32_t count = 2 + gen.below(100);
    std::string prefix;
    for (uint32_t i = 0; i < count; ++i) prefix += PREFIX_ALPHABET[gen.below(3)];
    return prefix;
}

// [SECTION] Byte loop
// Enciphering and deciphering are the same XOR with a stream that depends
// on neither the text nor the direction.
void apply_stream(std::string& bytes) {
    const Ring ring = make_ring();
    uint32_t feedback = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        if (n > 0 && n % FEEDBACK_PERIOD == 0) feedback = (feedback + FEEDBACK_STEP) % 256;
        const uint32_t k = ring.bytes[(ring.start + n) % RING_LENGTH] + CYCLE_STEP * static_cast<uint32_t>(n / RING_LENGTH);
        bytes[n] = static_cast<char>(static_cast<uint8_t>(bytes[n]) ^ static_cast<uint8_t>(k) ^ feedback);
    }
}

}  // namespace

namespace decks {

std::string cipher_default_key_material() {
    std::string material;
    for (std::string_view phrase : DEFAULT_PHRASES) {
        if (!material.empty()) material += '|';
        material += phrase;
    }
    return material;
}

std::string cipher_key_material() {
    const Value setting = vsl::global(vsl::vars::deck_cipher_key);
    if (setting.is_string() && is_key_material(setting.as_string())) return std::string(setting.as_string());
    return cipher_default_key_material();
}

void load_cipher_key_setting() {
    vsl::ini_open(program_folder() + "settings.ini");
    const Value setting = vsl::ini_read_string("settings", CIPHER_KEY_SETTING, cipher_default_key_material());
    vsl::ini_close();
    vsl::set_global(vsl::vars::deck_cipher_key, setting);
}

std::string encipher(std::string_view text) {
    std::string bytes = prefix_for(text.size());
    bytes += text;
    apply_stream(bytes);
    return base::base64_encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> decipher(std::string_view cipherText) {
    const std::string text(cipherText);
    const int64_t capacity = base::base64_decoded_length(text.c_str());
    if (capacity <= 0) return std::nullopt;
    std::string bytes(static_cast<size_t>(capacity), '\0');
    bytes.resize(base::base64_decode(text.c_str(), bytes.size(), reinterpret_cast<uint8_t*>(bytes.data()), false));
    if (bytes.empty()) return std::nullopt;
    apply_stream(bytes);
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

uint32_t layout_checksum(std::string_view text) {
    return base::crc32_continue(base::CRC32_START, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace decks

// [SECTION] Script
// (text, encipher): the cipher text, or the deciphered text; undefined when
// a cipher text decodes to no byte, which no deciphered text can be.
VSL_SCRIPT(scr_encrypt_deck) {
    const Value text = app::arg_value(argc, args, 0);
    const std::string bytes = text.is_string() ? std::string(text.as_string()) : app::string_of(text);
    if (app::arg_value(argc, args, 1).to_bool()) return app::give(result, decks::encipher(bytes));
    const std::optional<std::string> plain = decks::decipher(bytes);
    return app::give(result, plain ? Value::string(*plain) : Value{});
}
