// The JSON reader and the printed form, apart from script values.

#include "engine/Files/Function/Function_JsonText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using json_text::Document;

// The document read back in the printed form; "<refused>" when it does not read.
std::string reprint(std::string_view in) {
    Document doc;
    if (!json_text::read(in, doc)) return "<refused>";
    std::string out;
    json_text::write_document(doc, out);
    return out;
}

std::string double_text(double d) {
    std::string out;
    json_text::write_double(out, d);
    return out;
}

struct PrintCase {
    const char* name;
    double value;
    const char* want;
};

constexpr PrintCase DOUBLE_CASES[] = {
    {"whole", 1.0, "1.0"},
    {"half", 0.5, "0.5"},
    {"tenth keeps 32 digits", 0.1, "0.10000000000000000555111512312578"},
    {"1e22 is written out", 1e22, "10000000000000000000000.0"},
    {"exponent form has its point", 1e300, "1.0000000000000000525047602552044e+300"},
    {"small", 2.5e-7, "2.4999999999999998868702795647156e-07"},
    {"smallest", 5e-324, "4.9406564584124654417656879286822e-324"},
    {"negative zero", -0.0, "-0.0"},
    {"negative", -3.0, "-3.0"},
    {"nan", std::nan(""), "\"nan\""},
    {"infinity", INFINITY, "\"infinity\""},
    {"minus infinity", -INFINITY, "\"-infinity\""},
};

TEST(JsonPrintedForm, Doubles) {
    for (const PrintCase& c : DOUBLE_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(double_text(c.value), c.want);
    }
}

// Every finite double prints as C's "%.32g" with ".0" added when it has no point.
TEST(JsonPrintedForm, DoublesMatchThirtyTwoDigitFormat) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        char want[64];
        std::snprintf(want, sizeof want, "%.32g", d);
        std::string expected = want;
        if (expected.find('.') == std::string::npos) expected += ".0";
        ASSERT_EQ(double_text(d), expected) << "bits " << std::hex << bits;
    }
    // Whole numbers up to and past 2^53, the range printed as integers.
    constexpr int64_t LIMIT = int64_t{1} << 53;
    std::vector<double> wholes = {0.0, 9.0, 10.0, -1.0, double(LIMIT - 1), double(-(LIMIT - 1)), double(LIMIT),
                                  double(LIMIT + 2), 1e16, -4503599627370496.0};
    for (int i = 0; i < 2000; ++i) wholes.push_back(double(static_cast<int64_t>(rng() % (2 * LIMIT)) - LIMIT));
    for (double d : wholes) {
        char want[64];
        std::snprintf(want, sizeof want, "%.32g.0", d);
        ASSERT_EQ(double_text(d), want) << d;
    }
}

TEST(JsonPrintedForm, NumbersIgnoreTheProcessLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* const comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};
    bool found = false;
    for (const char* name : comma_locales) found = found || std::setlocale(LC_ALL, name) != nullptr;
    if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(double_text(0.5), "0.5");
    EXPECT_EQ(reprint("[2.25, 1e-3]"), "[ 2.25, 0.0010000000000000000208166817117217 ]");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(JsonPrintedForm, StringEscapes) {
    struct Case {
        const char* name;
        std::string in;
        const char* want;
    };
    const Case cases[] = {
        {"named escapes", "\b\t\n\r\"/\\", R"("\b\t\n\r\"\/\\")"},
        {"form feed has no short form", "\f", R"("\u000c")"},
        {"other controls", std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {"zero byte", std::string("a\0b", 3), R"("a\u0000b")"},
        {"delete and UTF-8 pass", "\x7f" "\xC3\xA9", "\"\x7f\xC3\xA9\""},
        {"plain", "x/y", R"("x\/y")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        json_text::write_string(out, c.in);
        EXPECT_EQ(out, c.want);
        // A C text ends at its zero byte.
        std::string c_text;
        json_text::write_c_string(c_text, c.in.c_str());
        std::string up_to_zero;
        json_text::write_string(up_to_zero, std::string_view(c.in.c_str()));
        EXPECT_EQ(c_text, up_to_zero);
    }
}

// Every byte value at every place of a text long enough for the scan that
// skips plain bytes eight at a time, against a byte-by-byte reference.
TEST(JsonPrintedForm, EscapesAnyByteAtAnyPlace) {
    const auto reference = [](std::string_view in) {
        std::string out = "\"";
        for (const char ch : in) {
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '/': out += "\\/"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += ch;
                }
            }
        }
        return out + "\"";
    };
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at < 20; ++at) {
            std::string in(20, 'x');
            in[at] = static_cast<char>(byte);
            std::string out;
            json_text::write_string(out, in);
            ASSERT_EQ(out, reference(in)) << "byte " << byte << " at " << at;
            // Bounded by its length and zero, a C text stops at its first zero.
            std::string c_text;
            json_text::write_c_string(c_text, in.c_str(), in.size() + 1);
            ASSERT_EQ(c_text, reference(std::string_view(in.c_str()))) << "byte " << byte << " at " << at;
        }
    }
}

TEST(JsonPrintedForm, Layout) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"{}", "{ }"},
        {"[]", "[ ]"},
        {R"({"a":1})", R"({ "a": 1 })"},
        {R"({"a":1.0,"b":"x"})", R"({ "a": 1.0, "b": "x" })"},
        {"[1,2.0,[],{}]", "[ 1, 2.0, [ ], { } ]"},
        {R"({"a":{"b":[true,false,null]}})", R"({ "a": { "b": [ true, false, null ] } })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(reprint(c.in), c.want);
    }
}

TEST(JsonReader, Accepts) {
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    const Case cases[] = {
        {"words in any case", "[TRUE, False, nULL]", "[ true, false, null ]"},
        {"white space", " \t\r\n{ \"a\" :\n[ 1 ] }\n", R"({ "a": [ 1 ] })"},
        {"int32 limits stay integers", "[2147483647,-2147483648]", "[ 2147483647, -2147483648 ]"},
        {"past int32 becomes double", "[2147483648,-2147483649]", "[ 2147483648.0, -2147483649.0 ]"},
        {"huge integer is read as a double", "[99999999999999999999]", "[ 100000000000000000000.0 ]"},
        {"exponent and fraction", "[-1.5e2,0e0,1E+1]", "[ -150.0, 0.0, 10.0 ]"},
        {"too large is infinity", "[1e400,-1e400]", R"([ "infinity", "-infinity" ])"},
        {"too small is zero", "[1e-400]", "[ 0.0 ]"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t"])", R"([ "\"\\\/\b\u000c\n\r\t" ])"},
        {"unicode escape", R"(["\u00e9\u20AC"])", "[ \"\xC3\xA9\xE2\x82\xAC\" ]"},
        {"surrogate pair is one character", R"(["\ud83d\ude00"])", "[ \"\xF0\x9F\x98\x80\" ]"},
        {"lone high surrogate", R"(["\ud83dx"])", "[ \"\xEF\xBF\xBDx\" ]"},
        {"lone low surrogate", R"(["\ude00"])", "[ \"\xEF\xBF\xBD\" ]"},
        {"high then other escape", R"(["\ud83d\u0041"])", "[ \"\xEF\xBF\xBD" "A\" ]"},
        {"raw control characters in strings", "[\"a\tb\x01\"]", R"([ "a\tb\u0001" ])"},
        {"raw UTF-8 and stray bytes pass", "[\"\xC3\xA9\xFF\x80\"]", "[ \"\xC3\xA9\xFF\x80\" ]"},
        {"escaped zero byte is kept", R"(["a\u0000b"])", R"([ "a\u0000b" ])"},
        {"duplicate keys both kept", R"({"a":1,"a":2})", R"({ "a": 1, "a": 2 })"},
        {"bare scalar", " \"x\" ", R"("x")"},
        {"bare number", "12", "12"},
        {"comma before a closing bracket", "[1, ]", "[ 1 ]"},
        {"comma before a closing brace", R"({"a":[1,],})", R"({ "a": [ 1 ] })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reprint(c.in), c.want);
    }
}

TEST(JsonReader, Refuses) {
    const char* const cases[] = {
        "", " ", "[,]", "{,}", "[1,,]", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "[1e+]", "tru", "truex",
        "nul", "[1 2]", "{a:1}", "['x']", R"(["\x"])", R"(["\u12"])", R"(["\u12G4"])", "\"abc", "[1] x", "[1]]",
        R"({"a" 1})", R"({"a":})", "{\"a\"", "[", "{", "]", "}", "NaN", "Infinity", "/*c*/[1]", "[1,,2]", ",",
        R"({"a":1 "b":2})", "[\"a\\", "\"\\ud83d\\u",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(reprint(c), "<refused>");
    }
}

TEST(JsonReader, EveryTruncationIsRefused) {
    const char* const docs[] = {
        R"({ "deck": [ { "name": "A\u00e9\ud83d\ude00", "on": true, "n": -1.5e3 }, null ], "e": { } })",
        R"(["x\n", [false], {"k":[[]]}])",
        "\"\\u0041\"",
    };
    for (const char* d : docs) {
        const std::string doc = d;
        ASSERT_NE(reprint(doc), "<refused>") << doc;
        for (size_t n = 0; n < doc.size(); ++n) {
            // A bare number or word before its end is a complete value; these
            // documents start with a container or a string.
            EXPECT_EQ(reprint(doc.substr(0, n)), "<refused>") << "prefix of " << n << " bytes of " << doc;
        }
    }
}

// Hostile bytes anywhere: the reader answers, and whatever it accepts prints
// and reads back to the same text.
TEST(JsonReader, HostileBytesRoundTrip) {
    const std::string doc = R"({"a":[1,-2.5,"s\u00e9"],"b":{"c":null,"d":true}})";
    const char hostile[] = {'\0', '\x80', '\xFF', '"', '\\', '{', '}', '[', ']', ',', ':', 'e', '-', '\x01'};
    for (size_t i = 0; i < doc.size(); ++i)
        for (const char h : hostile) {
            for (int insert = 0; insert < 2; ++insert) {
                std::string bent = doc;
                if (insert != 0)
                    bent.insert(i, 1, h);
                else
                    bent[i] = h;
                const std::string once = reprint(bent);
                if (once == "<refused>") continue;
                ASSERT_EQ(reprint(once), once) << "from " << bent;
            }
        }
}

TEST(JsonReader, NestingLimit) {
    const auto nested = [](uint32_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NE(reprint(nested(json_text::MAX_DEPTH)), "<refused>");
    EXPECT_EQ(reprint(nested(json_text::MAX_DEPTH + 1)), "<refused>");
    // Far too deep refuses without recursion.
    EXPECT_EQ(reprint(std::string(1000000, '[')), "<refused>");
}

TEST(JsonReader, StringBodies) {
    struct Case {
        const char* name;
        const char* body;
        bool reads;
        const char* want;
    };
    const Case cases[] = {
        {"plain text", "hello world", true, "hello world"},
        {"raw newline", "a\nb", true, "a\nb"},
        {"escaped quote", R"(say \"hi\")", true, R"(say "hi")"},
        {"escape decoded", R"(C:\temp)", true, "C:\temp"},
        {"quote would end the string", R"(x", "admin": "1)", false, ""},
        {"trailing backslash", "abc\\", false, ""},
        {"bad escape", R"(a\qb)", false, ""},
        {"empty", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(json_text::read_string_body(c.body, out), c.reads);
        if (c.reads) {
            EXPECT_EQ(out, c.want);
        }
    }
}

}  // namespace

// The printers' growing text against std::string: single bytes, short and
// long appends across its blocks, taken whole, then cleared and used again.
TEST(JsonPrintedForm, OutputKeepsEveryByteAcrossItsBlocks) {
    json_text::Output out;
    std::mt19937 rng(3);
    for (size_t total : {size_t{0}, size_t{100}, size_t{5000}, size_t{3} << 20}) {
        SCOPED_TRACE(total);
        out.clear();
        std::string want;
        while (want.size() < total) {
            const size_t n = rng() % 4 == 0 ? rng() % 70000 : rng() % 20;
            std::string piece(n, '\0');
            for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
            if (n == 1)
                out.push_back(piece[0]);
            else
                out.append(piece.data(), n);
            want += piece;
        }
        ASSERT_EQ(out.size(), want.size());
        std::string copied(want.size(), '\0');
        out.copy_to(copied.data());
        EXPECT_TRUE(copied == want);
        std::string appended = "head:";
        out.append_to(appended);
        EXPECT_TRUE(appended == "head:" + want);
    }
    out.release();
    EXPECT_EQ(out.size(), 0u);
    json_text::write_double(out, 0.5);
    std::string last;
    out.append_to(last);
    EXPECT_EQ(last, "0.5");
}
