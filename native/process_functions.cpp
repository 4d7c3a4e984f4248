// The process functions: shell command lines run with their output captured
// (the application is told through a Social event when one has ended),
// command lines and programs started without waiting, documents and
// addresses opened with xdg-open. A Windows "cmd /c TEXT" line runs as
// /bin/sh -c TEXT.

#include "host/process.h"
#include "native/exports.h"
#include "native/runner.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dllext {

namespace {

constexpr double PROCESS_FINISHED_TYPE = 12;
// Handles a script may hold at once; past it new runs are refused, so a
// script that never releases its handles cannot pile up threads and output.
constexpr size_t PROCESS_LIMIT = 256;

struct ProcessTable {
    std::mutex lock;
    std::map<int64_t, std::unique_ptr<host::CapturedProcess>> processes;
    int64_t nextHandle = 1;
    std::string lastOutput;  // what dll_ExecutedProcessReadOutput returned
};

ProcessTable& table() {
    static ProcessTable t;
    return t;
}

std::string text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// "cmd /c TEXT" becomes TEXT for /bin/sh -c.
std::string shell_line(std::string_view commandLine) {
    constexpr std::string_view CMD = "cmd /c ";
    if (commandLine.size() >= CMD.size()) {
        bool same = true;
        for (size_t i = 0; i < CMD.size() && same; ++i) same = (commandLine[i] | 0x20) == (CMD[i] | 0x20);
        if (same) commandLine.remove_prefix(CMD.size());
    }
    return std::string(commandLine);
}

// Windows-style parameters: blanks separate, double quotes group.
std::vector<std::string> split_parameters(std::string_view parameters) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, any = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(std::move(current));
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) out.push_back(std::move(current));
    return out;
}

bool is_executable_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool has_scheme(std::string_view s) { return s.find("://") != std::string_view::npos || s.starts_with("mailto:"); }

bool is_openable_address(std::string_view s) {
    return s.starts_with("http://") || s.starts_with("https://") || s.starts_with("mailto:");
}

}  // namespace

}  // namespace dllext

using namespace dllext;

double dll_ProcessExecuteAsync(const char* id, const char* commandLine) {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    if (t.processes.size() >= PROCESS_LIMIT) {
        log_line("process not started: too many unreleased process handles");
        return 0;
    }
    const int64_t handle = t.nextHandle++;
    auto started = host::CapturedProcess::start_shell(
        shell_line(text(commandLine)), [uuid = text(id), handle] {
            const EventPair pairs[] = {
                {"Type", PROCESS_FINISHED_TYPE, nullptr},
                {"uuid", 0, uuid.c_str()},
                {"Data", static_cast<double>(handle), nullptr},
            };
            post_event(EVENT_SOCIAL, pairs, 3);
        });
    if (started.is_error()) {
        log_line("process could not start: " + std::string(started.error().message()));
        return 0;
    }
    t.processes.emplace(handle, started.release_value());
    return 1;
}

const char* dll_ExecutedProcessReadOutput(double handle) {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.processes.find(static_cast<int64_t>(handle));
    t.lastOutput = it == t.processes.end() ? std::string() : it->second->output();
    return t.lastOutput.c_str();
}

double dll_TerminateExecutedProcess(double handle) {
    std::unique_ptr<host::CapturedProcess> released;
    {
        ProcessTable& t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.processes.find(static_cast<int64_t>(handle));
        if (it == t.processes.end()) return 0;
        released = std::move(it->second);
        t.processes.erase(it);
    }
    // Let go outside the lock: its reader may still be posting.
    return 1;
}

double dll_ExecutedProcessCount() {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    return static_cast<double>(t.processes.size());
}

double dll_ProcessExecute(const char* commandLine) {
    const auto started = host::spawn_detached({"/bin/sh", "-c", shell_line(text(commandLine))}, {});
    if (!started.is_error()) return 1;
    log_line("process could not start: " + std::string(started.error().message()));
    return 0;
}

// A program (an argument vector, no shell) with its parameters in
// `directory`, or a document, folder or http, https or mailto address
// opened with xdg-open. The verb and show mode have no meaning here.
double dllraw_ExecuteShell(const char* file, const char* parameters, const char* directory, const char*) {
    const std::string program = text(file);
    std::vector<std::string> argv;
    if (is_executable_file(program) || (!has_scheme(program) && program.find('/') == std::string::npos &&
                                        !program.empty() && program.find('.') == std::string::npos)) {
        argv.push_back(program);
        for (std::string& p : split_parameters(text(parameters))) argv.push_back(std::move(p));
    } else {
        if (has_scheme(program) && !is_openable_address(program)) {
            log_line("refused to open an address of this kind");
            return 0;
        }
        argv = {"xdg-open", program};
    }
    const auto started = host::spawn_detached(argv, text(directory));
    if (!started.is_error()) return 1;
    log_line("program could not start: " + std::string(started.error().message()));
    return 0;
}
