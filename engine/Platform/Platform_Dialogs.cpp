#include "engine/Platform/Platform_Dialogs.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_Poll.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Services/Services_Shell.h"
#include "host/desktop/dialogs.h"
#include "host/desktop/window.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <thread>

// [SECTION] Waiting
// [SECTION] Blocking dialogs
// [SECTION] The queue of asynchronous dialogs
// [SECTION] Answers

namespace {

// [SECTION] Waiting

void poll_sockets() { PollSockets(); }

DialogWaitFn g_waitStep = poll_sockets;

// Copy and Clear may be pressed again and again, but not for ever.
constexpr int MAX_ERROR_DIALOG_ROUNDS = 1000;

void note_unavailable(const char* what) {
    if (g_DebugConsole != nullptr) g_DebugConsole->Output("%s: no dialog could be shown; answered as cancelled\n", what);
}

const char* kind_name(host::DialogKind kind) {
    switch (kind) {
    case host::DialogKind::Input: return "input dialog";
    case host::DialogKind::Question: return "question dialog";
    case host::DialogKind::Message: return "message dialog";
    case host::DialogKind::Login: return "login dialog";
    case host::DialogKind::OpenFile: return "open file dialog";
    case host::DialogKind::SaveFile: return "save file dialog";
    case host::DialogKind::Error: return "error dialog";
    }
    return "dialog";
}

// The frame loop stands still, but the sockets do not.
host::DialogReply run_blocking(const host::DialogRequest& request, bool noteUnavailable = true) {
    std::unique_ptr<host::OpenDialog> dialog = host::dialog_runner().open(request);
    for (;;) {
        if (std::optional<host::DialogReply> reply = dialog->poll()) {
            if (reply->status == host::DialogStatus::Unavailable && noteUnavailable) note_unavailable(kind_name(request.kind));
            return *reply;
        }
        if (g_waitStep != nullptr) g_waitStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<std::string> file_dialog(host::DialogKind kind, const std::string& filter, const std::string& name,
                                       const std::string& folder, const std::string& caption) {
    host::DialogRequest request;
    request.kind = kind;
    request.title = caption;
    request.filter = filter;
    request.default_text = name.substr(0, 259);
    request.folder = folder;
    const host::DialogReply reply = run_blocking(request);
    if (reply.status != host::DialogStatus::Ok || reply.text.empty()) return std::nullopt;
    return reply.text;
}

// [SECTION] The queue of asynchronous dialogs

class DialogContext final : public HTTP_REQ_CONTEXT {
public:
    DialogContext(host::DialogRequest requestOf, RequestProcessFn processFn);
    ~DialogContext() override;

    host::DialogRequest request;
    std::unique_ptr<host::OpenDialog> shown;  // while on screen
    int32_t code = 0;
    std::string answer;  // the answer text, or the user name
    std::string password;
};

// Oldest first; only the front is on screen. Main thread only.
std::deque<DialogContext*> g_queue;

DialogContext* find_queued(int32_t id) {
    for (DialogContext* context : g_queue)
        if (context->id == id) return context;
    return nullptr;
}

void finish(DialogContext* context, int32_t code, std::string answer, std::string password) {
    context->code = code;
    context->answer = std::move(answer);
    context->password = std::move(password);
    context->shown.reset();
    context->state.store(REQUEST_FINISHED);
}

// The pump asks every pass; the answer is taken once the program exits.
void step_dialog(HTTP_REQ_CONTEXT* base) {
    auto* context = static_cast<DialogContext*>(base);
    if (!context->shown || context->state.load() == REQUEST_FINISHED) return;
    const std::optional<host::DialogReply> reply = context->shown->poll();
    if (!reply) return;
    if (reply->status == host::DialogStatus::Unavailable) note_unavailable(kind_name(context->request.kind));
    const bool ok = reply->status == host::DialogStatus::Ok;
    switch (context->request.kind) {
    case host::DialogKind::Input: ok ? finish(context, 1, reply->text, {}) : finish(context, 0, {}, {}); break;
    case host::DialogKind::Question: ok ? finish(context, 1, "1", {}) : finish(context, 0, {}, {}); break;
    case host::DialogKind::Message: finish(context, 1, "OK", {}); break;
    case host::DialogKind::Login:
        if (ok) AnswerLoginRequest(context->id, reply->text, reply->password);
        else AnswerLoginRequest(context->id, {}, {});
        break;
    case host::DialogKind::OpenFile:
    case host::DialogKind::SaveFile:
    case host::DialogKind::Error: finish(context, 0, {}, {}); break;
    }
}

void show_front() {
    if (g_queue.empty() || g_queue.front()->shown) return;
    DialogContext* context = g_queue.front();
    context->shown = host::dialog_runner().open(context->request);
}

DialogContext::DialogContext(host::DialogRequest requestOf, RequestProcessFn processFn)
    : HTTP_REQ_CONTEXT(nullptr, 0, processFn, nullptr, nullptr, false), request(std::move(requestOf)) {
    step = step_dialog;
    g_queue.push_back(this);
    if (g_queue.size() == 1) show_front();
}

DialogContext::~DialogContext() {
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
        if (*it == this) {
            g_queue.erase(it);
            break;
        }
}

// [SECTION] Answers

double number_of(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' ? value : 0;
}

// The next queued dialog appears once this answer has been delivered.
int32_t done(DialogContext* context, int32_t map, int32_t* outMap) {
    *outMap = map;
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
        if (*it == context) {
            g_queue.erase(it);
            break;
        }
    show_front();
    return ASYNC_SUBTYPE_DIALOG;
}

int32_t input_answer(HTTP_REQ_CONTEXT* base, void*, int32_t* outMap) {
    auto* context = static_cast<DialogContext*>(base);
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"result", 0.0, context->answer.c_str()},
        {"value", number_of(context->answer), nullptr},
        {"status", context->code == 1 ? 1.0 : 0.0, nullptr},
    };
    return done(context, CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs), outMap);
}

int32_t message_answer(HTTP_REQ_CONTEXT* base, void*, int32_t* outMap) {
    auto* context = static_cast<DialogContext*>(base);
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"status", 1.0, nullptr},
    };
    return done(context, CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs), outMap);
}

int32_t login_answer(HTTP_REQ_CONTEXT* base, void*, int32_t* outMap) {
    auto* context = static_cast<DialogContext*>(base);
    const DsMapPair pairs[] = {
        {"id", static_cast<double>(context->id), nullptr},
        {"username", 0.0, context->answer.c_str()},
        {"password", 0.0, context->password.c_str()},
        {"status", static_cast<double>(context->code), nullptr},
    };
    return done(context, CreateDsMapFromPairs(static_cast<int32_t>(std::size(pairs)), pairs), outMap);
}

int32_t queue(host::DialogKind kind, const std::string& caption, const std::string& text,
              const std::string& defaultText, RequestProcessFn process) {
    host::DialogRequest request;
    request.kind = kind;
    request.title = caption;
    request.text = text;
    request.default_text = defaultText;
    return (new DialogContext(std::move(request), process))->id;
}

}  // namespace

// [SECTION] Blocking dialogs

bool InputQueryDialog(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                      std::string& inOut) {
    const host::DialogReply reply = run_blocking({host::DialogKind::Input, caption, prompt, defaultText, {}, {}});
    if (reply.status != host::DialogStatus::Ok) return false;
    inOut = reply.text;
    return true;
}

bool QuestionDialog(const std::string& caption, const std::string& text) {
    const bool yes = run_blocking({host::DialogKind::Question, caption, text, {}, {}, {}}).status == host::DialogStatus::Ok;
    if (g_DebugConsole != nullptr) g_DebugConsole->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    return yes;
}

void MessageDialog(const std::string& caption, const std::string& text) {
    run_blocking({host::DialogKind::Message, caption, text, {}, {}, {}});
}

std::optional<std::string> ShowOpenFileDialog(const std::string& filter, const std::string& name,
                                              const std::string& folder, const std::string& caption) {
    return file_dialog(host::DialogKind::OpenFile, filter, name, folder, caption);
}

std::optional<std::string> ShowSaveFileDialog(const std::string& filter, const std::string& name,
                                              const std::string& folder, const std::string& caption) {
    return file_dialog(host::DialogKind::SaveFile, filter, name, folder, caption);
}

// Copy and Clear show the dialog again. The text is shown as the log shows
// it, secrets masked: the screen may be streamed. Without a display nothing
// is aborted, and nothing more is logged: the error is in the log already.
bool ShowErrorDialog(const char* text, bool withChoice) {
    host::DialogRequest request{host::DialogKind::Error, "Code Error", {}, {}, {}, {}, withChoice};
    RedactSecrets(text != nullptr ? text : "", request.text);
    for (int round = 0; round < MAX_ERROR_DIALOG_ROUNDS; ++round) {
        const host::DialogReply reply = run_blocking(request, false);
        if (reply.status == host::DialogStatus::Unavailable) return false;
        if (reply.text == "Copy") {
            (void)host::set_clipboard_text(request.text);
            continue;
        }
        if (reply.text == "Clear") {
            request.text = " ";
            continue;
        }
        return reply.status == host::DialogStatus::Ok || !withChoice;
    }
    return true;
}

void SetDialogWaitStep(DialogWaitFn step) { g_waitStep = step != nullptr ? step : poll_sockets; }

// [SECTION] Asynchronous dialogs

int32_t InputQueryAsync(const std::string& caption, const std::string& prompt, const std::string& defaultText) {
    return queue(host::DialogKind::Input, caption, prompt, defaultText, input_answer);
}

int32_t QuestionAsync(const std::string& caption, const std::string& text) {
    return queue(host::DialogKind::Question, caption, text, {}, input_answer);
}

int32_t MessageAsync(const std::string& caption, const std::string& text) {
    return queue(host::DialogKind::Message, caption, text, {}, message_answer);
}

int32_t LoginAsync(const std::string& userName, const std::string& password) {
    // Default answers cannot be put into the login form; the form starts empty.
    (void)userName;
    (void)password;
    return queue(host::DialogKind::Login, "Login", {}, {}, login_answer);
}

void AnswerDialogRequest(int32_t id, int32_t code, const std::string& text) {
    if (DialogContext* context = find_queued(id)) finish(context, code, text, {});
}

void AnswerLoginRequest(int32_t id, const std::string& userName, const std::string& password) {
    DialogContext* context = find_queued(id);
    if (context == nullptr) return;
    if (userName.empty()) finish(context, 0, {}, {});
    else finish(context, static_cast<int32_t>(userName.size()) + 1, userName, password);
}

int32_t CountQueuedDialogs() { return static_cast<int32_t>(g_queue.size()); }
