// Hexadecimal digits, hexadecimal text back to numbers, the lenient decimal
// reader and the linear remap.
#include <cmath>
#include <limits>

#include "app/app_test.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/vsl/vsl_vars.h"

namespace {

using HexNumbersTest = AppTest;

TEST_F(HexNumbersTest, ByteDigitsAreTwoLowercaseCharacters) {
    struct Case {
        double in;
        const char* want;
    };
    const Case cases[] = {{0, "00"}, {10, "0a"}, {255, "ff"}, {127.9, "7f"}, {-0.5, "00"}, {16, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vsl::run_script(vsl_Script_scr_dig_to_hex, c.in).as_string(), c.want);
    }
}

TEST_F(HexNumbersTest, ByteDigitsOutsideAByteFailAsAnIndexWould) {
    struct Case {
        double in;
        const char* message;
    };
    const Case cases[] = {{-1, "index out of bounds request -1 maximum size is 16"},
                          {256, "index out of bounds request 16 maximum size is 16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(value_test::raised_message([&] { vsl::run_script(vsl_Script_scr_dig_to_hex, c.in); }), c.message);
    }
}

TEST_F(HexNumbersTest, DecimalToHexPadsAndWritesNegativesInTwosComplement) {
    struct Case {
        double dec;
        double width;  // NaN: not given
        const char* want;
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {255, none, "FF"}, {255, 4, "00FF"}, {4096, none, "1000"}, {0, none, "0"},    {0, 0, ""},
        {10.7, none, "A"}, {-1, none, "F"},  {-1, 4, "FFFF"},      {-16, none, "F0"}, {-255, none, "F01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dec) + " width " + std::to_string(c.width));
        const Value got = std::isnan(c.width) ? vsl::run_script(vsl_Script_dec_to_hex, c.dec)
                                              : vsl::run_script(vsl_Script_dec_to_hex, c.dec, c.width);
        EXPECT_EQ(got.as_string(), c.want);
    }
}

TEST_F(HexNumbersTest, HexTextToNumberCountsEveryCharacterAsAPlace) {
    struct Case {
        const char* in;
        double want;
    };
    const Case cases[] = {{"ff", 255}, {"FF", 255}, {"1A", 26},    {"a0", 160}, {"0x1F", 31},
                          {"#1F", 31}, {"1z", 16},  {"FF ", 4080}, {"", 0},     {"ffffff", 16777215}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vsl::run_script(vsl_Script_scr_hex_to_num, c.in).as_real(), c.want);
    }
}

TEST_F(HexNumbersTest, SwapExchangesTheOuterPairs) {
    EXPECT_EQ(vsl::run_script(vsl_Script_swap_hex_digits, "ff8000").as_string(), "0080ff");
    EXPECT_EQ(vsl::run_script(vsl_Script_swap_hex_digits, "0080ff").as_string(), "ff8000");
}

TEST_F(HexNumbersTest, LenientNumberStopsAtTheFirstByteThatCannotBelong) {
    struct Case {
        const char* in;
        double want;
    };
    const Case cases[] = {
        {"42", 42},     {"  42  ", 42}, {"-3.25", -3.25}, {"12.5 apples", 12.5},
        {"1.5.3", 1.5}, {".5", 0.5},    {"5.", 5},        {"3-4", 3},
        {"0-5", -5},    {"--5", 0},     {"4 2", 4},       {"0 5", 5},
        {"+5", 0},      {"1e5", 1},     {"1,5", 1},       {"abc", 0},
        {"", 0},        {". 5", 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(vsl::run_script(vsl_Script_scr_real, c.in).as_real(), c.want);
    }
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_real, 7.0).as_real(), 7.0);
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_real, Value()).as_real(), 0.0);
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_real, true).as_real(), 0.0);
}

TEST_F(HexNumbersTest, RemapExtrapolatesAndDividesByAnEmptyRange) {
    struct Case {
        double v, a1, a2, b1, b2, want;
    };
    const Case cases[] = {{5, 0, 10, 0, 100, 50},
                          {15, 0, 10, 0, 100, 150},
                          {5, 10, 0, 0, 1, 0.5},
                          {3, 2, 2, 0, 1, std::numeric_limits<double>::infinity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(vsl::run_script(vsl_Script_scr_remap, c.v, c.a1, c.a2, c.b1, c.b2).as_real(), c.want);
    }
}

}  // namespace
