// Locale names, which addresses reach the opener, and the real dialog path
// with a stand-in dialog program that records its arguments.
#include "host/desktop/desktop.h"

#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

}

TEST(Desktop, LocaleNamesGiveLanguageAndTerritory)
{
    struct Case {
        const char* name;
        const char* language;
        const char* territory;
    };
    const Case cases[] = {
        { "da_DK.UTF-8", "da", "DK" },
        { "en_GB", "en", "GB" },
        { "sr_RS@latin", "sr", "RS" },
        { "fil_PH.UTF-8", "fil", "PH" },
        { "DE_at.iso88591", "de", "AT" },
        { "km", "km", "" },
        { "C", "", "" },
        { "C.UTF-8", "", "" },
        { "POSIX", "", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::LocaleName locale = host::parse_locale_name(c.name);
        EXPECT_EQ(locale.language, c.language);
        EXPECT_EQ(locale.territory, c.territory);
    }
}

TEST(Desktop, LocaleComesFromTheFirstVariableSet)
{
    EnvGuard env;
    host::Desktop desktop;
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", nullptr);
    EXPECT_EQ(desktop.locale_name(), "");
    env.set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(desktop.locale_name(), "fr_FR.UTF-8");
    env.set("LC_MESSAGES", "de_DE.UTF-8");
    EXPECT_EQ(desktop.locale_name(), "de_DE.UTF-8");
    env.set("LC_ALL", "");
    EXPECT_EQ(desktop.locale_name(), "de_DE.UTF-8");
    env.set("LC_ALL", "da_DK.UTF-8");
    EXPECT_EQ(desktop.locale_name(), "da_DK.UTF-8");
}

TEST(Desktop, OnlyWebAndMailAddressesAreOpened)
{
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        { "http://example.com/", true },
        { "HTTPS://example.com/a?b=c", true },
        { "mailto:someone@example.com", true },
        { "file:/etc/passwd", false },
        { "javascript:alert(1)", false },
        { "--help", false },
        { "example.com", false },
        { "", false },
    };
    TempDir dir;
    // Nothing may be started for a refused address: the opener does not exist.
    host::Desktop desktop(dir / "missing-opener", dir / "missing-dialogs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(host::is_openable_url(c.url), c.openable);
        if (!c.openable) {
            EXPECT_TRUE(desktop.open_url(c.url).is_error());
        }
    }
    // An allowed address whose opener cannot start is an error, not a success.
    EXPECT_TRUE(desktop.open_url("https://example.com/").is_error());
    EXPECT_TRUE(desktop.open_file(dir / "x.txt").is_error());
    EXPECT_TRUE(desktop.open_file("relative.txt").is_error());
}

class DesktopDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env.set("DISPLAY", ":99");
        m_env.set("WAYLAND_DISPLAY", nullptr);
    }

    // A dialog program that records its arguments and exits with `code`.
    std::string dialog_program(int code)
    {
        const std::string path = m_dir / ("dialog-" + std::to_string(code));
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record()
                            << "'\nexit " << code << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string record() const { return m_dir / "arguments"; }

    EnvGuard m_env;
    TempDir m_dir;
};

TEST_F(DesktopDialogs, ExitStatusGivesTheAnswer)
{
    struct Case {
        int code;
        host::DialogAnswer answer;
    };
    const Case cases[] = {
        { 0, host::DialogAnswer::Yes },
        { 1, host::DialogAnswer::No },
        { 5, host::DialogAnswer::Unavailable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host::Desktop desktop("xdg-open", dialog_program(c.code));
        EXPECT_EQ(desktop.ask_question("Title", "Sure?"), c.answer);
    }
}

TEST_F(DesktopDialogs, TextsArriveLiterallyAsSingleArguments)
{
    const std::string hostile = "<b>bold</b> $(touch x) `id`; --help\nsecond line";
    host::Desktop desktop("xdg-open", dialog_program(0));
    ASSERT_EQ(desktop.ask_question("My \"Game\"", hostile), host::DialogAnswer::Yes);
    EXPECT_EQ(read_arguments(record()), host::question_dialog_arguments("My \"Game\"", hostile));
    const std::vector<std::string> want = { "--question", "--no-markup", "--title=My \"Game\"", "--text=" + hostile,
        "--ok-label=Yes", "--cancel-label=No" };
    EXPECT_EQ(read_arguments(record()), want);

    ASSERT_EQ(desktop.show_message("T", "hello"), host::DialogAnswer::Yes);
    const std::vector<std::string> message = { "--info", "--no-markup", "--title=T", "--text=hello" };
    EXPECT_EQ(read_arguments(record()), message);
}

TEST_F(DesktopDialogs, WithoutDisplayOrProgramNothingIsAsked)
{
    host::Desktop missing("xdg-open", m_dir / "no-such-dialogs");
    EXPECT_EQ(missing.ask_question("T", "q"), host::DialogAnswer::Unavailable);

    m_env.set("DISPLAY", nullptr);
    host::Desktop desktop("xdg-open", dialog_program(0));
    EXPECT_EQ(desktop.ask_question("T", "q"), host::DialogAnswer::Unavailable);
    EXPECT_EQ(desktop.show_message("T", "m"), host::DialogAnswer::Unavailable);
    EXPECT_TRUE(read_arguments(record()).empty());
}

TEST(FakeDesktop, GivesScriptedAnswersThenTheDefault)
{
    host::FakeDesktop fake;
    fake.answers = { host::DialogAnswer::Yes, host::DialogAnswer::Unavailable };
    EXPECT_EQ(fake.ask_question("a", "1"), host::DialogAnswer::Yes);
    EXPECT_EQ(fake.show_message("b", "2"), host::DialogAnswer::Unavailable);
    EXPECT_EQ(fake.ask_question("c", "3"), host::DialogAnswer::No);
    ASSERT_EQ(fake.dialogs.size(), 3u);
    EXPECT_EQ(fake.dialogs[1].kind, "message");
    EXPECT_TRUE(fake.open_url("ftp://x").is_error());
    EXPECT_TRUE(fake.opened.empty());
}
