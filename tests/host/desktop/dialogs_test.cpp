// The zenity dialogs: each kind's arguments, texts arriving literally, and
// the replies read back from a scripted zenity stand-in found on PATH.
#include "host/desktop/dialogs.h"

#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

class ZenityDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stand-in records its arguments, prints the scripted answer and
        // exits with the scripted code.
        const std::string path = m_dir / "zenity";
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record()
                            << "'\nprintf '%s' \"$ZENITY_ANSWER\"\nexit \"$ZENITY_CODE\"\n";
        chmod(path.c_str(), 0755);
        setenv("PATH", (m_dir.path() + ":" + m_path_before).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
    }

    std::string record() const { return m_dir / "arguments"; }

    // Opens the dialog through the real runner and waits (bounded) for it.
    host::DialogReply run(const host::DialogRequest& request, const std::string& answer, int code)
    {
        setenv("ZENITY_ANSWER", answer.c_str(), 1);
        setenv("ZENITY_CODE", std::to_string(code).c_str(), 1);
        host::ZenityDialogRunner runner;
        std::unique_ptr<host::OpenDialog> dialog = runner.open(request);
        for (int i = 0; i < 1000; ++i) {
            if (std::optional<host::DialogReply> reply = dialog->poll())
                return *reply;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the dialog never answered";
        return {};
    }

    ScopedEnv m_path { "PATH" };
    ScopedEnv m_display { "DISPLAY" };
    ScopedEnv m_wayland { "WAYLAND_DISPLAY" };
    ScopedEnv m_answer { "ZENITY_ANSWER" };
    ScopedEnv m_code { "ZENITY_CODE" };
    std::string m_path_before = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    TempDir m_dir;
};

const std::string HOSTILE = "<b>bold</b> $(touch x) `id`; --help\nsecond & line";

TEST_F(ZenityDialogs, EachKindGetsItsArgumentsWithTextsAsSingleLiteralArguments)
{
    struct Case {
        const char* name;
        host::DialogRequest request;
        std::vector<std::string> want;
    };
    using K = host::DialogKind;
    const Case cases[] = {
        { "input", { K::Input, "T", HOSTILE, "def", {}, {} },
            { "--entry", "--no-markup", "--title=T", "--text=" + HOSTILE, "--entry-text=def" } },
        { "question", { K::Question, "T", HOSTILE, {}, {}, {} },
            { "--question", "--no-markup", "--title=T", "--text=" + HOSTILE, "--ok-label=Yes", "--cancel-label=No" } },
        { "message", { K::Message, HOSTILE, "m", {}, {}, {} },
            { "--info", "--no-markup", "--title=" + HOSTILE, "--text=m" } },
        { "login", { K::Login, "Login", "", {}, {}, {} },
            { "--forms", "--no-markup", "--title=Login", "--text=", "--add-entry=Username", "--add-password=Password",
                "--separator=\n" } },
        { "open", { K::OpenFile, "Pick", {}, "a.txt", "Text|*.txt;*.log|All|*.*", "/home/u" },
            { "--file-selection", "--title=Pick", "--filename=/home/u/a.txt", "--file-filter=Text | *.txt *.log",
                "--file-filter=All | *.*" } },
        { "error with a choice", { K::Error, "Code Error", HOSTILE, {}, {}, {}, true },
            { "--question", "--no-markup", "--title=Code Error", "--text=" + HOSTILE, "--ok-label=Abort",
                "--cancel-label=Ignore", "--extra-button=Copy", "--extra-button=Clear" } },
        { "error", { K::Error, "Code Error", "x", {}, {}, {}, false },
            { "--error", "--no-markup", "--title=Code Error", "--text=x", "--ok-label=Abort", "--extra-button=Copy",
                "--extra-button=Clear" } },
        { "save without title or folder", { K::SaveFile, "", {}, "b", "", "" },
            { "--file-selection", "--save", "--confirm-overwrite", "--filename=b" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::zenity_arguments(c.request), c.want);
        run(c.request, "", 0);
        EXPECT_EQ(read_arguments(record()), c.want);
    }
}

TEST_F(ZenityDialogs, RepliesAreReadFromOutputAndExitCode)
{
    struct Case {
        const char* name;
        host::DialogKind kind;
        std::string filter;
        std::string output;
        int code;
        host::DialogStatus status;
        std::string text;
        std::string password;
    };
    using K = host::DialogKind;
    using S = host::DialogStatus;
    const Case cases[] = {
        { "input", K::Input, "", "hello world\n", 0, S::Ok, "hello world", "" },
        { "input cancelled", K::Input, "", "", 1, S::Cancelled, "", "" },
        { "question yes", K::Question, "", "", 0, S::Ok, "", "" },
        { "question no", K::Question, "", "", 1, S::Cancelled, "", "" },
        { "failed", K::Message, "", "", 5, S::Unavailable, "", "" },
        { "error abort", K::Error, "", "", 0, S::Ok, "", "" },
        { "error copy", K::Error, "", "Copy\n", 1, S::Cancelled, "Copy", "" },
        { "error clear", K::Error, "", "Clear\n", 1, S::Cancelled, "Clear", "" },
        { "error ignore", K::Error, "", "", 1, S::Cancelled, "", "" },
        { "other kinds name no button", K::Question, "", "Copy\n", 1, S::Cancelled, "", "" },
        { "login", K::Login, "", "anna\npw|x y\n", 0, S::Ok, "anna", "pw|x y" },
        { "open", K::OpenFile, "Text|*.txt", "/tmp/\xC3\xA6 \xF0\x9F\x98\x80.md\n", 0, S::Ok, "/tmp/\xC3\xA6 \xF0\x9F\x98\x80.md", "" },
        { "save gets the extension", K::SaveFile, "Text|*.txt|All|*.*", "/tmp/out\n", 0, S::Ok, "/tmp/out.txt", "" },
        { "save keeps its own", K::SaveFile, "Text|*.txt", "/tmp/out.md\n", 0, S::Ok, "/tmp/out.md", "" },
        { "save without a bar", K::SaveFile, "*.txt", "/tmp/out\n", 0, S::Ok, "/tmp/out", "" },
        { "save with two patterns", K::SaveFile, "Images|*.png;*.jpg", "/tmp/out\n", 0, S::Ok, "/tmp/out.png", "" },
        { "save with any name", K::SaveFile, "All|*.*", "/tmp/out\n", 0, S::Ok, "/tmp/out", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::DialogRequest request;
        request.kind = c.kind;
        request.filter = c.filter;
        const host::DialogReply reply = run(request, c.output, c.code);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.password, c.password);
    }
}

TEST_F(ZenityDialogs, LongAnswersAreCutAtACharacterBoundary)
{
    std::string answer(host::DIALOG_TEXT_MAX - 1, 'a');
    answer += "\xC3\xA6\xC3\xA6";
    const host::DialogReply reply = host::zenity_reply(host::DialogKind::Input, 0, answer, "");
    EXPECT_EQ(reply.text, std::string(host::DIALOG_TEXT_MAX - 1, 'a'));
}

TEST_F(ZenityDialogs, WithoutDisplayOrProgramTheDialogIsUnavailable)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(run({ host::DialogKind::Question, "T", "q", {}, {}, {} }, "", 0).status, host::DialogStatus::Unavailable);
    EXPECT_TRUE(read_arguments(record()).empty());

    setenv("DISPLAY", ":99", 1);
    host::ZenityDialogRunner missing(m_dir / "no-such-program");
    const std::optional<host::DialogReply> reply = missing.open({ host::DialogKind::Message, "T", "m", {}, {}, {} })->poll();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, host::DialogStatus::Unavailable);
}

TEST(DefaultExtension, FollowsTheFirstPatternAfterTheFirstBar)
{
    struct Case {
        const char* filter;
        const char* want;
    };
    const Case cases[] = {
        { "Text|*.txt|All|*.*", "txt" },
        { "Text|*.txt", "txt" },
        { "*.txt", "" },
        { "", "" },
        { "Images|*.png;*.jpg|All|*.*", "png;*.jpg" },
        { "All|*", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(host::default_extension(c.filter), c.want);
    }
}

}
