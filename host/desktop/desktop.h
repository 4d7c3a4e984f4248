#pragma once
// The user's desktop: the locale that names the user's language, opening
// addresses and files with the desktop's handlers (xdg-open) and the
// blocking message and question dialogs (zenity). Programs are started with
// an argument vector, never through a shell.

#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"

namespace host {

// Language and territory of a locale name such as "da_DK.UTF-8@euro"
// ({"da", "DK"}). "C", "POSIX" and their ".codeset" forms name neither.
struct LocaleName {
    std::string language;   // lower case
    std::string territory;  // upper case
};
LocaleName parse_locale_name(std::string_view name);

// Only these schemes are handed to the desktop, in any letter case:
// http, https and mailto.
bool is_openable_url(std::string_view url);

// The dialog program's arguments after its own name. Texts are never read
// as markup.
std::vector<std::string> question_dialog_arguments(std::string_view title, std::string_view text);
std::vector<std::string> message_dialog_arguments(std::string_view title, std::string_view text);

enum class DialogAnswer {
    Yes,          // Yes or OK
    No,           // No, or the window closed
    Unavailable,  // no display, or the dialog program could not run
};

// The base class is the real desktop; tests install a FakeDesktop.
class Desktop {
public:
    explicit Desktop(std::string opener = "xdg-open", std::string dialogs = "zenity");
    virtual ~Desktop() = default;

    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty;
    // "" when none is.
    virtual std::string locale_name();
    // Starts the opener with the address as its one argument and returns
    // once it has started. Addresses with other schemes are refused.
    virtual Result<void> open_url(std::string_view url);
    // The same for a local file, given by its absolute path.
    virtual Result<void> open_file(std::string_view path);
    // Blocks until the dialog closes.
    virtual DialogAnswer ask_question(std::string_view title, std::string_view text);
    virtual DialogAnswer show_message(std::string_view title, std::string_view text);

private:
    Result<void> start_opener(std::string_view argument);
    DialogAnswer run_dialog(const std::vector<std::string>& arguments);

    std::string m_opener;
    std::string m_dialogs;
};

Desktop& desktop();
// Null restores the real desktop. The caller keeps `desktop` alive while it is installed.
void set_desktop(Desktop* desktop);

// Records every request; dialogs give the scripted answers in order, then
// `default_answer`.
class FakeDesktop final : public Desktop {
public:
    std::string locale_name() override { return locale; }
    Result<void> open_url(std::string_view url) override;
    Result<void> open_file(std::string_view path) override;
    DialogAnswer ask_question(std::string_view title, std::string_view text) override;
    DialogAnswer show_message(std::string_view title, std::string_view text) override;

    struct Dialog {
        std::string kind;  // "question" or "message"
        std::string title;
        std::string text;
    };

    std::string locale;
    bool opener_fails = false;
    std::vector<DialogAnswer> answers;
    DialogAnswer default_answer = DialogAnswer::No;
    std::vector<std::string> opened;  // "url:<address>" or "file:<path>"
    std::vector<Dialog> dialogs;

private:
    DialogAnswer next_answer();
};

}
