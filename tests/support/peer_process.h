#pragma once
// A local peer for network tests: a child process (a small Python script,
// the openssl tool) started with an argument vector. A server peer prints
// its chosen port on its first stdout line; the test reads that line, so
// it never guesses a port or waits on a timer. The child is stopped by
// its own pid when the test ends.

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& argv)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> raw;
        for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        if (posix_spawn(&m_pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~PeerProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_out != nullptr) fclose(m_out);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The next stdout line without its end; empty when the child ended.
    std::string line()
    {
        std::string text;
        if (m_out == nullptr) return text;
        for (int c = fgetc(m_out); c != EOF && c != '\n'; c = fgetc(m_out)) text += static_cast<char>(c);
        return text;
    }
    // Waits for the child to end; its exit status, or -1.
    int wait()
    {
        if (m_pid <= 0) return -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// Runs a tool to its end; true when it exited with 0.
inline bool run_tool(const std::vector<std::string>& argv)
{
    PeerProcess tool(argv);
    while (!tool.line().empty()) {}
    return tool.wait() == 0;
}

// The folder of the peer scripts in the source tree.
inline std::string peer_script(const std::string& name) { return std::string(KOVLA_SOURCE_DIR) + "/tests/peers/" + name; }

// A self-signed certificate for localhost and 127.0.0.1, made with the
// openssl tool into the folder: cert.pem (also the trust bundle) and key.pem.
inline bool make_test_certificate(const std::string& folder)
{
    return run_tool({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "2", "-subj",
                     "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
}
