#pragma once
// A private virtual X server (Xvfb on a display it picks itself) and other
// programs started on it, each stopped with its object.

#include <cstdlib>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A child program; its output goes to `output_path` when one is given.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& argv, const std::string& output_path = "") {
        m_pid = fork();
        if (m_pid != 0)
            return;
        const int out = open(output_path.empty() ? "/dev/null" : output_path.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~ChildProgram() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

private:
    pid_t m_pid = -1;
};

class VirtualXServer {
public:
    // A server that loses the race for its display number can end just
    // after naming it: it is started again, a bounded number of times.
    VirtualXServer() {
        for (int attempt = 0; attempt < 5 && m_display.empty(); ++attempt)
            start();
    }
    ~VirtualXServer() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    void start() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-noreset", nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        pollfd p{fds[0], POLLIN, 0};
        char buffer[16] = {};
        std::string display;
        if (m_pid > 0 && poll(&p, 1, 10000) == 1) {
            const ssize_t n = read(fds[0], buffer, sizeof(buffer) - 1);
            if (n > 0)
                display = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n')));
        }
        close(fds[0]);
        usleep(200000);
        if (m_pid > 0 && !display.empty() && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            m_display = display;
            return;
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

inline bool has_program(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
