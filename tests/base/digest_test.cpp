// SHA-1, MD5 and CRC-32 fed whole and in pieces.
#include "base/base64.h"
#include "base/crc32.h"
#include "base/digest.h"
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(Digest, Sha1AndBase64KnownValues) {
    EXPECT_EQ(base::base64_encode(base::sha1({})), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
    // 56 bytes: the padding needs a second block.
    const auto long_input = bytes_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    EXPECT_EQ(base::base64_encode(base::sha1(long_input)), "hJg+RBw70m66rkqh+VEp5eVGcPE=");
    EXPECT_EQ(base::base64_encode(bytes_of("f")), "Zg==");
    EXPECT_EQ(base::base64_encode(bytes_of("fo")), "Zm8=");
    EXPECT_EQ(base::base64_encode(bytes_of("foo")), "Zm9v");
}

TEST(Digest, PiecesHashAsOneStream) {
    std::string million(1000000, 'a');
    base::Sha1Digest whole;
    whole.update(reinterpret_cast<const uint8_t*>(million.data()), million.size());
    char a[41];
    whole.finish_hex(a);
    EXPECT_STREQ(a, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // Uneven pieces across block edges give the same digest.
    base::Md5Digest m1, m2;
    const auto* p = reinterpret_cast<const uint8_t*>(million.data());
    m1.update(p, 1000);
    for (size_t at = 0, step = 1; at < 1000; at += step, step = step % 67 + 1)
        m2.update(p + at, std::min<size_t>(step, 1000 - at));
    char h1[33], h2[33];
    m1.finish_hex(h1);
    m2.finish_hex(h2);
    EXPECT_STREQ(h1, h2);
    EXPECT_EQ(base::crc32_continue(base::crc32_continue(0xFFFFFFFFu, p, 3), p, 6), base::crc32_continue(0xFFFFFFFFu, p, 9));
}

TEST(Digest, Crc32MatchesTheBitwiseRegisterAtEveryLengthAndCut) {
    // The check value of "123456789" is 0xCBF43926 after the final inversion we leave out.
    const auto check = bytes_of("123456789");
    EXPECT_EQ(base::crc32_continue(base::CRC32_START, check.data(), check.size()), ~0xCBF43926u);
    std::vector<uint8_t> bytes(70);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t n = 0; n <= bytes.size(); ++n) {
        SCOPED_TRACE(n);
        uint32_t bitwise = base::CRC32_START;
        for (size_t i = 0; i < n; ++i) {
            bitwise ^= bytes[i];
            for (int k = 0; k < 8; ++k) bitwise = (bitwise >> 1) ^ (0xEDB88320u & (0u - (bitwise & 1u)));
        }
        EXPECT_EQ(base::crc32_continue(base::CRC32_START, bytes.data(), n), bitwise);
        const size_t cut = n / 3;
        EXPECT_EQ(base::crc32_continue(base::crc32_continue(base::CRC32_START, bytes.data(), cut), bytes.data() + cut, n - cut),
                  bitwise);
    }
}

TEST(Digest, Sha256AndHmacPublishedVectors) {
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the padding needs a second block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::sha256_hex(c.text), c.hex);
    }
    EXPECT_EQ(base::sha256_hex(base::hmac_sha256_words("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}
