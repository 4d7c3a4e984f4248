#include "host/desktop/desktop.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// The child's id, or the error of the start.
Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child starts with no blocked signals and default handling, whatever
    // this process ignores or blocks.
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    ::posix_spawnattr_destroy(&attr);
    if (rc != 0) return Error(std::string("cannot start ") + program + ": " + std::strerror(rc));
    return pid;
}

// The exit status, or -1 when the child did not exit normally.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Desktop g_real_desktop;
Desktop* g_desktop = &g_real_desktop;

}  // namespace

LocaleName parse_locale_name(std::string_view name) {
    const size_t end = name.find_first_of(".@");
    const std::string_view base = name.substr(0, end);
    if (base.empty() || base == "C" || base == "POSIX") return {};
    const size_t underscore = base.find('_');
    LocaleName out;
    out.language = lower(base.substr(0, underscore));
    if (underscore != std::string_view::npos) {
        out.territory = std::string(base.substr(underscore + 1));
        for (char& c : out.territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool is_openable_url(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lower(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::vector<std::string> question_dialog_arguments(std::string_view title, std::string_view text) {
    return {"--question", "--no-markup", "--title=" + std::string(title), "--text=" + std::string(text),
            "--ok-label=Yes", "--cancel-label=No"};
}

std::vector<std::string> message_dialog_arguments(std::string_view title, std::string_view text) {
    return {"--info", "--no-markup", "--title=" + std::string(title), "--text=" + std::string(text)};
}

Desktop::Desktop(std::string opener, std::string dialogs)
    : m_opener(std::move(opener))
    , m_dialogs(std::move(dialogs))
{
}

std::string Desktop::locale_name() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

Result<void> Desktop::open_url(std::string_view url) {
    if (!is_openable_url(url)) return Error("only http, https and mailto addresses are opened");
    return start_opener(url);
}

Result<void> Desktop::open_file(std::string_view path) {
    if (path.empty() || path[0] != '/') return Error("not an absolute path");
    return start_opener(path);
}

Result<void> Desktop::start_opener(std::string_view argument) {
    const Result<pid_t> pid = spawn(m_opener, {std::string(argument)});
    if (pid.is_error()) return pid.error();
    // The opener may stay until the browser closes; only its exit is collected.
    std::thread([child = pid.value()] { wait_for(child); }).detach();
    return {};
}

DialogAnswer Desktop::ask_question(std::string_view title, std::string_view text) {
    return run_dialog(question_dialog_arguments(title, text));
}

DialogAnswer Desktop::show_message(std::string_view title, std::string_view text) {
    return run_dialog(message_dialog_arguments(title, text));
}

DialogAnswer Desktop::run_dialog(const std::vector<std::string>& arguments) {
    if (!has_display()) return DialogAnswer::Unavailable;
    const Result<pid_t> pid = spawn(m_dialogs, arguments);
    if (pid.is_error()) return DialogAnswer::Unavailable;
    switch (wait_for(pid.value())) {
    case 0: return DialogAnswer::Yes;
    case 1: return DialogAnswer::No;
    default: return DialogAnswer::Unavailable;  // 127: the program was not found
    }
}

Desktop& desktop() { return *g_desktop; }

void set_desktop(Desktop* desktop) { g_desktop = desktop != nullptr ? desktop : &g_real_desktop; }

Result<void> FakeDesktop::open_url(std::string_view url) {
    if (!is_openable_url(url)) return Error("only http, https and mailto addresses are opened");
    opened.push_back("url:" + std::string(url));
    if (opener_fails) return Error("opener failed");
    return {};
}

Result<void> FakeDesktop::open_file(std::string_view path) {
    opened.push_back("file:" + std::string(path));
    if (opener_fails) return Error("opener failed");
    return {};
}

DialogAnswer FakeDesktop::ask_question(std::string_view title, std::string_view text) {
    dialogs.push_back({"question", std::string(title), std::string(text)});
    return next_answer();
}

DialogAnswer FakeDesktop::show_message(std::string_view title, std::string_view text) {
    dialogs.push_back({"message", std::string(title), std::string(text)});
    return next_answer();
}

DialogAnswer FakeDesktop::next_answer() {
    if (answers.empty()) return default_answer;
    const DialogAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

}
