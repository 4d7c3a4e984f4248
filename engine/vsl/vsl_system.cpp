#include "engine/vsl/vsl_system.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "host/process.h"
#include "host/random.h"

#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vsl {

namespace {

void report(const char* what, const host::Error& error) {
    if (g_MainConsole != nullptr)
        g_MainConsole->Output("%s: %.*s\n", what, static_cast<int>(error.message().size()), error.message().data());
}

constexpr int32_t SOCIAL_SUBTYPE = 70;
constexpr double PROCESS_FINISHED_TYPE = 12;

struct ProcessTable {
    std::mutex lock;
    std::map<int64_t, std::unique_ptr<host::CapturedProcess>> processes;
    int64_t nextHandle = 1;
};

ProcessTable& table() {
    static ProcessTable t;
    return t;
}

// "cmd /c TEXT" becomes TEXT for /bin/sh -c.
std::string shell_line(std::string_view commandLine) {
    constexpr std::string_view CMD = "cmd /c ";
    if (commandLine.size() >= CMD.size()) {
        bool same = true;
        for (size_t i = 0; i < CMD.size() && same; ++i)
            same = (commandLine[i] | 0x20) == (CMD[i] | 0x20) || commandLine[i] == CMD[i];
        if (same) commandLine.remove_prefix(CMD.size());
    }
    return std::string(commandLine);
}

// Windows-style parameters: blanks separate, double quotes group.
std::vector<std::string> split_parameters(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, any = false;
    for (char c : text) {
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
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool has_scheme(std::string_view text) { return text.find("://") != std::string_view::npos || text.starts_with("mailto:"); }

bool is_openable_address(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://") || text.starts_with("mailto:");
}

}  // namespace

bool dll_ProcessExecuteAsync(std::string_view id, std::string_view commandLine) {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    const int64_t handle = t.nextHandle++;
    auto started = host::CapturedProcess::start_shell(
        shell_line(commandLine), [uuid = std::string(id), handle] {
            const DsMapPair pairs[] = {
                {"Type", PROCESS_FINISHED_TYPE, nullptr},
                {"uuid", 0, uuid.c_str()},
                {"Data", static_cast<double>(handle), nullptr},
            };
            PostAsyncEvent(CreateDsMapFromPairs(3, pairs), SOCIAL_SUBTYPE);
        });
    if (started.is_error()) {
        report("process could not start", started.error());
        return false;
    }
    t.processes.emplace(handle, started.release_value());
    return true;
}

std::string dll_ExecutedProcessReadOutput(double handle) {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.processes.find(static_cast<int64_t>(handle));
    return it == t.processes.end() ? std::string() : it->second->output();
}

void dll_TerminateExecutedProcess(double handle) {
    std::unique_ptr<host::CapturedProcess> released;
    {
        ProcessTable& t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.processes.find(static_cast<int64_t>(handle));
        if (it == t.processes.end()) return;
        released = std::move(it->second);
        t.processes.erase(it);
    }
    // Joined outside the lock: its reader may still be posting.
}

void dll_ProcessExecute(std::string_view commandLine) {
    const host::Result<void> started = host::spawn_detached({"/bin/sh", "-c", shell_line(commandLine)}, {});
    if (started.is_error())
        report("process could not start", started.error());
}

void dllraw_ExecuteShell(std::string_view file, std::string_view parameters, std::string_view directory,
                         std::string_view) {
    const std::string program(file);
    std::vector<std::string> argv;
    if (is_executable_file(program) || (!has_scheme(program) && program.find('/') == std::string::npos &&
                                        !program.empty() && program.find('.') == std::string::npos)) {
        argv.push_back(program);
        for (std::string& p : split_parameters(parameters)) argv.push_back(std::move(p));
    } else {
        if (has_scheme(program) && !is_openable_address(program)) {
            if (g_MainConsole != nullptr) g_MainConsole->Output("refused to open an address of this kind\n");
            return;
        }
        argv = {"xdg-open", program};
    }
    const host::Result<void> started = host::spawn_detached(argv, directory);
    if (started.is_error())
        report("program could not start", started.error());
}

size_t executed_process_count() {
    ProcessTable& t = table();
    std::lock_guard guard(t.lock);
    return t.processes.size();
}

std::string redact_secrets(std::string_view text) {
    std::string out;
    RedactSecrets(text, out);
    return out;
}

void system_random_bytes(uint8_t* out, size_t count) { host::system_random_bytes(out, count); }

}  // namespace vsl
