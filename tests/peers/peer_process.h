#pragma once
// A peer program (a Python script, curl) started with an argument vector,
// its standard output read without blocking and its input closable, so a
// test can keep the engine's poll running while the peer talks to it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace peers {

#ifdef KOVLA_PEERS_DIR
inline std::string script(const char* name) { return std::string(KOVLA_PEERS_DIR) + "/" + name; }
#endif

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& argv) {
        int out[2] = {-1, -1};
        int in[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = out[0];
        m_in = in[1];
        fcntl(m_out, F_SETFL, fcntl(m_out, F_GETFL) | O_NONBLOCK);
    }
    ~PeerProcess() {
        close_input();
        if (m_out >= 0) ::close(m_out);
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return m_pid > 0; }
    void close_input() {
        if (m_in >= 0) ::close(m_in);
        m_in = -1;
    }
    // Appends what the peer wrote since the last call; false once its
    // output has ended.
    bool read_output() {
        char buf[4096];
        for (;;) {
            const ssize_t got = ::read(m_out, buf, sizeof buf);
            if (got > 0) { m_output.append(buf, static_cast<size_t>(got)); continue; }
            if (got == 0) { m_ended = true; return false; }
            return true;  // nothing more now
        }
    }
    bool ended() const { return m_ended; }
    // Waits until the peer writes or ends its output (at most timeout_ms when it is not negative).
    static void wait_readable(const PeerProcess& peer, int timeout_ms = -1) {
        pollfd one{peer.m_out, POLLIN, 0};
        (void)::poll(&one, 1, timeout_ms);
    }
    const std::string& output() const { return m_output; }
    // Complete lines written so far.
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        size_t start = 0;
        for (size_t end; (end = m_output.find('\n', start)) != std::string::npos; start = end + 1)
            all.push_back(m_output.substr(start, end - start));
        return all;
    }
    // The exit status once output has ended; -1 if it did not exit normally.
    int wait() {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    bool m_ended = false;
    bool m_exited = false;
    std::string m_output;
};

}  // namespace peers
