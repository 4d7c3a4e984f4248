#include "host/path.h"

#include <cerrno>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

bool exists_as_written(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

// Empty when nothing in `directory` matches; the smallest name otherwise, so the choice
// does not depend on the order the file system lists entries in.
std::string find_ignoring_case(const std::string& directory, std::string_view name)
{
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        if (!equals_ignoring_ascii_case(candidate, name))
            continue;
        if (best.empty() || candidate < best)
            best = candidate;
    }
    closedir(dir);
    return best;
}

}

std::string resolve_path(std::string_view path)
{
    std::string written(path);
    for (char& c : written) {
        if (c == '\\')
            c = '/';
    }
    if (written.empty() || exists_as_written(written))
        return written;

    std::string out;
    out.reserve(written.size());
    const std::string_view rest(written);
    bool is_resolving = true;
    size_t pos = 0;
    for (;;) {
        const size_t slash = rest.find('/', pos);
        const std::string_view component = rest.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        std::string match;
        if (is_resolving && !component.empty()) {
            const size_t parent_length = out.size();
            out += component;
            const bool exists = exists_as_written(out);
            out.resize(parent_length);
            if (!exists) {
                match = find_ignoring_case(out.empty() ? std::string(".") : out, component);
                is_resolving = !match.empty();
            }
        }
        if (match.empty())
            out += component;
        else
            out += match;
        if (slash == std::string_view::npos)
            break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

Result<std::string> executable_path()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
        return Error::from_errno("readlink /proc/self/exe", errno);
    if (static_cast<size_t>(length) >= buffer.size())
        return Error("readlink /proc/self/exe: path too long");
    buffer.resize(static_cast<size_t>(length));
    return buffer;
}

Result<std::string> executable_dir()
{
    std::string path = TRY(executable_path());
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return Error("executable path has no folder");
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

}
