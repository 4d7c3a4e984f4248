// Base64: round trips, where decoding stops, the output bound and the
// decoded-length answer the buffer built-ins rely on.
#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, EncodesWithFillAndDecodesBack) {
    using namespace std::string_literals;
    struct Case {
        std::string plain;
        const char* encoded;
    };
    const Case cases[] = {
        {""s, ""}, {"f"s, "Zg=="}, {"fo"s, "Zm8="}, {"foo"s, "Zm9v"}, {"foob"s, "Zm9vYg=="}, {"\xff\xfe\x00"s, "//4A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        const std::string& plain = c.plain;
        std::string out(base::base64_encoded_length(plain.size()) + 1, '?');
        base::base64_encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out.data());
        EXPECT_STREQ(out.c_str(), c.encoded);

        uint8_t back[16] = {};
        const size_t n = base::base64_decode(c.encoded, sizeof back, back, false);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), n), plain);
    }
}

TEST(Base64, DecodingStopsAtFillOrForeignCharactersAndAtCapacity) {
    uint8_t out[8] = {};
    EXPECT_EQ(base::base64_decode("Zm9v!Zm9v", sizeof out, out, false), 3u);  // stops at '!'
    EXPECT_EQ(base::base64_decode("Zm9vYg", sizeof out, out, false), 4u);     // last group of 2 gives 1
    EXPECT_EQ(base::base64_decode("Z", sizeof out, out, false), 0u);

    uint8_t small[4] = {9, 9, 9, 9};
    EXPECT_EQ(base::base64_decode("Zm9vYmFy", 2, small, true), 2u);  // no room left for the NUL
    EXPECT_EQ(small[2], 9);
    EXPECT_EQ(base::base64_decode("Zm8=", 4, small, true), 2u);
    EXPECT_EQ(small[2], 0);
}

TEST(Base64, DecodedLength) {
    struct Case {
        const char* text;
        int64_t want;
    };
    const Case cases[] = {
        {"", -3}, {"Zg==", 1}, {"Zm8=", 2}, {"Zm9v", 3}, {"Zm9vYg", 4}, {"Zm9vYmFy", 6},
        {"Zm9v!x", 4},  // only the last group is looked at: an upper bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::base64_decoded_length(c.text), c.want);
    }
}

}  // namespace
