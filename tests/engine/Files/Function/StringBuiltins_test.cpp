// The string built-ins as scripts see them, the shared UTF-8 routines, and
// texts that end inside a character.

#include "engine/Files/Function/Function_String.h"

#include "engine/Files/Function/Function_StringText.h"
#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/Files/Support/DsTestSupport.h"

#include <cstring>
#include <memory>
#include <string>

using namespace ds_test;

namespace {

// A result as a script would print it: numbers as "%g"-like text, texts quoted.
std::string shown(const Value& v) {
    if (v.is_string()) return "\"" + std::string(v.as_string()) + "\"";
    return ValueToStdString(v.raw());
}

Value s(const char* t) { return str(t); }
Value n(double d) { return real(d); }

struct Case {
    const char* name;
    TRoutine fn;
    std::vector<Value> args;
    std::string want;
};

class StringTest : public DsTest {
protected:
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<RValue> raw;
            for (const Value& a : c.args) raw.push_back(a.raw());
            Value result;
            c.fn(*result.out(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
            EXPECT_EQ(shown(result), c.want);
        }
    }
};

const char* const HELLO = "h\xC3\xA9llo";  // é is two bytes

TEST_F(StringTest, CharactersAndBytes) {
    check({
        {"length counts characters", F_string_length, {s(HELLO)}, "5"},
        {"byte length counts bytes", F_string_byte_length, {s(HELLO)}, "6"},
        {"char at 2 is the two-byte character", F_string_char_at, {s(HELLO), n(2)}, "\"\xC3\xA9\""},
        {"char at 0 reads as 1", F_string_char_at, {s("abc"), n(0)}, "\"a\""},
        {"char past the end", F_string_char_at, {s("abc"), n(4)}, "\"\""},
        {"ord at past the end", F_string_ord_at, {s("abc"), n(4)}, "-1"},
        {"ord at of a two-byte character", F_string_ord_at, {s(HELLO), n(2)}, "233"},
        {"ord of empty", F_ord, {s("")}, "0"},
        {"ord of a four-byte character", F_ord, {s("\xF0\x9F\x98\x80!")}, "128512"},
        {"byte at 0 reads as 1", F_string_byte_at, {s("abc"), n(0)}, "97"},
        {"byte past the end is the last", F_string_byte_at, {s("abc"), n(10)}, "99"},
        {"byte at of empty", F_string_byte_at, {s(""), n(1)}, "0"},
        {"set byte", F_string_set_byte_at, {s("abc"), n(2), n(0x158)}, "\"aXc\""},
        {"number argument reads as its text", F_string_length, {n(123)}, "3"},
        {"fraction reads with two decimals", F_string_length, {n(0.5)}, "4"},
        {"bool reads as 1", F_string_char_at, {Value::boolean(true), n(1)}, "\"1\""},
    });
}

TEST_F(StringTest, CodesToText) {
    check({
        {"chr above 0xFFFF", F_chr, {n(0x1F600)}, "\"\xF0\x9F\x98\x80\""},
        {"chr of 0", F_chr, {n(0)}, "\"\""},
        {"chr below 128 keeps seven bits", F_chr, {n(-63)}, "\"A\""},
        {"chr two bytes", F_chr, {n(233)}, "\"\xC3\xA9\""},
        {"chr keeps bits 18..20 of the lead", F_chr, {n(0x3FFFFF)}, "\"\xF7\xBF\xBF\xBF\""},
        {"ansi_char is one byte", F_ansi_char, {n(233)}, "\"\xE9\""},
        {"ansi_char of 0", F_ansi_char, {n(0)}, "\"\""},
        {"ansi_char keeps eight bits", F_ansi_char, {n(0x141)}, "\"A\""},
    });
    EXPECT_EQ(num(call(F_string_length, {call(F_chr, {n(0x1F600)})})), 1);
}

TEST_F(StringTest, Searching) {
    check({
        {"pos", F_string_pos, {s("l"), s(HELLO)}, "3"},
        {"pos of empty substring", F_string_pos, {s(""), s("abc")}, "0"},
        {"pos in empty string", F_string_pos, {s("a"), s("")}, "0"},
        {"pos_ext with empty substring", F_string_pos_ext, {s(""), s("abc"), n(0)}, "1"},
        {"pos_ext after 1", F_string_pos_ext, {s("a"), s("aXa"), n(1)}, "3"},
        {"pos_ext negative start", F_string_pos_ext, {s("a"), s("aXa"), n(-1)}, "0"},
        {"pos_ext past the end", F_string_pos_ext, {s("a"), s("aXa"), n(3)}, "0"},
        {"last_pos", F_string_last_pos, {s("l"), s(HELLO)}, "4"},
        {"last_pos of empty substring", F_string_last_pos, {s(""), s("abc")}, "3"},
        {"last_pos none", F_string_last_pos, {s("z"), s("abc")}, "0"},
        {"last_pos_ext at or before 2", F_string_last_pos_ext, {s("a"), s("aXa"), n(2)}, "1"},
        {"last_pos_ext start 0", F_string_last_pos_ext, {s("a"), s("aXa"), n(0)}, "0"},
        {"last_pos_ext longer substring", F_string_last_pos_ext, {s("abcd"), s("abc"), n(9)}, "0"},
        {"last_pos_ext empty substring stays inside", F_string_last_pos_ext, {s(""), s("abc"), n(10)}, "3"},
        {"count overlapping", F_string_count, {s("aa"), s("aaaa")}, "3"},
        {"count empty substring counts characters", F_string_count, {s(""), s(HELLO)}, "5"},
        {"count in empty", F_string_count, {s("a"), s("")}, "0"},
    });
}

TEST_F(StringTest, Building) {
    check({
        {"copy from 3", F_string_copy, {s("abc"), n(3), n(10)}, "\"c\""},
        {"copy from 4", F_string_copy, {s("abc"), n(4), n(1)}, "\"\""},
        {"copy from far past the end", F_string_copy, {s("abc"), n(100), n(1)}, "\"\""},
        {"copy by characters", F_string_copy, {s(HELLO), n(2), n(2)}, "\"\xC3\xA9l\""},
        {"copy negative count", F_string_copy, {s("abc"), n(1), n(-1)}, "\"\""},
        {"delete at 0 is nothing", F_string_delete, {s("abc"), n(0), n(1)}, "\"abc\""},
        {"delete clips the count", F_string_delete, {s("abc"), n(2), n(99)}, "\"a\""},
        {"delete a character", F_string_delete, {s(HELLO), n(2), n(1)}, "\"hllo\""},
        {"insert past the end appends", F_string_insert, {s("X"), s("abc"), n(99)}, "\"abcX\""},
        {"insert before the start", F_string_insert, {s("X"), s("abc"), n(-5)}, "\"Xabc\""},
        {"insert after a character", F_string_insert, {s("X"), s(HELLO), n(3)}, "\"h\xC3\xA9Xllo\""},
        {"replace first", F_string_replace, {s("a.b.c"), s("."), s("--")}, "\"a--b.c\""},
        {"replace_all grows", F_string_replace_all, {s("aaa"), s("a"), s("aa")}, "\"aaaaaa\""},
        {"replace empty substring", F_string_replace_all, {s("abc"), s(""), s("x")}, "\"abc\""},
        {"repeat", F_string_repeat, {s("ab"), n(3)}, "\"ababab\""},
        {"repeat none", F_string_repeat, {s("ab"), n(-1)}, "\"\""},
        {"repeat too long", F_string_repeat, {s("ab"), n(2000000000)}, "\"\""},
        {"digits", F_string_digits, {s("a1\xC3\xA9\xD9\xA3" "2")}, "\"12\""},
        {"letters", F_string_letters, {s("a1\xC3\xA9Z")}, "\"aZ\""},
        {"letters and digits", F_string_lettersdigits, {s("a1-\xC3\xA9Z")}, "\"a1Z\""},
        {"hash to newline", F_string_hash_to_newline, {s("a#b\\#c")}, "\"a\r\nb\\#c\""},
        {"hash of a number", F_string_hash_to_newline, {n(3)}, "\"3\""},
        {"format", F_string_format, {n(3.14159), n(5), n(2)}, "\"    3.14\""},
        {"format of a string", F_string_format, {s("x"), n(9), n(9)}, "\"x\""},
        {"format without decimals", F_string_format, {n(2.5), n(3), n(0)}, "\"  2\""},
        {"format negative field", F_string_format, {n(-1.5), n(-4), n(-1)}, "\"-2\""},
        {"string of 2", F_string, {n(2)}, "\"2\""},
        {"string of 2.5", F_string, {n(2.5)}, "\"2.50\""},
        {"string of an array", F_string, {value_test::array_of({n(1), s("a")})}, "\"[ 1,\"a\" ]\""},
    });
}

TEST_F(StringTest, FormatIsAtMost255Characters) {
    EXPECT_EQ(text(call(F_string_format, {n(1), n(2000000000), n(2)})), std::string(255, ' '));
    const std::string wide = text(call(F_string_format, {n(1.0 / 3.0), n(0), n(2000000000)}));
    EXPECT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide.substr(0, 6), "0.3333");
    EXPECT_EQ(text(call(F_string_format, {n(1e300), n(0), n(0)})).size(), 255u);
}

TEST_F(StringTest, Case) {
    check({
        {"upper", F_string_upper, {s("abc\xC3\xA9\xC3\x9F" "1")}, "\"ABC\xC3\x89\xC3\x9F" "1\""},
        {"lower", F_string_lower, {s("ABC\xC3\x89\xC5\xB8")}, "\"abc\xC3\xA9\xC3\xBF\""},
        {"beyond the basic plane", F_string_upper, {s("\xF0\x90\x90\xA8")}, "\"\xF0\x90\x90\x80\""},
    });
}

TEST_F(StringTest, Errors) {
    EXPECT_EQ(raised(F_string_set_byte_at, {s("abc"), n(4), n(65)}), "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(raised(F_string_set_byte_at, {s("abc"), n(0), n(65)}), "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(text(call_suppressed(F_string_set_byte_at, {s("abc"), n(0), n(65)})), "abc");
    EXPECT_NE(raised(F_string_length, {value_test::array_of({})}), "");
    EXPECT_NE(raised(F_string_length, {undefined()}), "");
}

// [SECTION] UTF-8 routines

TEST(Utf8Routines, Decoding) {
    struct DecodeCase {
        const char* name;
        std::string text;
        uint32_t cp;
        size_t bytes;
    };
    const DecodeCase cases[] = {
        {"ascii", "A", 'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"stray continuation leads two bytes", "\x80" "A", 0x01, 2},
        {"0xA0 leads three bytes", "\xA0\x80\x80", 0x0000, 3},
        {"0xF8 leads three bytes", "\xF8\x81\x81", 0x8041, 3},
        {"overlong A", "\xC1\x81", 'A', 2},
        {"truncated at the end", "\xE2\x82", 0x2080, 2},
        {"lead alone", "\xF0", 0, 1},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t pos = 0;
        EXPECT_EQ(utf8_decode(c.text, pos), c.cp);
        EXPECT_EQ(pos, c.bytes);
        const char* cursor = c.text.c_str();
        EXPECT_EQ(Utf8DecodeAdvance(&cursor), c.cp);
        EXPECT_EQ(static_cast<size_t>(cursor - c.text.c_str()), c.bytes);
    }
}

TEST(Utf8Routines, SharedRoutines) {
    EXPECT_EQ(Utf8Length(HELLO), 5);
    EXPECT_EQ(Utf8Length("\xE2"), 1);
    EXPECT_EQ(Utf8CompareN("abc", "abd", 2), 0);
    EXPECT_EQ(Utf8CompareN("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(Utf8CompareN("ab", "abc", 5), -'c');
    EXPECT_EQ(Utf8CompareN("ab", "ab", 5), 0);
    EXPECT_EQ(Utf8CompareN("x", "y", 0), 0);
    EXPECT_EQ(Utf8CompareN("\xC3\xA9", "\xC3\xA8", 1), 1);
    EXPECT_EQ(Utf8CompareNoCase("ReadMe.TXT", "readme.txt"), 0);
    EXPECT_EQ(Utf8CompareNoCase("\xC3\x89", "\xC3\xA9"), 0xC9 - 0xE9);
    EXPECT_EQ(Utf8CompareNoCase("B", "a"), 'B' - 'a');
    EXPECT_EQ(Utf8CompareNoCase("ab", "a"), 'b');
    const char* path = "dir\\sub/file\xC3\xA9.txt";
    EXPECT_EQ(Utf8FindLastOfEither(path, '/', '\\'), path + 7);
    EXPECT_EQ(Utf8FindLastOfEither("name", '/', '\\'), nullptr);
    // Scanning back finds the slash a forward decode would take as a continuation byte.
    const char* swallowed = "\xC3/";
    EXPECT_EQ(Utf8FindLastOfEither(swallowed, '/', '\\'), swallowed + 1);
    char buffer[8] = {};
    char* cursor = buffer;
    Utf8WriteCodepoint(&cursor, 0x20AC);
    EXPECT_EQ(std::string(buffer, cursor), "\xE2\x82\xAC");
    std::vector<std::string> list;
    for (const char* t : {"a", ".", "..", "b", "a", "A"}) TextListAddUnique(list, t);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "A"}));
}

// Texts that end inside a character, in exact-size buffers: nothing reads
// past the end (the sanitizer watches) and every result stays in range.
TEST(Utf8Routines, TruncatedTextsStayInside) {
    const std::string whole = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::unique_ptr<char[]> exact(new char[cut == 0 ? 1 : cut]);
        std::memcpy(exact.get(), whole.data(), cut);
        const std::string_view t(exact.get(), cut);
        const int64_t len = string_text::length(t);
        EXPECT_LE(len, static_cast<int64_t>(cut));
        for (int64_t p = -1; p <= len + 1; ++p) {
            EXPECT_LE(string_text::char_at(t, p).size(), 4u);
            EXPECT_GE(string_text::ord_at(t, p), -1);
            EXPECT_LE(string_text::pos_ext("\xF0", t, p), len);
            EXPECT_LE(string_text::last_pos_ext("z", t, p), len);
            EXPECT_LE(string_text::copy(t, p, 2).size(), cut);
            EXPECT_LE(string_text::erase(t, p, 1).size(), cut + 4);
            string_text::insert(t, t, p);
        }
        EXPECT_LE(string_text::count("", t), len);
        EXPECT_LE(string_text::last_pos("", t), len);
        string_text::replace(t, "\xE2", "!", true);
        string_text::change_case(t, true);
        string_text::hash_to_newline(t);
        // The zero-terminated routines stop at the terminator.
        const std::string c(t);
        const char* cursor = c.c_str();
        while (*cursor != '\0') Utf8DecodeAdvance(&cursor);
        EXPECT_EQ(cursor, c.c_str() + c.size());
        EXPECT_EQ(Utf8Length(c.c_str()), len);
    }
}

}  // namespace
