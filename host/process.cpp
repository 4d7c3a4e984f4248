#include "host/process.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace host {

struct CapturedProcessState {
    mutable std::mutex lock;
    std::string output;
    int exitCode = -1;
    pid_t pid = -1;
    bool finished = false;
    bool cancelled = false; // the owner went: nobody is told
    std::thread reader;
};

namespace {

int decode_status(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Spawns argv with the given file actions; the actions are destroyed here.
Result<pid_t> spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions)
{
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, raw[0], actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(actions);
    if (err != 0) return Error::from_errno("posix_spawnp", err);
    return pid;
}

void reap_in_background(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

CapturedProcess::CapturedProcess(std::shared_ptr<CapturedProcessState> state)
    : m_state(std::move(state))
{
}

// A child still running when its owner goes (the program ends) keeps
// running, as programs started from a button do; its reader is let go and
// its result dropped.
CapturedProcess::~CapturedProcess()
{
    if (!m_state || !m_state->reader.joinable()) return;
    bool finished = false;
    {
        std::lock_guard guard(m_state->lock);
        finished = m_state->finished;
        m_state->cancelled = true;
    }
    if (finished)
        m_state->reader.join();
    else
        m_state->reader.detach();
}

Result<std::unique_ptr<CapturedProcess>> CapturedProcess::start_shell(std::string_view command,
    std::function<void()> on_finished)
{
    return start_program({ "/bin/sh", "-c", std::string(command) }, std::move(on_finished));
}

Result<std::unique_ptr<CapturedProcess>> CapturedProcess::start_program(const std::vector<std::string>& argv,
    std::function<void()> on_finished)
{
    if (argv.empty() || argv[0].empty()) return Error("spawn: no program");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Error::from_errno("pipe2", errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Only the output is taken; a command that outlives the program must
    // not hold the program's own error stream open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Result<pid_t> pid = spawn(argv, &actions);
    close(fds[1]);
    if (pid.is_error()) {
        close(fds[0]);
        return pid.release_error();
    }
    auto state = std::make_shared<CapturedProcessState>();
    const pid_t child = pid.release_value();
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

std::string CapturedProcess::output() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->output;
}

int CapturedProcess::exit_code() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->exitCode;
}

Result<void> spawn_detached(const std::vector<std::string>& argv, std::string_view directory)
{
    if (argv.empty() || argv[0].empty()) return Error("spawn: no program");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string dir(directory);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const pid_t pid = TRY(spawn(argv, &actions));
    reap_in_background(pid);
    return {};
}

} // namespace host
