#include "native/process.h"


#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace dllext {

struct CapturedProcessState {
    mutable std::mutex lock;
    std::string output;
    int exitCode = -1;
    pid_t pid = -1;
    bool finished = false;
    bool cancelled = false;  // the owner went: nobody is told
    std::thread reader;
};

namespace {

int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string describe(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// Spawns argv with the given file actions; the actions are destroyed here.
// -1 with the reason in `error`.
pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, std::string& error) {
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, raw[0], actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(actions);
    if (err != 0) {
        error = describe("posix_spawnp", err);
        return -1;
    }
    return pid;
}

void reap_in_background(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

CapturedProcess::CapturedProcess(std::shared_ptr<CapturedProcessState> state) : m_state(std::move(state)) {}

// A child still running when its owner goes (the program ends) keeps
// running, as programs started from a button do; its reader is let go and
// its result dropped.
CapturedProcess::~CapturedProcess() {
    if (!m_state || !m_state->reader.joinable()) return;
    bool finished = false;
    {
        std::lock_guard guard(m_state->lock);
        finished = m_state->finished;
        m_state->cancelled = true;
    }
    if (finished) m_state->reader.join();
    else m_state->reader.detach();
}

std::unique_ptr<CapturedProcess> CapturedProcess::start_shell(std::string_view command,
                                                              std::function<void()> on_finished, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = describe("pipe2", errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Only the output is taken; a command that outlives the program must
    // not hold the program's own error stream open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t child = spawn({"/bin/sh", "-c", std::string(command)}, &actions, error);
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return nullptr;
    }
    auto state = std::make_shared<CapturedProcessState>();
    state->pid = child;
    const int readEnd = fds[0];
    state->reader = std::thread([s = state, child, readEnd, done = std::move(on_finished)] {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(readEnd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::lock_guard guard(s->lock);
            const size_t room = OUTPUT_LIMIT - s->output.size();
            s->output.append(chunk, std::min(room, static_cast<size_t>(n)));
        }
        close(readEnd);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        bool tell = false;
        {
            std::lock_guard guard(s->lock);
            s->exitCode = decode_status(status);
            s->finished = true;
            tell = !s->cancelled;
        }
        if (done && tell) done();
    });
    return std::unique_ptr<CapturedProcess>(new CapturedProcess(std::move(state)));
}

std::string CapturedProcess::output() const {
    std::lock_guard guard(m_state->lock);
    return m_state->output;
}

int CapturedProcess::exit_code() const {
    std::lock_guard guard(m_state->lock);
    return m_state->exitCode;
}

std::string spawn_detached(const std::vector<std::string>& argv, std::string_view directory) {
    if (argv.empty() || argv[0].empty()) return "spawn: no program";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string dir(directory);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string error;
    const pid_t pid = spawn(argv, &actions, error);
    if (pid < 0) return error;
    reap_in_background(pid);
    return {};
}

}  // namespace dllext
