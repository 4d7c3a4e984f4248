// The user's language and region, url_open's file, scheme and argument
// rules, the dialogs, debug output and game_end, with the desktop faked.
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Function/Function_Debug.h"
#include "engine/Files/Function/Function_GameEnd.h"
#include "engine/Files/Function/Function_Interaction.h"
#include "engine/Files/Function/Function_Platform.h"
#include "engine/Services/Services_Run.h"
#include "host/clock.h"
#include "host/desktop/desktop.h"

#include "engine/Files/Support/SandboxTestSupport.h"
#include "support/fake_dialog_runner.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace sandbox_test;
using ds_test::call;
using ds_test::raised;
using ds_test::real;
using ds_test::str;
using ds_test::text;

namespace {

class PlatformBuiltins : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        host::set_desktop(&fake);
        host::set_dialog_runner(&dialogs);
        ResetGameDataHeader();
        GetGameDataHeader().dataVersion2 = true;
    }
    void TearDown() override {
        host::set_desktop(nullptr);
        host::set_dialog_runner(nullptr);
        ResetGameDataHeader();
        ProcessExitCode = 0;
        SandboxTest::TearDown();
    }

    host::FakeDesktop fake;
    test_support::FakeDialogRunner dialogs;
};

// Keeps each Output call apart, to see how long texts are cut.
class PieceConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string piece(static_cast<size_t>(n), '\0');
        std::vsnprintf(piece.data(), piece.size() + 1, format, args);
        pieces.push_back(piece);
        return n;
    }
    std::vector<std::string> pieces;
};

}  // namespace

TEST_F(PlatformBuiltins, LanguageCodeFollowsTheUserLocale) {
    struct Case {
        const char* locale;
        const char* code;
        const char* region;
    };
    const Case cases[] = {
        {"da_DK.UTF-8", "da", "DK"},  {"en_US.UTF-8", "en", "US"}, {"km_KH.UTF-8", "kh", "KH"},
        {"nb_NO.UTF-8", "no", "NO"},  {"se_NO", "smn", "NO"},      {"sr_RS@latin", "hr", "RS"},
        {"fil_PH.UTF-8", "fil", "PH"}, {"zh_TW.UTF-8", "zh", "TW"}, {"fa_IR.UTF-8", "--", "IR"},
        {"C", "--", ""},              {"POSIX", "--", ""},         {"", "--", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        fake.locale = c.locale;
        EXPECT_EQ(text(call(F_os_get_language, {})), c.code);
        EXPECT_EQ(text(call(F_os_get_region, {})), c.region);
    }
}

TEST(LanguageTable, PrimaryIdentifiersGiveTheirCodes) {
    struct Case {
        int32_t primary;
        const char* code;
    };
    const Case cases[] = {{0x06, "da"}, {0x53, "kh"}, {0x3B, "smn"}, {0x09, "en"}, {0x6A, "yo"},
                          {0x36, "af"}, {0x29, "--"}, {0x00, "--"}, {0x3FF, "--"}, {-1, "--"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primary);
        EXPECT_STREQ(LanguageCodeOfPrimary(c.primary), c.code);
    }
}

TEST(UrlSlashes, BackslashesAndDoubledSlashesAreMended) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"https://example.com\\a\\b", "https://example.com/a/b"},
        {"https://example.com//a///b", "https://example.com/a/b"},
        {"http:///x", "http://x"},
        {"//x", "/x"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"http:\\\\example.com", "http://example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormaliseUrlSlashes(c.in), c.out);
    }
}

TEST_F(PlatformBuiltins, UrlOpenOpensWebAddressesAndKnownFiles) {
    write_bytes(save("notes.txt"), "n");
    write_bytes(game("readme.txt"), "r");
    struct Case {
        const char* text;
        double result;
        std::string opened;  // "" : nothing
        const char* console;
    };
    const Case cases[] = {
        {"https://example.com\\a//b", 0, "url:https://example.com/a/b", ""},
        {"mailto:someone@example.com", 0, "url:mailto:someone@example.com", ""},
        {"notes.txt", 0, "file:" + save("notes.txt"), ""},
        {"readme.txt", 0, "file:" + game("readme.txt"), ""},
        {"ftp://example.com/", 1, "", "OpenURL: Only http, https and mailto addresses are opened.\n"},
        // Not the refused prefix as written, but a file address once mended.
        {"file:\\etc\\passwd", 1, "", "OpenURL: Only http, https and mailto addresses are opened.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fake.opened.clear();
        debug.text.clear();
        EXPECT_EQ(call(F_url_open, {str(c.text)}).as_real(), c.result);
        EXPECT_EQ(fake.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        EXPECT_EQ(debug.text, c.console);
    }
}

TEST_F(PlatformBuiltins, UrlOpenRefusesBadCallsAndFileAddresses) {
    struct Case {
        const char* name;
        TRoutine fn;
        std::vector<Value> args;
        const char* error;
    };
    const char* missing = "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                          "or included file.";
    const Case cases[] = {
        {"no argument", F_url_open, {}, "Illegal argument count"},
        {"two arguments", F_url_open, {str("https://a"), str("b")}, "Illegal argument count"},
        {"number", F_url_open, {real(3)}, "Illegal argument type"},
        {"no such file", F_url_open, {str("nothing.txt")}, missing},
        {"drive letter", F_url_open, {str("C:/x.txt")}, missing},
        {"file scheme", F_url_open, {str("FiLe:/etc/passwd")}, "file URI protocol not support."},
        {"ext without arguments", F_url_open_ext, {}, "Illegal argument count"},
        {"full without arguments", F_url_open_full, {}, "Illegal argument count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_test::raised_message([&] { call_builtin(c.fn, c.args); }), c.error);
    }
    EXPECT_TRUE(fake.opened.empty());
}

TEST_F(PlatformBuiltins, UrlOpenExtIgnoresTargetAndReportsLaunchFailure) {
    EXPECT_EQ(call(F_url_open_ext, {str("https://a.example/"), str("_blank")}).as_real(), 0);
    EXPECT_EQ(call(F_url_open_full, {str("https://b.example/"), str("_self"), str("width=10")}).as_real(), 0);
    EXPECT_EQ(fake.opened, (std::vector<std::string>{"url:https://a.example/", "url:https://b.example/"}));
    fake.opener_fails = true;
    EXPECT_EQ(call(F_url_open, {str("https://c.example/")}).as_real(), 1);
    EXPECT_EQ(debug.text, "OpenURL: ShellExecute failed.\n");
}

TEST_F(PlatformBuiltins, QuestionAnswersAndItsLog) {
    struct Case {
        host::DialogStatus answer;
        double result;
        const char* console;
    };
    const Case cases[] = {
        {host::DialogStatus::Ok, 1, "Finished dialog - IDOK\n"},
        {host::DialogStatus::Cancelled, 0, "Finished dialog - IDCANCEL\n"},
        {host::DialogStatus::Unavailable, 0,
         "question dialog: no dialog could be shown; answered as cancelled\nFinished dialog - IDCANCEL\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        debug.text.clear();
        dialogs.replies = {{c.answer, {}, {}}};
        EXPECT_EQ(call(F_show_question, {str("Download it?")}).as_real(), c.result);
        EXPECT_EQ(debug.text, c.console);
    }
}

TEST_F(PlatformBuiltins, DialogsShowTheCaptionAndRenderedText) {
    call(F_show_question, {real(5)});
    GetGameDataHeader().displayName = "KOVLA Core";
    call(F_show_message, {str("a#b")});
    GetGameDataHeader().dataVersion2 = false;
    call(F_show_question, {str("a#b\\#c")});
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0]->request.title, "Made with Vantorel");
    EXPECT_EQ(dialogs.shown[0]->request.text, "5");
    EXPECT_EQ(dialogs.shown[1]->request.kind, host::DialogKind::Message);
    EXPECT_EQ(dialogs.shown[1]->request.title, "KOVLA Core");
    EXPECT_EQ(dialogs.shown[1]->request.text, "a#b");
    EXPECT_EQ(dialogs.shown[2]->request.text, "a\nb#c");
}

TEST_F(PlatformBuiltins, DebugMessagesAreCutIntoPieces) {
    struct Case {
        size_t length;
        std::vector<size_t> pieces;  // lengths, the last with its line end
    };
    const Case cases[] = {
        {0, {1}}, {5, {6}}, {1024, {1025}}, {1025, {1023, 3}}, {2046, {1023, 1024}}, {2047, {1023, 1023, 2}},
    };
    PieceConsole console;
    tagIConsole* saved = g_MainConsole;
    g_MainConsole = &console;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        console.pieces.clear();
        std::string message(c.length, 'x');
        if (!message.empty()) message.back() = 'y';
        call(F_show_debug_message, {Value::string(message)});
        std::vector<size_t> lengths;
        std::string joined;
        for (const std::string& p : console.pieces) {
            lengths.push_back(p.size());
            joined += p;
        }
        EXPECT_EQ(lengths, c.pieces);
        EXPECT_EQ(joined, message + "\n");
    }
    console.pieces.clear();
    call(F_show_debug_message, {real(2.5)});
    EXPECT_EQ(console.pieces, std::vector<std::string>{"2.50\n"});
    g_MainConsole = saved;
}

TEST_F(PlatformBuiltins, GameEndStoresTheCodeAndRequestsTheEnd) {
    call(F_game_end, {real(3)});
    EXPECT_EQ(ProcessExitCode, 3);
    EXPECT_EQ(NewRoom, ROOM_END_GAME);
    NewRoom = ROOM_NONE;
    call(F_game_end, {});
    EXPECT_EQ(ProcessExitCode, 3);
    EXPECT_EQ(NewRoom, ROOM_END_GAME);
    EXPECT_EQ(output.text, "###game_end###3\n###game_end###3\n");
}

// get_timer follows the engine clock, so scripts' busy waits end.
TEST_F(PlatformBuiltins, TimerReadsTheEngineClockInMicroseconds) {
    host::FakeClock fake(2'000'123);
    host::set_clock(&fake);
    EXPECT_EQ(call(F_get_timer, {}).as_real(), 2000123.0);
    fake.advance_us(500);
    EXPECT_EQ(call(F_get_timer, {}).as_real(), 2000623.0);
    host::set_clock(nullptr);
}
