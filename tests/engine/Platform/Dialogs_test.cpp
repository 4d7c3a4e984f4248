// Dialogs with a scripted runner: the answer map of each asynchronous kind,
// the queue that shows one dialog at a time, and the blocking built-ins'
// results.
#include "engine/Files/Buffer/BufferTestSupport.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Function/Function_Interaction.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/Platform_Dialogs.h"
#include "engine/Services/Services_Shell.h"
#include "support/fake_dialog_runner.h"

#include <set>
#include <string>

using namespace buffer_test;
using test_support::FakeDialogRunner;

namespace {

host::DialogReply ok(std::string text = {}, std::string password = {}) {
    return {host::DialogStatus::Ok, std::move(text), std::move(password)};
}
host::DialogReply cancelled() { return {host::DialogStatus::Cancelled, {}, {}}; }
host::DialogReply unavailable() { return {host::DialogStatus::Unavailable, {}, {}}; }

std::string text_of(const FiredEvent& e, const char* key) { return std::string(e.entries.at(key).as_string()); }

int g_waitSteps = 0;
FakeDialogRunner* g_heldRunner = nullptr;
// Answers the held dialog after a few rounds of waiting.
void answer_after_three_steps() {
    if (++g_waitSteps == 3) g_heldRunner->answer(0, ok());
}

}  // namespace

class Dialogs : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        host::set_dialog_runner(&runner);
        ResetGameDataHeader();
        GetGameDataHeader().dataVersion2 = true;
    }
    void TearDown() override {
        FreeAllRequests();
        ClearFilePathRules();
        SetDialogWaitStep(nullptr);
        host::set_dialog_runner(nullptr);
        ResetGameDataHeader();
        BufferTest::TearDown();
    }

    FakeDialogRunner runner;
};

TEST_F(Dialogs, EachKindAnswersWithItsMap) {
    struct Case {
        const char* name;
        int32_t (*start)();
        host::DialogReply reply;
        std::set<std::string> keys;
        const char* result;  // "result" or "username"
        double value;        // "value"; -1: none
        double status;
        const char* password;
    };
    const auto input = [] { return InputQueryAsync("Cap", "Prompt", "def"); };
    const auto question = [] { return QuestionAsync("Cap", "Sure?"); };
    const auto message = [] { return MessageAsync("Cap", "Hello"); };
    const auto login = [] { return LoginAsync("me", "pw"); };
    const std::set<std::string> inputKeys = {"id", "result", "value", "status"};
    const std::set<std::string> loginKeys = {"id", "username", "password", "status"};
    const Case cases[] = {
        {"input ok", input, ok("12.5"), inputKeys, "12.5", 12.5, 1, nullptr},
        {"input words", input, ok("12abc"), inputKeys, "12abc", 0, 1, nullptr},
        {"input cancelled", input, cancelled(), inputKeys, "", 0, 0, nullptr},
        {"input unavailable", input, unavailable(), inputKeys, "", 0, 0, nullptr},
        {"question yes", question, ok(), inputKeys, "1", 1, 1, nullptr},
        {"question no", question, cancelled(), inputKeys, "", 0, 0, nullptr},
        {"message", message, ok(), {"id", "status"}, nullptr, -1, 1, nullptr},
        {"message unavailable", message, unavailable(), {"id", "status"}, nullptr, -1, 1, nullptr},
        {"login", login, ok("anna", "s3#cret"), loginKeys, "anna", -1, 5, "s3#cret"},
        {"login empty name", login, ok("", "pw"), loginKeys, "", -1, 0, ""},
        {"login cancelled", login, cancelled(), loginKeys, "", -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.replies = {c.reply};
        const int32_t id = c.start();
        const std::vector<FiredEvent> fired = pump();
        ASSERT_EQ(fired.size(), 1u);
        const FiredEvent& e = fired[0];
        EXPECT_EQ(e.subtype, ASYNC_SUBTYPE_DIALOG);
        std::set<std::string> keys;
        for (const auto& [key, value] : e.entries) keys.insert(key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(e.number("id"), id);
        EXPECT_EQ(e.number("status"), c.status);
        if (c.keys.count("result") != 0) {
            EXPECT_EQ(text_of(e, "result"), c.result);
        }
        if (c.keys.count("username") != 0) {
            EXPECT_EQ(text_of(e, "username"), c.result);
        }
        if (c.value >= 0) {
            EXPECT_EQ(e.number("value"), c.value);
        }
        if (c.password != nullptr) {
            EXPECT_EQ(text_of(e, "password"), c.password);
        }
        EXPECT_EQ(CountQueuedDialogs(), 0);
    }
    EXPECT_NE(debug.text.find("input dialog: no dialog could be shown; answered as cancelled\n"), std::string::npos);
}

TEST_F(Dialogs, QueuedDialogsAreShownOneAtATimeOldestFirst) {
    runner.hold = true;
    const int32_t a = QuestionAsync("C", "first");
    const int32_t b = QuestionAsync("C", "second");
    const int32_t c = QuestionAsync("C", "third");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    ASSERT_EQ(runner.shown.size(), 1u);
    EXPECT_EQ(runner.shown[0]->request.text, "first");
    EXPECT_TRUE(pump().empty());

    runner.answer(0, ok());
    std::vector<FiredEvent> fired = pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].number("id"), a);
    // The next one appears once the answer was delivered.
    ASSERT_EQ(runner.shown.size(), 2u);
    EXPECT_EQ(runner.shown[1]->request.text, "second");

    runner.answer(1, cancelled());
    fired = pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].number("id"), b);
    EXPECT_EQ(fired[0].number("status"), 0);
    ASSERT_EQ(runner.shown.size(), 3u);
    EXPECT_EQ(CountQueuedDialogs(), 1);
}

TEST_F(Dialogs, AnAnswerForAGoneDialogIsDropped) {
    runner.hold = true;
    const int32_t id = MessageAsync("C", "m");
    FreeAllRequests();
    EXPECT_EQ(CountQueuedDialogs(), 0);
    AnswerDialogRequest(id, 1, "OK");
    AnswerLoginRequest(id, "x", "y");
    EXPECT_TRUE(pump().empty());
}

TEST_F(Dialogs, AsynchronousBuiltinsPassCaptionAndTexts) {
    runner.hold = true;
    GetGameDataHeader().displayName = "KOVLA Core";
    call(F_get_string_async, {str("Name?"), real(7)});
    runner.answer(0, ok("x"));
    pump();
    call(F_get_login_async, {str("u"), str("p")});
    ASSERT_EQ(runner.shown.size(), 2u);
    EXPECT_EQ(runner.shown[0]->request.kind, host::DialogKind::Input);
    EXPECT_EQ(runner.shown[0]->request.title, "KOVLA Core");
    EXPECT_EQ(runner.shown[0]->request.text, "Name?");
    EXPECT_EQ(runner.shown[0]->request.default_text, "7");
    EXPECT_EQ(runner.shown[1]->request.kind, host::DialogKind::Login);
}

TEST_F(Dialogs, BlockingInputResults) {
    runner.replies = {ok("12abc"), cancelled(), ok("hi"), cancelled()};
    EXPECT_EQ(call(F_get_integer, {str("n?"), real(0)}).as_real(), 12);
    EXPECT_EQ(call(F_get_integer, {str("n?"), real(0)}).kind(), VALUE_UNDEFINED);
    EXPECT_EQ(text(call(F_get_string, {str("s?"), str("d")})), "hi");
    EXPECT_EQ(text(call(F_get_string, {str("s?"), str("d")})), "");
}

TEST_F(Dialogs, FileDialogsAllowTheChosenPathOnly) {
    struct Case {
        const char* name;
        TRoutine builtin;
        bool ext;
        host::DialogKind kind;
        FilePathRuleList list;
    };
    const Case cases[] = {
        {"open", F_get_open_filename, false, host::DialogKind::OpenFile, FilePathRuleList::Read},
        {"open ext", F_get_open_filename_ext, true, host::DialogKind::OpenFile, FilePathRuleList::Read},
        {"save", F_get_save_filename, false, host::DialogKind::SaveFile, FilePathRuleList::Write},
        {"save ext", F_get_save_filename_ext, true, host::DialogKind::SaveFile, FilePathRuleList::Write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.shown.clear();
        const std::string path = std::string("/tmp/chosen ") + c.name + ".txt";
        runner.replies = {ok(path), cancelled()};
        const std::vector<Value> args = c.ext ? std::vector<Value>{str("Text|*.txt"), str("a.txt"), str("/home"), str("Pick")}
                                              : std::vector<Value>{str("Text|*.txt"), str("a.txt")};
        EXPECT_EQ(text(call_builtin(c.builtin, args)), path);
        EXPECT_TRUE(FilePathRuleMatches(c.list, path));
        EXPECT_FALSE(FilePathRuleMatches(c.list, path + "x"));
        // Cancelled: the empty string, and nothing more is allowed.
        EXPECT_EQ(text(call_builtin(c.builtin, args)), "");
        ASSERT_EQ(runner.shown.size(), 2u);
        const host::DialogRequest& r = runner.shown[0]->request;
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.filter, "Text|*.txt");
        EXPECT_EQ(r.default_text, "a.txt");
        EXPECT_EQ(r.folder, c.ext ? "/home" : "");
        EXPECT_EQ(r.title, c.ext ? "Pick" : "");
    }
}

TEST_F(Dialogs, WhileABlockingDialogIsOpenTheWaitStepKeepsRunning) {
    runner.hold = true;
    g_heldRunner = &runner;
    g_waitSteps = 0;
    SetDialogWaitStep(answer_after_three_steps);
    EXPECT_TRUE(QuestionDialog("C", "q"));
    EXPECT_EQ(g_waitSteps, 3);
    g_heldRunner = nullptr;
}

TEST_F(Dialogs, ShowErrorRaisesTheTextLiterally) {
    EXPECT_EQ(raised(F_show_error, {str("bad %s thing"), real(1)}), "bad %s thing");
    call(F_show_info, {});
    EXPECT_EQ(call(F_load_info, {str("x")}).as_real(), 0);
    EXPECT_EQ(debug.text, "show_info(str) not supported\nload_info(str) not supported\n");
}

TEST_F(Dialogs, ErrorDialogCopiesClearsAndAnswersAbortOrIgnore) {
    struct Case {
        const char* name;
        bool withChoice;
        std::vector<host::DialogReply> replies;
        bool abort;
        std::vector<std::string> texts;  // shown, in order
    };
    const host::DialogReply copy{host::DialogStatus::Cancelled, "Copy", {}};
    const host::DialogReply clear{host::DialogStatus::Cancelled, "Clear", {}};
    const Case cases[] = {
        {"abort", true, {ok()}, true, {"boom"}},
        {"ignore", true, {cancelled()}, false, {"boom"}},
        {"closed without a choice", false, {cancelled()}, true, {"boom"}},
        {"copy, clear, ignore", true, {copy, clear, cancelled()}, false, {"boom", "boom", " "}},
        {"no display", true, {unavailable()}, false, {"boom"}},
    };
    debug.text.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.shown.clear();
        runner.replies.assign(c.replies.begin(), c.replies.end());
        EXPECT_EQ(ShowErrorDialog("boom", c.withChoice), c.abort);
        std::vector<std::string> texts;
        for (const auto& shown : runner.shown) {
            texts.push_back(shown->request.text);
            EXPECT_EQ(shown->request.kind, host::DialogKind::Error);
            EXPECT_EQ(shown->request.title, "Code Error");
            EXPECT_EQ(shown->request.with_choice, c.withChoice);
        }
        EXPECT_EQ(texts, c.texts);
    }
    // The error itself is logged by its reporter; the dialog adds nothing.
    EXPECT_EQ(debug.text, "");
    // A streamed screen never shows a secret.
    runner.shown.clear();
    runner.replies = {ok()};
    ShowErrorDialog("login failed for oauth:abcdef", true);
    ASSERT_EQ(runner.shown.size(), 1u);
    EXPECT_EQ(runner.shown[0]->request.text, "login failed for oauth:***");
}

TEST_F(Dialogs, ABlockingDialogWhileAnAsynchronousOneIsOpenAnswersOnlyItsCaller) {
    runner.hold = true;
    const int32_t id = QuestionAsync("C", "async");
    runner.hold = false;
    runner.replies = {ok()};
    EXPECT_EQ(call(F_show_question, {str("blocking")}).as_real(), 1);
    EXPECT_TRUE(pump().empty());
    EXPECT_EQ(CountQueuedDialogs(), 1);
    runner.answer(0, cancelled());
    const std::vector<FiredEvent> fired = pump();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].number("id"), id);
    EXPECT_EQ(fired[0].number("status"), 0);
}
