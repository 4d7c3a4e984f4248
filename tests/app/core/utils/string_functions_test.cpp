// Splitting, occurrences, lines, word wrapping, capitalising and trimming;
// and the case-insensitive find, count and replace.
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(local_variable);

namespace {

// Ten pixels per character of the widest line.
void ten_per_character(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string text(StringValueText(args[0]));
    size_t widest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            current = 0;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++current);
    }
    result = MakeReal(10.0 * static_cast<double>(widest));
}

// "a|b|" for an array of texts or numbers; "<unset>" for the unset value.
std::string joined(const Value& v) {
    if (v.is_unset()) return "<unset>";
    std::string out;
    for (int32_t i = 0; i < app::array_length_of(v.raw()); ++i) {
        const Value e = app::array_element(v.raw(), i);
        out += (e.is_string() ? std::string(e.as_string()) : std::to_string(static_cast<int>(e.as_real()))) + "|";
    }
    return out;
}

class StringFunctionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ReplaceBuiltinHandler("string_width", ten_per_character);
    }
};

TEST_F(StringFunctionsTest, Split) {
    struct Case {
        const char* delimiter;
        const char* text;
        std::optional<bool> skip;  // empty: not given
        const char* want;
    };
    const Case cases[] = {
        {",", "a,,b,", false, "a||b||"},    {",", "", false, "|"},      {",", "a,,b,", std::nullopt, "a|b|"},
        {",", "", std::nullopt, "<unset>"}, {",", "a,b", true, "a|b|"}, {"\r\n", "x\r\n\r\ny", false, "x||y|"},
        {"", "ab", false, "|||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + c.delimiter);
        const Value got = c.skip ? vsl::run_script(vsl_Script_string_split, c.delimiter, c.text, *c.skip)
                                 : vsl::run_script(vsl_Script_string_split, c.delimiter, c.text);
        EXPECT_EQ(joined(got), c.want);
    }
}

// The split as a script writes it with the string built-ins (quadratic in
// the text's length): the results the application's split must match.
Value split_by_builtins(const Value& delimiter, const Value& text, const Value& skip) {
    const bool keepEmpty = app::script_equals(skip.raw(), 0);
    const double length = vsl::string_length(delimiter).as_real();
    const double count = vsl::string_count(delimiter, text).as_real();
    Value rest = Value::string(std::string(text.as_string()) + std::string(vsl::string(delimiter).as_string()));
    Value pieces = Value::unset();
    for (double i = 0; i <= count; ++i) {
        const double end = vsl::string_pos(delimiter, rest).as_real() + length - 1;
        const Value piece = vsl::string_copy(rest, 1, end - length);
        if (!piece.as_string().empty() || keepEmpty) {
            if (pieces.is_unset()) pieces = vsl::array_create(0);
            vsl::array_push(pieces, piece);
        }
        rest = vsl::string_delete(rest, 1, end);
    }
    return pieces;
}

// Each piece's bytes with its length, so no byte can pass for a separator.
std::string listed(const Value& v) {
    if (v.is_unset()) return "<unset>";
    std::string out;
    for (int32_t i = 0; i < app::array_length_of(v.raw()); ++i) {
        const Value e = app::array_element(v.raw(), i);
        out += std::to_string(e.as_string().size()) + ":" + std::string(e.as_string()) + ";";
    }
    return out;
}

// Random texts of characters, overlapping runs and broken or overlong
// UTF-8 (an overlong zero byte too), cut by delimiters of every kind.
TEST_F(StringFunctionsTest, SplitMatchesTheBuiltInsStepByStep) {
    static const char* const PARTS[] = {"a", "b", ",", "1", "\xC3\xA9", "\x80", "\xC0", "\xC0\x80", "\xE2\x82",
                                        "\xF8", "\xFF", "\xF4\x90\x80\x80", " "};
    static const char* const DELIMITERS[] = {",", "a", "aa", "a,", "\xC3\xA9", "\xC3", "\x80", "\xC0\x80", "", " a "};
    std::mt19937 random(12345);
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        for (size_t n = pick(14); n > 0; --n) text += PARTS[pick(std::size(PARTS))];
        const Value delimiter = round % 25 == 0 ? Value::real(1) : Value::string(DELIMITERS[pick(std::size(DELIMITERS))]);
        const Value skip = round % 3 == 0 ? Value() : Value::real(static_cast<double>(round % 3 - 1));
        SCOPED_TRACE(testing::PrintToString(text) + " by " +
                     (delimiter.is_string() ? testing::PrintToString(std::string(delimiter.as_string())) : "1") +
                     " skip " + std::to_string(round % 3));
        const Value want = split_by_builtins(delimiter, Value::string(text), skip);
        const Value got = skip.is_undefined() ? vsl::run_script(vsl_Script_string_split, delimiter, text)
                                          : vsl::run_script(vsl_Script_string_split, delimiter, text, skip);
        ASSERT_EQ(listed(got), listed(want));
    }
}

TEST_F(StringFunctionsTest, Occurrences) {
    struct Case {
        const char* text;
        const char* part;
        std::optional<double> n;
        double want;
    };
    const Case cases[] = {{"a-b-c", "-", 2, 4},  {"a-b-c", "-", 0, 0},
                          {"a-b-c", "-", -1, 0}, {"a-b-c", "-", std::nullopt, 0},
                          {"a-b-c", "-", 3, 0},  {"aaa", "aa", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.part);
        const Value got = c.n ? vsl::run_script(vsl_Script_string_pos_count, c.text, c.part, *c.n)
                              : vsl::run_script(vsl_Script_string_pos_count, c.text, c.part);
        EXPECT_EQ(got.as_real(), c.want);
    }
    EXPECT_EQ(joined(vsl::run_script(vsl_Script_string_all_pos, "abxab", "ab")), "1|4|");
    EXPECT_EQ(joined(vsl::run_script(vsl_Script_string_all_pos, "abc", "z")), "0|");
    EXPECT_EQ(joined(vsl::run_script(vsl_Script_string_all_pos, "aaa", "aa")), "1|2|");
}

TEST_F(StringFunctionsTest, Lines) {
    struct Case {
        const char* text;
        double line;
        std::optional<double> count;
        const char* want;
    };
    const Case cases[] = {
        {"one\ntwo\nthree", 1, 1, "two"},
        {"one\ntwo\nthree", 2, 1, "three"},
        {"one\ntwo\nthree", 3, 1, ""},
        {"one\ntwo\nthree", 0, 2, "one\ntwo"},
        {"single", 0, 1, "single"},
        {"single", 1, 1, ""},
        {"a\n", 1, 1, ""},
        {"a\r\nb", 0, 1, "a\r"},
        {"a\nb", 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " line " + std::to_string(c.line));
        const Value got = c.count ? vsl::run_script(vsl_Script_string_get_line, c.text, c.line, *c.count)
                                  : vsl::run_script(vsl_Script_string_get_line, c.text, c.line);
        EXPECT_EQ(got.as_string(), c.want);
    }
}

TEST_F(StringFunctionsTest, WordWrap) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        bool split;
        const char* want;
    };
    const Case cases[] = {
        {"fits", "hello world", 200, false, "hello world"},
        {"breaks at the space", "hello world", 80, false, "hello #world"},
        {"long word kept whole", "abcdefghij kl", 50, false, "abcdefghij #kl"},
        {"long word cut", "abcdefgh", 50, true, "abcde#fgh"},
        {"narrower than a character", "abc", 5, true, "#a#b#c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vsl::run_script(vsl_Script_string_word_wrap, c.text, c.width, 1.0, c.split).as_string(), c.want);
    }
    EXPECT_EQ(vsl::run_script(vsl_Script_string_word_wrap, "ab cd", 30, "\n  ").as_string(), "ab \n  cd");
}

TEST_F(StringFunctionsTest, CapitalizeStoresAndTrimRemovesOnlySpaces) {
    struct Case {
        Value value;
        std::optional<std::string> stored;  // empty: undefined
    };
    const Case cases[] = {{Value::string("élan vital"), "Élan vital"},
                          {Value::string("aBC"), "ABC"},
                          {Value::real(12), "12"},
                          {Value::string(""), std::nullopt}};
    // The caller is a running button: the variable goes into its own map.
    const Value caller = app::new_struct();
    const Value locals = vsl::ds_map_create();
    vsl::set_member(caller.raw().obj, vsl::vars::local_variable, locals);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<undefined>"));
        const Value name = Value::string("v"), ignored = Value::string("ignored");
        RValue raw[] = {name.raw(), c.value.raw(), ignored.raw()};
        RValue* argv[] = {&raw[0], &raw[1], &raw[2]};
        Value out;
        vsl_Script_string_capitalize(reinterpret_cast<CInstance*>(caller.raw().obj), nullptr, *out.out(), 3, argv);
        const Value stored = vsl::ds_map_find_value(locals, "v");
        if (c.stored)
            EXPECT_EQ(stored.as_string(), *c.stored);
        else
            EXPECT_TRUE(stored.is_undefined());
    }

    struct Trim {
        const char* in;
        const char* want;
    };
    const Trim trims[] = {{"  a b  ", "a b"}, {"\ta\n ", "\ta\n"}, {"", ""}, {"   ", ""}};
    for (const Trim& t : trims) {
        SCOPED_TRACE(t.in);
        EXPECT_EQ(vsl::run_script(vsl_Script_trim, t.in).as_string(), t.want);
    }
}

TEST_F(StringFunctionsTest, CaseInsensitiveFindAndCount) {
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_position_insensitive, "bc", "aBCabc", 0).as_real(), 2);
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_position_insensitive, "bc", "aBCabc", 2).as_real(), 5);
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_count_insensitive, "word", "Word WORD word").as_real(), 3);
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_count_insensitive, "AA", "aaa").as_real(), 2);
}

TEST_F(StringFunctionsTest, CaseInsensitiveReplace) {
    struct One {
        const char* text;
        const char* search;
        const char* replacement;
        const char* newText;
        double position;
    };
    const One ones[] = {{"Hello", "xyz", "q", "Hello", -1},
                        {"HeLLo World", "hello", "Bye", "Bye World", 1},
                        {"say HELLO", "hello", "bye", "say bye", 5},
                        {"abc", "", "X", "Xabc", 1}};
    for (const One& o : ones) {
        SCOPED_TRACE(o.text);
        const Value r = vsl::run_script(vsl_Script_scr_replace_insensitive, o.text, o.search, o.replacement);
        EXPECT_EQ(r.member("newText").as_string(), o.newText);
        EXPECT_EQ(r.member("position").as_real(), o.position);
    }

    struct All {
        const char* text;
        const char* search;
        const char* replacement;
        const char* want;
    };
    const All all[] = {
        {"Cat cat CAT", "cat", "dog", "dog dog dog"},
        {"cat cat", "cat", "cats", "cats cats"},
        {"xaabb", "ab", "", "xab"},
        {"abab", "ab", "", ""},
        {"cat Cat", "cat", "cat", "cat Cat"},
        {"text", "", "x", "text"},
    };
    for (const All& a : all) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(vsl::run_script(vsl_Script_scr_replace_all_insensitive, a.text, a.search, a.replacement).as_string(),
                  a.want);
    }
}

}  // namespace
