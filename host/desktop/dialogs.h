#pragma once
// Dialogs that never block their caller: each runs as a child program
// (zenity) and is polled until it answers, so the caller decides whether to
// wait, and what keeps running while it does. Texts are passed as single
// arguments and never read as markup.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class DialogKind : uint8_t {
    Input,    // a prompt and a line of text
    Question, // Yes or No
    Message,  // OK
    Login,    // user name and password
    OpenFile, // an existing file
    SaveFile, // a file name to write
    Error,    // a runtime error: Abort, maybe Ignore, and Copy and Clear
};

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    std::string title;
    std::string text;         // prompt or message
    std::string default_text; // the input's answer, or the file dialogs' file name
    std::string filter;       // file dialogs: "Text|*.txt|All|*.*"
    std::string folder;       // file dialogs: where to start
    bool with_choice = false; // the error dialog offers Ignore
};

enum class DialogStatus : uint8_t {
    Ok,          // OK, Yes, or a file chosen
    Cancelled,   // Cancel, No, or the window closed
    Unavailable, // no display, or the dialog program could not run
};

struct DialogReply {
    DialogStatus status = DialogStatus::Cancelled;
    // The entered text, the user name, the chosen path, or the error
    // dialog's extra button ("Copy", "Clear").
    std::string text;
    std::string password; // login only
};

// Entered texts are cut to this many bytes, at a character boundary.
constexpr size_t DIALOG_TEXT_MAX = 8193;

class OpenDialog {
public:
    virtual ~OpenDialog() = default;
    // Empty while the dialog is still open.
    virtual std::optional<DialogReply> poll() = 0;
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Never null: a dialog that cannot be shown answers Unavailable at once.
    virtual std::unique_ptr<OpenDialog> open(const DialogRequest& request) = 0;
};

// The arguments after the program's name for one request.
std::vector<std::string> zenity_arguments(const DialogRequest& request);
// "Text|*.txt;*.log|All|*.*" as zenity filters: {"Text | *.txt *.log", "All | *.*"}.
std::vector<std::string> zenity_file_filters(std::string_view filter);
// The save dialog's default extension: what follows the first full stop
// after the first bar, up to the next bar ("txt" for "Text|*.txt|...");
// empty without a bar.
std::string default_extension(std::string_view filter);
// The program's output and exit code as a reply.
DialogReply zenity_reply(DialogKind kind, int exit_code, std::string_view output, std::string_view filter);

class ZenityDialogRunner final : public DialogRunner {
public:
    explicit ZenityDialogRunner(std::string program = "zenity")
        : m_program(std::move(program))
    {
    }
    std::unique_ptr<OpenDialog> open(const DialogRequest& request) override;

private:
    std::string m_program;
};

DialogRunner& dialog_runner();
// Null restores zenity. The caller keeps `runner` alive while it is installed.
void set_dialog_runner(DialogRunner* runner);

} // namespace host
