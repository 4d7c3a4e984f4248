#pragma once
// Child processes: a shell command line whose standard output is captured
// by a reader thread, and programs started without waiting for them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"

namespace host {

struct CapturedProcessState;

// Captured output past this many bytes is read and dropped.
constexpr size_t OUTPUT_LIMIT = 16u << 20;

// `/bin/sh -c command`, standard input from /dev/null, standard output
// captured. `on_finished` runs once, on the reader thread, after the output
// is complete and the child has been reaped.
class CapturedProcess {
public:
    static Result<std::unique_ptr<CapturedProcess>> start_shell(std::string_view command,
        std::function<void()> on_finished);
    // The same for argv[0] (searched on PATH) with the argument vector as
    // given, no shell: texts in the arguments are never read as commands.
    static Result<std::unique_ptr<CapturedProcess>> start_program(const std::vector<std::string>& argv,
        std::function<void()> on_finished);
    // Never kills the child. A child still running keeps running (the owner
    // goes at the end of the program) and `on_finished` is not called.
    ~CapturedProcess();
    CapturedProcess(const CapturedProcess&) = delete;
    CapturedProcess& operator=(const CapturedProcess&) = delete;

    // Complete once `on_finished` has run; until then, what has arrived.
    std::string output() const;
    // The shell's exit code, or 128 + signal; -1 while running.
    int exit_code() const;

private:
    explicit CapturedProcess(std::shared_ptr<CapturedProcessState> state);
    // Shared with the reader thread, which may outlive this owner.
    std::shared_ptr<CapturedProcessState> m_state;
};

// Starts argv[0] (searched on PATH when it has no slash) with the argument
// vector as given, no shell, in `directory` when not empty. The child is
// reaped in the background.
Result<void> spawn_detached(const std::vector<std::string>& argv, std::string_view directory);

} // namespace host
