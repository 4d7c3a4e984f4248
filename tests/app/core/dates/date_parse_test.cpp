// Reading dates: one token into the parse record, offsets, and whole
// templates with the 12-hour marker and the offset correction.

#include "app/core/dates/dates.h"

#include "engine/Files/Code/Code_Gate.h"
#include "engine/vsl/vsl_string.h"

#include "app/core/dates/date_fixture.h"
#include <gtest/gtest.h>

#include <cmath>

namespace {

double member(const Value& record, const char* name) {
    return vsl::variable_struct_get(record, name).to_real();
}

struct ReadCase {
    const char* name;
    const char* token;
    const char* input;
    const char* follow;
    const char* member;  // null: the reading is undefined
    double value;
    double length;
};

TEST_F(DateTest, TokenReadings) {
    const ReadCase CASES[] = {
        {"two-digit month", "MM", "07/2024", "/", "month", 7, 2},
        {"one-digit month", "M", "7/2024", "/", "month", 7, 1},
        {"month over the limit reads nothing", "M", "13/", "/", "month", 1, 0},
        {"month over the limit before another token", "M", "13/", "{", "month", 1, 1},
        {"single zero has no limit", "D", "0/", "/", "day", 0, 1},
        {"last digit of the text", "H", "9", "", "hour", 9, 2},
        {"four-digit year", "YYYY", "1970-", "-", "year", 1970, 4},
        {"year before 1970", "YYYY", "1969-", "-", nullptr, 0, 0},
        {"two-digit year, this century", "YY", "69", "", "year", 2069, 2},
        {"two-digit year, last century", "YY", "70", "", "year", 1970, 2},
        {"short month name", "MMM", "may 1", " ", "month", 5, 3},
        {"short name that is no month", "MMM", "abc ", " ", "month", 1, 0},
        {"full month name", "MMMM", "SEPTEMBER 3", " ", "month", 9, 9},
        {"full month name, wrong follow", "MMMM", "SEPTEMBERx", " ", nullptr, 0, 0},
        {"day name is skipped", "dddd", "wednesday, 5", ",", "month", 1, 9},
        {"unknown day name", "dddd", "someday", ",", nullptr, 0, 0},
        {"k at midnight", "k", "0", "", "hour", 24, 2},
        {"k in the afternoon", "k", "15", "", "hour", 15, 2},
        {"kk over its limit", "kk", "15", "", nullptr, 0, 0},
        {"two digits that are not", "mm", "5x", "", nullptr, 0, 0},
        {"not a token", "Q", "12", "", "month", 1, 0},
        {"weekday ordinal skipped", "do", "3rd", "", "day", 1, 3},
    };
    for (const ReadCase& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value record = vsl::run_script(vsl_Script_src_date_reverse_token, c.token, c.input, c.follow, Value{});
        if (c.member == nullptr) {
            EXPECT_TRUE(record.is_undefined());
            continue;
        }
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(member(record, c.member), c.value);
        EXPECT_EQ(member(record, "length"), c.length);
    }
}

TEST_F(DateTest, NewRecordAndMarkers) {
    Value empty;
    NewStructValue(empty.out());
    const Value record = vsl::run_script(vsl_Script_src_date_reverse_token, "A", "PM", "", empty);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(vsl::variable_struct_names_count(empty).to_real(), 0.0);  // the caller's struct stays empty
    EXPECT_EQ(member(record, "year"), vsl::date_get_year(vsl::date_current_datetime()).to_real());
    EXPECT_EQ(member(record, "month"), 1);
    EXPECT_EQ(member(record, "day"), 1);
    EXPECT_EQ(member(record, "hour"), 0);
    EXPECT_EQ(member(record, "diffTM"), 0);
    EXPECT_EQ(member(record, "length"), 0);
    EXPECT_EQ(text(vsl::variable_struct_get(record, "am/pm")), "pm");
    // The same record is written on: "a" keeps the case it read.
    const Value again = vsl::run_script(vsl_Script_src_date_reverse_token, "a", "PM", "", record);
    EXPECT_EQ(text(vsl::variable_struct_get(record, "am/pm")), "PM");
    EXPECT_EQ(member(again, "length"), 0);
}

TEST_F(DateTest, OffsetReadings) {
    use_zone("IST-5:30");
    struct Case {
        const char* text;
        const char* token;
        double want;  // NAN: undefined
    };
    const Case CASES[] = {
        {"+05:30", "Z", 5.5}, {"-03:30", "Z", -3.5}, {"+0100", "ZZ", 1}, {"+00:30", "Z", 0},
        {"Z", "Z", NAN},      {"+05", "Z", NAN},     {"+05:30", "X", NAN},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.text) + " " + c.token);
        const Value v = vsl::run_script(vsl_Script_src_date_timezone_to_number, c.text, c.token);
        if (std::isnan(c.want)) EXPECT_TRUE(v.is_undefined());
        else EXPECT_EQ(v.to_real(), c.want);
    }
    const Value z = vsl::run_script(vsl_Script_src_date_reverse_token, "Z", "+05:30", "", Value{});
    EXPECT_EQ(member(z, "diffTM"), 0);
    EXPECT_EQ(member(z, "length"), 6);
    const Value zz = vsl::run_script(vsl_Script_src_date_reverse_token, "ZZ", "-0330", "", Value{});
    EXPECT_EQ(member(zz, "diffTM"), 9);
    EXPECT_EQ(member(zz, "length"), 5);

    use_zone("UTC0");
    const Value x = vsl::run_script(vsl_Script_src_date_reverse_token, "X", "86400", "", Value{});
    EXPECT_EQ(member(x, "length"), 5);
    EXPECT_EQ(member(x, "year"), 1970);
    EXPECT_EQ(member(x, "day"), 2);
    EXPECT_EQ(member(x, "hour"), 0);
    EXPECT_TRUE(vsl::run_script(vsl_Script_src_date_reverse_token, "X", "x1", "", Value{}).is_undefined());
}

TEST_F(DateTest, Extraction) {
    use_zone("IST-5:30");
    struct Case {
        const char* name;
        const char* pattern;
        const char* input;
        Value want;
    };
    const Case CASES[] = {
        {"twitch stamp read as local time", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}Z", "2024-03-05T18:30:00Z",
         date(2024, 3, 5, 18, 30, 0)},
        {"offset moves to local time", "{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}", "2024-03-05T18:30:00+00:00",
         date(2024, 3, 6, 0, 0, 0)},
        {"negative half-hour offset", "{YYYY}-{MM}-{DD} {HH}:{mm}{Z}", "2024-03-05 10:00-03:30",
         date(2024, 3, 5, 19, 0, 0)},
        {"time only: first of January this year", "{HH}:{mm}", "07:45",
         date(vsl::date_get_year(vsl::date_current_datetime()).to_real(), 1, 1, 7, 45)},
        {"12 am is midnight", "{h}:{mm} {a}", "12:10 am", Value{}},
        {"12 pm stays noon", "{YYYY} {h} {A}", "2024 12 PM", date(2024, 1, 1, 12)},
        {"1 pm", "{YYYY} {h} {A}", "2024 1 pm", date(2024, 1, 1, 13)},
        {"marker of a keeps the hour", "{YYYY} {h} {a}", "2024 1 PM", date(2024, 1, 1, 1)},
        {"month name preset", "{MMMM} {D}, {YYYY}", "March 5, 2024", date(2024, 3, 5)},
        {"text that does not fit", "{YYYY}-{MM}", "2024-13", Value{}},
        {"template without braces", "YYYY", "2024", Value{}},
        {"text ends before a value", "{YYYY}-{MM}-{DD}", "2024-03-", Value{}},
        {"a follow that fails reads nothing", "{YYYY}-{MM}-{DD}", "2024-03", date(2024, 1, 3)},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const Value got = vsl::run_script(vsl_Script_src_extract_date, c.pattern, c.input);
        if (std::string(c.name) == "12 am is midnight") {
            EXPECT_EQ(vsl::date_get_hour(got).to_real(), 0);
            continue;
        }
        if (c.want.is_undefined()) {
            EXPECT_TRUE(got.is_undefined()) << text(got);
            continue;
        }
        ASSERT_FALSE(got.is_undefined());
        EXPECT_DOUBLE_EQ(got.to_real(), c.want.to_real());
    }
}

TEST_F(DateTest, FormatThenExtractRoundTrips) {
    use_zone("PST8");
    const char* PATTERNS[] = {"{YYYY}-{MM}-{DD}T{HH}:{mm}:{ss}{Z}", "{dddd}, {MMMM} {D}, {YYYY} {h}:{mm} {A}",
                              "{ddd}, {MMM} {D}, {YYYY} {h}:{mm} {A}", "{MM}/{DD}/{YYYY} {HH}:{mm}", "{X}"};
    const Value moments[] = {date(2024, 2, 29, 23, 59), date(2023, 12, 31, 0, 5), date(2025, 7, 4, 12, 30)};
    for (const char* pattern : PATTERNS)
        for (const Value& m : moments) {
            SCOPED_TRACE(std::string(pattern) + " " + text(m));
            const Value written = vsl::run_script(vsl_Script_src_format_date, pattern, m);
            const Value read = vsl::run_script(vsl_Script_src_extract_date, pattern, written);
            ASSERT_FALSE(read.is_undefined()) << text(written);
            EXPECT_EQ(text(vsl::run_script(vsl_Script_src_format_date, pattern, read)), text(written));
        }
}

}  // namespace
