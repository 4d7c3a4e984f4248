// The dialogs through the real zenity runner, with a scripted zenity found
// on PATH: each asynchronous kind's answer map as the pump delivers it, the
// blocking and file built-ins, and the answers without display or program.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Function/Function_Interaction.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/Platform_Dialogs.h"
#include "host/desktop/dialogs.h"
#include "support/scoped_env.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>

using namespace buffer_test;

namespace {

}  // namespace

class DialogsZenity : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        const std::string path = folder / "zenity";
        std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$ZENITY_ANSWER\"\nexit \"$ZENITY_CODE\"\n";
        chmod(path.c_str(), 0755);
        const char* old = std::getenv("PATH");
        m_pathBefore = old != nullptr ? old : "/usr/bin:/bin";
        setenv("PATH", (folder.path() + ":" + m_pathBefore).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        host::set_dialog_runner(nullptr);  // the real one
        ResetGameDataHeader();
        GetGameDataHeader().dataVersion2 = true;
    }
    void TearDown() override {
        FreeAllRequests();
        ClearFilePathRules();
        ResetGameDataHeader();
        BufferTest::TearDown();
    }

    static void script(const std::string& answer, int code) {
        setenv("ZENITY_ANSWER", answer.c_str(), 1);
        setenv("ZENITY_CODE", std::to_string(code).c_str(), 1);
    }

    // Pumps (bounded) until the one Dialog event arrives.
    static std::optional<FiredEvent> answer() {
        for (int i = 0; i < 500; ++i) {
            std::vector<FiredEvent> fired = pump();
            if (!fired.empty()) return fired.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::string m_pathBefore;
    ScopedEnv m_path{"PATH"};
    ScopedEnv m_display{"DISPLAY"};
    ScopedEnv m_wayland{"WAYLAND_DISPLAY"};
    ScopedEnv m_answer{"ZENITY_ANSWER"};
    ScopedEnv m_code{"ZENITY_CODE"};
};

TEST_F(DialogsZenity, EachAsynchronousKindAnswersWithItsMap) {
    struct Case {
        const char* name;
        TRoutine builtin;
        int args;
        const char* output;
        int code;
        const char* textKey;  // "result" or "username"; null: none
        const char* text;
        double value;  // -1: no "value"
        double status;
        const char* password;
    };
    const Case cases[] = {
        {"string", F_get_string_async, 2, "hello there\n", 0, "result", "hello there", 0, 1, nullptr},
        {"integer", F_get_string_async, 2, "42\n", 0, "result", "42", 42, 1, nullptr},
        {"input cancelled", F_get_string_async, 2, "", 1, "result", "", 0, 0, nullptr},
        {"question yes", F_show_question_async, 1, "", 0, "result", "1", 1, 1, nullptr},
        {"question no", F_show_question_async, 1, "", 1, "result", "", 0, 0, nullptr},
        {"message", F_show_message_async, 1, "", 0, nullptr, nullptr, -1, 1, nullptr},
        {"login", F_get_login_async, 2, "anna\ns3cret\n", 0, "username", "anna", -1, 5, "s3cret"},
        {"login cancelled", F_get_login_async, 2, "", 1, "username", "", -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(c.output, c.code);
        const double id = c.args == 2 ? num(call(c.builtin, {str("a"), str("b")})) : num(call(c.builtin, {str("a")}));
        const std::optional<FiredEvent> e = answer();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->subtype, ASYNC_SUBTYPE_DIALOG);
        EXPECT_EQ(e->number("id"), id);
        EXPECT_EQ(e->number("status"), c.status);
        if (c.textKey != nullptr) {
            EXPECT_EQ(text(e->entries.at(c.textKey)), c.text);
        }
        if (c.value >= 0) {
            EXPECT_EQ(e->number("value"), c.value);
        }
        if (c.password != nullptr) {
            EXPECT_EQ(text(e->entries.at("password")), c.password);
        }
        EXPECT_EQ(e->entries.count("value") != 0, c.value >= 0);
    }
}

TEST_F(DialogsZenity, BlockingAndFileBuiltins) {
    script("12abc\n", 0);
    EXPECT_EQ(num(call(F_get_integer, {str("n?"), real(1)})), 12);
    script("", 1);
    EXPECT_EQ(text(call(F_get_string, {str("s?"), str("d")})), "");
    script("", 0);
    EXPECT_EQ(num(call(F_show_question, {str("q?")})), 1);
    const std::string chosen = folder / "notes \xC3\xA6.txt";
    script(chosen + "\n", 0);
    EXPECT_EQ(text(call(F_get_open_filename, {str("Text|*.txt"), str("")})), chosen);
    EXPECT_TRUE(FilePathRuleMatches(FilePathRuleList::Read, chosen));
    script(folder / "out", 0);
    EXPECT_EQ(text(call(F_get_save_filename_ext, {str("Text|*.txt|All|*.*"), str("out"), str(folder.path().c_str()), str("Save")})),
              folder / "out.txt");
    EXPECT_TRUE(FilePathRuleMatches(FilePathRuleList::Write, folder / "out.txt"));
}

TEST_F(DialogsZenity, WithoutDisplayOrProgramDialogsAnswerCancelledWithALogLine) {
    struct Case {
        const char* name;
        bool display;
        bool program;
    };
    const Case cases[] = {{"no display", false, true}, {"no zenity", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display)
            setenv("DISPLAY", ":99", 1);
        else
            unsetenv("DISPLAY");
        setenv("PATH", c.program ? (folder.path() + ":" + m_pathBefore).c_str() : "/nonexistent", 1);
        script("typed\n", 0);
        debug.text.clear();
        const double id = num(call(F_get_string_async, {str("p"), str("")}));
        const std::optional<FiredEvent> e = answer();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number("id"), id);
        EXPECT_EQ(e->number("status"), 0);
        EXPECT_EQ(text(e->entries.at("result")), "");
        EXPECT_EQ(debug.text, "input dialog: no dialog could be shown; answered as cancelled\n");
        EXPECT_EQ(num(call(F_show_question, {str("q?")})), 0);
    }
}
