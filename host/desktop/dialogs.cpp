#include "host/desktop/dialogs.h"

#include "host/desktop/desktop.h"
#include "host/process.h"

#include <atomic>
#include <cstdlib>

namespace host {

namespace {

bool has_display()
{
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// Cut to at most `max` bytes without splitting a UTF-8 sequence.
std::string cut_text(std::string_view text, size_t max)
{
    if (text.size() <= max) return std::string(text);
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::vector<std::string> split_bars(std::string_view text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        parts.emplace_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return parts;
}

class AnsweredDialog final : public OpenDialog {
public:
    explicit AnsweredDialog(DialogReply reply)
        : m_reply(std::move(reply))
    {
    }
    std::optional<DialogReply> poll() override { return m_reply; }

private:
    DialogReply m_reply;
};

class ZenityDialog final : public OpenDialog {
public:
    ZenityDialog(const DialogRequest& request, std::unique_ptr<CapturedProcess> process,
        std::shared_ptr<std::atomic<bool>> finished)
        : m_kind(request.kind)
        , m_filter(request.filter)
        , m_process(std::move(process))
        , m_finished(std::move(finished))
    {
    }

    std::optional<DialogReply> poll() override
    {
        if (!m_finished->load()) return std::nullopt;
        return zenity_reply(m_kind, m_process->exit_code(), m_process->output(), m_filter);
    }

private:
    DialogKind m_kind;
    std::string m_filter;
    std::unique_ptr<CapturedProcess> m_process;
    std::shared_ptr<std::atomic<bool>> m_finished;
};

ZenityDialogRunner g_zenity;
DialogRunner* g_runner = &g_zenity;

} // namespace

std::vector<std::string> zenity_file_filters(std::string_view filter)
{
    std::vector<std::string> out;
    if (filter.empty()) return out;
    const std::vector<std::string> parts = split_bars(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        if (patterns.empty()) continue;
        out.push_back(parts[i] + " | " + patterns);
    }
    return out;
}

std::string default_extension(std::string_view filter)
{
    const size_t bar = filter.find('|');
    if (bar == std::string_view::npos) return {};
    const size_t dot = filter.find('.', bar + 1);
    if (dot == std::string_view::npos) return {};
    const size_t end = filter.find('|', dot + 1);
    return std::string(filter.substr(dot + 1, end == std::string_view::npos ? end : end - dot - 1));
}

std::vector<std::string> zenity_arguments(const DialogRequest& request)
{
    const std::string title = "--title=" + request.title;
    switch (request.kind) {
    case DialogKind::Input:
        return { "--entry", "--no-markup", title, "--text=" + request.text, "--entry-text=" + request.default_text };
    case DialogKind::Question: return question_dialog_arguments(request.title, request.text);
    case DialogKind::Message: return message_dialog_arguments(request.title, request.text);
    case DialogKind::Login:
        // Entries hold no line break, so one separates the two answers.
        return { "--forms", "--no-markup", title, "--text=" + request.text, "--add-entry=Username",
            "--add-password=Password", "--separator=\n" };
    case DialogKind::Error: {
        std::vector<std::string> args = { request.with_choice ? "--question" : "--error", "--no-markup", title,
            "--text=" + request.text, "--ok-label=Abort" };
        if (request.with_choice) args.emplace_back("--cancel-label=Ignore");
        args.emplace_back("--extra-button=Copy");
        args.emplace_back("--extra-button=Clear");
        return args;
    }
    case DialogKind::OpenFile:
    case DialogKind::SaveFile: {
        std::vector<std::string> args = { "--file-selection" };
        if (!request.title.empty()) args.push_back(title);
        if (request.kind == DialogKind::SaveFile) {
            args.emplace_back("--save");
            args.emplace_back("--confirm-overwrite");
        }
        std::string name = request.folder;
        if (!name.empty() && name.back() != '/') name += '/';
        name += request.default_text;
        if (!name.empty()) args.push_back("--filename=" + name);
        for (const std::string& f : zenity_file_filters(request.filter))
            args.push_back("--file-filter=" + f);
        return args;
    }
    }
    return {};
}

DialogReply zenity_reply(DialogKind kind, int exit_code, std::string_view output, std::string_view filter)
{
    DialogReply reply;
    if (!output.empty() && output.back() == '\n') output.remove_suffix(1);
    // An extra button answers like Cancel, naming itself.
    if (exit_code == 1 && kind == DialogKind::Error && (output == "Copy" || output == "Clear")) reply.text = std::string(output);
    if (exit_code == 1) return reply;
    if (exit_code != 0) {
        reply.status = DialogStatus::Unavailable;
        return reply;
    }
    reply.status = DialogStatus::Ok;
    switch (kind) {
    case DialogKind::Question:
    case DialogKind::Message:
    case DialogKind::Error: return reply;
    case DialogKind::Login: {
        const size_t line = output.find('\n');
        reply.text = cut_text(output.substr(0, line), DIALOG_TEXT_MAX);
        if (line != std::string_view::npos) reply.password = cut_text(output.substr(line + 1), DIALOG_TEXT_MAX);
        return reply;
    }
    case DialogKind::SaveFile: {
        reply.text = std::string(output);
        std::string extension = default_extension(filter);
        extension = extension.substr(0, extension.find(';'));
        const size_t slash = reply.text.rfind('/');
        const std::string_view base = std::string_view(reply.text).substr(slash == std::string::npos ? 0 : slash + 1);
        // As a typed name without an extension gets the filter's first one.
        if (!reply.text.empty() && !extension.empty() && extension.find_first_of("*?") == std::string::npos && base.find('.') == std::string_view::npos)
            reply.text += "." + extension;
        return reply;
    }
    case DialogKind::Input:
    case DialogKind::OpenFile: reply.text = cut_text(output, DIALOG_TEXT_MAX); return reply;
    }
    return reply;
}

std::unique_ptr<OpenDialog> ZenityDialogRunner::open(const DialogRequest& request)
{
    if (!has_display()) return std::make_unique<AnsweredDialog>(DialogReply { DialogStatus::Unavailable, {}, {} });
    std::vector<std::string> argv = zenity_arguments(request);
    argv.insert(argv.begin(), m_program);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto process = CapturedProcess::start_program(argv, [finished] { finished->store(true); });
    if (process.is_error()) return std::make_unique<AnsweredDialog>(DialogReply { DialogStatus::Unavailable, {}, {} });
    return std::make_unique<ZenityDialog>(request, process.release_value(), std::move(finished));
}

DialogRunner& dialog_runner() { return *g_runner; }

void set_dialog_runner(DialogRunner* runner) { g_runner = runner != nullptr ? runner : &g_zenity; }

} // namespace host
