#include "host/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

host::Result<int> parse_digit(char c)
{
    if (c < '0' || c > '9')
        return host::Error("not a digit");
    return c - '0';
}

host::Result<int> parse_two_digits(const char* text)
{
    const int tens = TRY(parse_digit(text[0]));
    const int ones = TRY(parse_digit(text[1]));
    return tens * 10 + ones;
}

host::Result<void> check_even(int value)
{
    if (value % 2 != 0)
        return host::Error(std::to_string(value) + " is odd");
    return {};
}

host::Result<int> parse_even(const char* text)
{
    const int value = TRY(parse_two_digits(text));
    TRY(check_even(value));
    return value;
}

host::Result<std::unique_ptr<int>> boxed(int value)
{
    return std::make_unique<int>(value);
}

host::Result<int> unbox_plus_one(int value)
{
    std::unique_ptr<int> box = TRY(boxed(value));
    return *box + 1;
}

}

TEST(Result, TryPropagatesFirstErrorOrValue)
{
    struct Case {
        const char* name;
        const char* input;
        bool is_error;
        int value;
        const char* message;
    };
    const Case cases[] = {
        { "both digits, even", "42", false, 42, "" },
        { "first digit bad", "x2", true, 0, "not a digit" },
        { "second digit bad", "4x", true, 0, "not a digit" },
        { "void step fails with built message", "43", true, 0, "43 is odd" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::Result<int> result = parse_even(c.input);
        ASSERT_EQ(result.is_error(), c.is_error);
        if (c.is_error)
            EXPECT_EQ(result.error().message(), c.message);
        else
            EXPECT_EQ(result.value(), c.value);
    }
}

TEST(Result, MoveOnlyValuesPassThroughTry)
{
    host::Result<int> result = unbox_plus_one(6);
    ASSERT_FALSE(result.is_error());
    EXPECT_EQ(result.release_value(), 7);
}

TEST(Error, LiteralIsNotCopied)
{
    static constexpr char MESSAGE[] = "device lost";
    const host::Error error(MESSAGE);
    EXPECT_EQ(error.message().data(), MESSAGE);
    EXPECT_EQ(error.message(), "device lost");
}

TEST(Error, FromErrnoNamesWhatAndReason)
{
    EXPECT_EQ(host::Error::from_errno("open deck.json", ENOENT).message(), "open deck.json: No such file or directory");
}

TEST(ResultDeathTest, MustAndVerifyAbortWithTheirText)
{
    EXPECT_DEATH((void)MUST(parse_digit('x')), "parse_digit.*not a digit");
    EXPECT_DEATH(MUST(check_even(3)), "3 is odd");
    EXPECT_EQ(MUST(parse_digit('7')), 7);
    EXPECT_DEATH(VERIFY(1 + 1 == 3), "result_test.cpp:[0-9]+.*1 \\+ 1 == 3");
    EXPECT_DEATH((void)parse_digit('x').value(), "VERIFY failed");
}
