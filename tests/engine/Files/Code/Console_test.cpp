// Consoles: what reaches standard output and the log files, the in-memory
// error stream, and the removal of secrets from every console line.
#include "engine/Files/Code/Code_Console.h"

#include "engine/Files/Code/Code_GC.h"

#include "support/engine_test.h"
#include "support/temp_dir.h"
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Calls VOutput with whatever format, null included.
int output_unchecked(tagIConsole* console, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int count = console->VOutput(format, args);
    va_end(args);
    return count;
}

class ConsoleTest : public EngineTest {
protected:
    TempDir m_dir;
    std::string m_outputPath = m_dir / "output.log";
    std::string m_debugPath = m_dir / "debug.log";
};

TEST_F(ConsoleTest, StandardOutputLineEndings) {
    struct Case {
        const char* name;
        bool dataVersion2;
        bool silent;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"three words", true, false, "one\r\ntwo\n\rthree", "one\ntwo\nthree"},
        {"lone endings kept", true, false, "a\rb\nc\n\nd", "a\rb\nc\n\nd"},
        {"pair then lone cr", true, false, "x\r\n\ry", "x\n\ry"},
        {"older data printed as is", false, false, "one\r\ntwo", "one\r\ntwo"},
        {"silent", true, true, "one\r\ntwo", ""},
        {"silent older data", false, true, "one\r\ntwo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetConsoleSettings().dataVersion2 = c.dataVersion2;
        GetConsoleSettings().silent = c.silent;
        ::testing::internal::CaptureStdout();
        g_MainConsole->Output("%s", c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.want);
    }
}

TEST_F(ConsoleTest, OlderDataPrintsLongTextWhole) {
    GetConsoleSettings().dataVersion2 = false;
    const std::string text(6000, 'q');
    ::testing::internal::CaptureStdout();
    g_MainConsole->Output("%s", text.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), text);
}

TEST_F(ConsoleTest, LogFilesReceiveTheirConsolesLines) {
    ConsoleSettings& settings = GetConsoleSettings();
    settings.silent = true;
    settings.outputFile = m_outputPath.c_str();
    settings.debugOutputFile = m_debugPath.c_str();

    g_MainConsole->Output("main %d\r\n", 1);
    g_MainConsole->Output("main %d\n", 2);
    g_DebugConsole->Output("debug\n");
    g_LoaderConsole->Output("loader silent\n");
    ConsoleEnableLoaderOutput();
    g_LoaderConsole->Output("loader on\n");

    // Files get the text unchanged, line endings included.
    EXPECT_EQ(read_all(m_outputPath), "main 1\r\nmain 2\n");
    EXPECT_EQ(read_all(m_debugPath), "debug\nloader on\n");
}

TEST_F(ConsoleTest, LinesAreCutAt4095AndBadLogPathIsSkipped) {
    ConsoleSettings& settings = GetConsoleSettings();
    settings.silent = true;
    settings.outputFile = m_outputPath.c_str();
    const std::string text(5000, 'z');
    EXPECT_EQ(g_MainConsole->Output("%s", text.c_str()), 4095);
    EXPECT_EQ(read_all(m_outputPath), std::string(4095, 'z'));

    const std::string missing = m_dir / "no/such/folder/out.log";
    settings.outputFile = missing.c_str();
    EXPECT_EQ(g_MainConsole->Output("still fine\n"), 11);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ConsoleTest, NullFormatOutputsNothing) {
    GetConsoleSettings().outputFile = m_outputPath.c_str();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(output_unchecked(g_MainConsole, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(m_outputPath));
}

TEST(ErrStreamConsole, GrowsPastFirstCapacityWithoutLoss) {
    TErrStreamConsole stream;
    EXPECT_STREQ(stream.Text(), "");
    EXPECT_EQ(stream.Capacity(), 102400u);

    // Each output is cut at 16383 bytes; a different letter per output shows
    // any overlap or gap after a reallocation.
    const std::string piece(20000, '.');
    std::string want;
    for (int i = 0; want.size() < 200000; ++i) {
        const std::string text(piece.size(), static_cast<char>('a' + i));
        EXPECT_EQ(stream.Output("%s", text.c_str()), 16383);
        want.append(16383, static_cast<char>('a' + i));
    }
    EXPECT_GT(stream.Capacity(), 200000u);
    EXPECT_EQ(std::string(stream.Text()), want);
}

TEST(RedactSecrets, Table) {
    struct Case {
        const char* name;
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"irc pass", "PASS oauth:abc123xyz\r\n", "PASS oauth:***\r\n"},
        {"oauth in quotes", "token text 'oauth:zz9'", "token text 'oauth:***'"},
        {"bearer header", "Authorization: Bearer eyJhbGciOi.x-y_z\r\nHost: a", "Authorization: ***\r\nHost: a"},
        {"bearer alone", "sent Bearer abc.def to api", "sent Bearer *** to api"},
        {"json fields",
         R"({"access_token":"a\"b","refresh_token": "r1","expires_in":3600,"token":"t"})",
         R"({"access_token":"***","refresh_token": "***","expires_in":3600,"token":"***"})"},
        {"json password any case", R"({"Password" : "hunter2"})", R"({"Password" : "***"})"},
        {"json number value", R"({"token":12345})", R"({"token":***})"},
        {"key=value", "grant_type=refresh_token&refresh_token=abc&client_id=me",
         "grant_type=refresh_token&refresh_token=***&client_id=me"},
        {"key=value password", "user=bob password=pw1 next", "user=bob password=*** next"},
        {"empty value kept", "password=&x=1", "password=&x=1"},
        {"longer words untouched", "mytoken=abc passwords=2 token_count=3", "mytoken=abc passwords=2 token_count=3"},
        {"prose untouched", "the token expired; bearer of news; password: see docs",
         "the token expired; bearer of news; password: see docs"},
        {"json inside a string", R"({"result":"{\"access_token\":\"abc\",\"n\":1}"})",
         R"({"result":"{\"access_token\":\"***\",\"n\":1}"})"},
        {"json inside a string, inner quote", R"("{\"password\":\"a\\\"b\"}")", R"("{\"password\":\"***\"}")"},
        {"json inside a string, number", R"("{\"token\": 42}")", R"("{\"token\": ***}")"},
        {"json twice inside strings", R"("\"{\\\"refresh_token\\\":\\\"r9\\\"}\"")",
         R"("\"{\\\"refresh_token\\\":\\\"***\\\"}\"")"},
        {"header after an escaped line break", R"("GET / HTTP/1.1\r\nAuthorization: OAuth X9\r\nHost: a")",
         R"("GET / HTTP/1.1\r\nAuthorization: ***\r\nHost: a")"},
        {"irc pass after an escaped line break", R"("NICK a\r\nPASS oauth:zz\r\nJOIN #c")", R"("NICK a\r\nPASS oauth:***\r\nJOIN #c")"},
        {"key after an escaped line break", R"("a\npassword=pw\nb")", R"("a\npassword=***\nb")"},
        {"exception text", R"(unable to convert string "oauth:abc" to number)", R"(unable to convert string "oauth:***" to number)"},
        {"nothing secret", "ERROR!!! :: plain\n", "ERROR!!! :: plain\n"},
        {"empty", "", ""},
    };
    std::string out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedactSecrets(c.in, out);
        EXPECT_EQ(out, c.want);
    }
}

TEST_F(ConsoleTest, SecretsNeverReachOutputOrLog) {
    GetConsoleSettings().outputFile = m_outputPath.c_str();
    ::testing::internal::CaptureStdout();
    g_MainConsole->Output("PASS %s\n", "oauth:s3cret");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "PASS oauth:***\n");
    EXPECT_EQ(read_all(m_outputPath), "PASS oauth:***\n");
}

}  // namespace
