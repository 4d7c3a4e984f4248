#pragma once
// Environment variables a test changes, put back as they were when it ends.

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One variable: kept as it is now; set (or unset with null) when a value is
// given.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name)
        : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
    }
    ScopedEnv(const char* name, const char* value)
        : ScopedEnv(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Any number of variables, each put back to what it was before its first
// change.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The NUL-separated arguments a scripted stand-in program wrote down.
inline std::vector<std::string> read_arguments(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    std::string item;
    while (std::getline(in, item, '\0'))
        out.push_back(item);
    return out;
}
