// Writing dates: one token at a time (with and without the previous-day
// flag), ordinals, offsets under set time zones, whole templates and the
// names record.

#include "app/core/dates/dates.h"

#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_string.h"

#include "app/core/dates/date_fixture.h"
#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

struct TokenCase {
    const char* token;
    const char* want;
};

std::string token_text(const Value& date, const char* token, bool previousDay = false) {
    const Value v = vsl::run_script(vsl_Script_src_date_replace_token, token, date, previousDay);
    if (v.is_undefined()) return "<undefined>";
    return v.is_string() ? std::string(v.as_string()) : std::string(vsl::string(v).as_string());
}

void expect_tokens(const Value& date, bool previousDay, std::initializer_list<TokenCase> cases) {
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(token_text(date, c.token, previousDay), c.want);
    }
}

TEST_F(DateTest, TokensOfOneDate) {
    use_zone("IST-5:30");  // local parts, whatever the zone
    const Value friday = date(2024, 3, 1, 0, 5, 9);
    expect_tokens(friday, false,
                  {{"M", "3"},      {"Mo", "3rd"},  {"MM", "03"},   {"MMM", "Mar"},   {"MMMM", "March"}, {"D", "1"},
                   {"Do", "1st"},   {"DD", "01"},   {"d", "5"},     {"do", "5th"},    {"dd", "Fr"},      {"ddd", "Fri"},
                   {"dddd", "Friday"}, {"YY", "24"}, {"YYYY", "2024"}, {"A", "AM"},  {"a", "am"},       {"H", "0"},
                   {"HH", "00"},    {"h", "12"},    {"hh", "12"},   {"k", "24"},      {"kk", "24"},      {"m", "5"},
                   {"mm", "05"},    {"s", "9"},     {"ss", "09"},   {"Q", "<undefined>"}, {"mo", "<undefined>"},
                   {"yyyy", "<undefined>"}, {"", "<undefined>"}});
    // The day before: a leap February.
    expect_tokens(friday, true,
                  {{"D", "29"}, {"M", "2"}, {"MMMM", "February"}, {"YYYY", "2024"}, {"d", "4"},
                   {"dddd", "Thursday"}, {"H", "0"}, {"mm", "05"}, {"ss", "09"}});
    // Across the year, and back over a Sunday.
    expect_tokens(date(2024, 1, 1, 10), true,
                  {{"YYYY", "2023"}, {"M", "12"}, {"D", "31"}, {"d", "0"}, {"dddd", "Sunday"}, {"H", "10"}});
    expect_tokens(date(2024, 3, 3), true, {{"D", "2"}, {"d", "6"}, {"ddd", "Sat"}});
    expect_tokens(date(2009, 6, 1), false, {{"YY", "09"}});
}

TEST_F(DateTest, HoursOnBothClocks) {
    struct HourCase {
        double hour;
        const char* h;
        const char* a;
        const char* k;
        const char* hh;
        const char* kk;
    };
    const HourCase CASES[] = {
        {0, "12", "AM", "24", "12", "24"}, {9, "9", "AM", "9", "09", "09"},   {11, "11", "AM", "11", "11", "11"},
        {12, "12", "PM", "12", "12", "12"}, {13, "1", "PM", "13", "01", "13"}, {23, "11", "PM", "23", "11", "23"},
    };
    for (const HourCase& c : CASES) {
        SCOPED_TRACE(c.hour);
        expect_tokens(date(2024, 5, 1, c.hour), false,
                      {{"h", c.h}, {"A", c.a}, {"k", c.k}, {"hh", c.hh}, {"kk", c.kk}});
    }
}

TEST_F(DateTest, OffsetAndTimestampTokens) {
    struct ZoneCase {
        const char* zone;
        const char* z;
        const char* zz;
    };
    const ZoneCase CASES[] = {
        {"IST-5:30", "+05:30", "+0530"}, {"UTC0", "+00:00", "+0000"}, {"PST8", "-08:00", "-0800"}};
    for (const ZoneCase& c : CASES) {
        SCOPED_TRACE(c.zone);
        use_zone(c.zone);
        const Value d = date(2024, 7, 1);
        expect_tokens(d, false, {{"Z", c.z}, {"ZZ", c.zz}});
        vsl::date_set_timezone(1);
        expect_tokens(d, false, {{"Z", c.z}});  // the local offset, also under the UTC setting
        vsl::date_set_timezone(0);
    }
    use_zone("PST8");
    vsl::date_set_timezone(1);
    const Value utcNewYear = date(2024, 1, 1);
    vsl::date_set_timezone(0);
    EXPECT_EQ(token_text(utcNewYear, "X"), "1704067200");
    vsl::date_set_timezone(1);
    EXPECT_EQ(token_text(utcNewYear, "X"), "1704067200");
    // Odd seconds too: the half second every value carries is not rounded up.
    EXPECT_EQ(token_text(date(2024, 1, 1, 0, 0, 1), "X"), "1704067201");
    EXPECT_EQ(token_text(date(2024, 2, 29, 7, 59, 3), "X"), "1709193543");
}

// Far dates hold many more seconds than a double holds exactly in days:
// the timestamp must still be the date's own second, not one before it.
TEST_F(DateTest, TimestampTokenRoundTripsFarDates) {
    vsl::date_set_timezone(1);
    std::mt19937 random(2038);
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        std::tm parts{};
        parts.tm_year = std::uniform_int_distribution<int>(2038, 2999)(random) - 1900;
        parts.tm_mon = std::uniform_int_distribution<int>(0, 11)(random);
        parts.tm_mday = std::uniform_int_distribution<int>(1, 28)(random);
        parts.tm_hour = std::uniform_int_distribution<int>(0, 23)(random);
        parts.tm_min = std::uniform_int_distribution<int>(0, 59)(random);
        parts.tm_sec = std::uniform_int_distribution<int>(0, 59)(random);
        const Value d = date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
        const std::string want = std::to_string(static_cast<long long>(timegm(&parts)));
        const std::string got = token_text(d, "X");
        if (got != want && ++wrong <= 3) ADD_FAILURE() << "want " << want << ", got " << got;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DateTest, Ordinals) {
    const std::pair<double, const char*> CASES[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {10, "10th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"}, {19, "19th"}, {20, "20th"},   {21, "21st"},   {22, "22nd"},
        {23, "23rd"}, {31, "31st"}, {0, "0th"},   {100, "100th"}, {101, "101st"}, {111, "111st"},
        {112, "112nd"}, {-1, "-1th"},
    };
    for (const auto& [n, want] : CASES) {
        SCOPED_TRACE(n);
        EXPECT_EQ(text(vsl::run_script(vsl_Script_src_format_ordinal, n)), want);
    }
}

TEST_F(DateTest, UnreadableDates) {
    const Value sixties = Value::real(21916.0);  // 1960-01-01
    expect_tokens(sixties, false, {{"M", "-1"}, {"MM", "-1"}, {"Do", "-1th"}, {"A", "AM"}, {"h", "-1"}, {"YY", ""},
                                   {"MMMM", ""}});
    expect_tokens(sixties, true, {{"D", "-2"}, {"Do", "-2th"}, {"d", "-2"}, {"dddd", ""}});
    EXPECT_EQ(text(vsl::date_days_in_month(sixties)), "0");
}

TEST_F(DateTest, Templates) {
    const Value d = date(2024, 3, 5, 9, 7, 2);
    const Value evening = date(2024, 3, 5, 21, 5, 0);
    struct Case {
        const char* name;
        const char* pattern;
        const Value* date;
        const char* want;
    };
    const Case CASES[] = {
        {"date", "{YYYY}-{MM}-{DD}", &d, "2024-03-05"},
        {"12-hour clock", "{h}:{mm} {A}", &evening, "9:05 PM"},
        {"literal text", "Day: {dddd}", &d, "Day: Tuesday"},
        {"not a token", "{yyyy}", &d, "<undefined>"},
        {"empty braces", "{}", &d, "<undefined>"},
        {"no closing brace", "{YYYY", &d, "{YYYY"},
        {"no braces", "plain text", &d, "plain text"},
        {"doubled braces", "{{YYYY}}", &d, "{2024}"},
        {"stray closing brace after", "{YYYY}}", &d, "2024}"},
        {"stray closing brace first", "} {YYYY}", &d, "} {YYYY}"},
        {"stray closing brace between", "{YYYY} } {MM}", &d, "2024 } {MM}"},
        {"every token once", "{D}/{M}/{YY} {H}:{m}:{s}", &d, "5/3/24 9:7:2"},
        {"multi-byte literal text", "\xc3\xa9t\xc3\xa9 {YYYY}", &d, "\xc3\xa9t\xc3\xa9 2024"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(vsl::run_script(vsl_Script_src_format_date, c.pattern, *c.date)), c.want);
    }
    EXPECT_EQ(text(vsl::run_script(vsl_Script_src_format_date, "{D}", d, Value{})),
              text(vsl::run_script(vsl_Script_src_format_date, "{D}", d, false)));
    EXPECT_EQ(text(vsl::run_script(vsl_Script_src_format_date, "{D}", d, true)), "4");
}

TEST_F(DateTest, NamesRecordsAreNotShared) {
    const Value first = vsl::run_script(vsl_Script_src_date_format_init);
    const Value second = vsl::run_script(vsl_Script_src_date_format_init);
    vsl::array_set(vsl::variable_struct_get(first, "months"), 0, "changed");
    const Value months = vsl::variable_struct_get(second, "months");
    EXPECT_EQ(text(vsl::array_get(months, 0)), "January");
    EXPECT_EQ(text(vsl::array_get(months, 4)), "May");
    EXPECT_EQ(text(vsl::array_get(vsl::variable_struct_get(second, "days"), 6)), "Saturday");
}

}  // namespace
