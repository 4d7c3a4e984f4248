#include "host/file.h"

#include "host/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace host {

namespace {

Error path_error(const char* operation, std::string_view path, int err)
{
    std::string what(operation);
    what += ' ';
    what += path;
    return Error::from_errno(what.c_str(), err);
}

// Closes on every exit path; release() hands the fd over.
class FdCloser {
public:
    explicit FdCloser(int fd)
        : m_fd(fd)
    {
    }
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

Result<void> write_all(int fd, std::string_view bytes, std::string_view path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return path_error("write", path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

Result<void> sync_and_chmod(int fd, uint32_t mode, std::string_view temp_path)
{
    if (::fsync(fd) != 0)
        return path_error("fsync", temp_path, errno);
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return path_error("fchmod", temp_path, errno);
    return {};
}

// The rename is only durable once the folder's entry list is on disk too.
Result<void> sync_directory(const std::string& directory)
{
    FdCloser fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return path_error("open", directory, errno);
    // Some file systems cannot sync a folder at all; the rename itself has succeeded.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        return path_error("fsync", directory, errno);
    return {};
}

// [SECTION] Temporaries
// A writer killed between creating its temporary and the rename leaves it
// behind. The next write into the same folder removes those, except the
// ones writers of this process are still filling.

std::mutex& temporaries_lock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& live_temporaries()
{
    static std::set<std::string> paths;
    return paths;
}

// ".NAME.XXXXXX.tmp", the name mkostemps makes from our template.
bool is_our_temporary(std::string_view name)
{
    constexpr std::string_view SUFFIX = ".tmp";
    constexpr size_t RANDOM = 6;
    if (name.size() < 1 + 1 + 1 + RANDOM + SUFFIX.size() || name.front() != '.' || !name.ends_with(SUFFIX))
        return false;
    const std::string_view stem = name.substr(0, name.size() - SUFFIX.size());
    if (stem[stem.size() - RANDOM - 1] != '.')
        return false;
    const std::string_view random = stem.substr(stem.size() - RANDOM);
    return std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Called with temporaries_lock() held. Failures are left for the next write.
void sweep_stale_temporaries(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!is_our_temporary(name))
            continue;
        const std::string path = directory + "/" + std::string(name);
        struct stat st {};
        if (live_temporaries().contains(path) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

int stat_mode(std::string_view path)
{
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0)
        return 0;
    return static_cast<int>(st.st_mode);
}

}

Result<std::string> read_file(std::string_view path)
{
    const std::string name(path);
    FdCloser fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return path_error("open", path, errno);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    // Read to the end rather than trusting the size: /proc files report 0.
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof(chunk));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return path_error("read", path, errno);
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

Result<AtomicFile> AtomicFile::create(std::string_view path)
{
    const size_t slash = path.rfind('/');
    std::string directory = slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash == 0 ? 1 : slash));
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (base.empty())
        return Error("AtomicFile: path names no file");

    // Same folder, so the rename cannot cross file systems. mkostemps uses O_EXCL and mode 0600,
    // so the half-written file is never readable by others.
    std::string temp_path = directory;
    temp_path += "/.";
    temp_path += base;
    temp_path += ".XXXXXX.tmp";
    std::lock_guard sweeping(temporaries_lock());
    sweep_stale_temporaries(directory);
    const int fd = ::mkostemps(temp_path.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return path_error("create temporary for", path, errno);
    live_temporaries().insert(temp_path);
    return AtomicFile(fd, std::string(path), std::move(directory), std::move(temp_path));
}

AtomicFile::AtomicFile(int fd, std::string path, std::string directory, std::string temp_path)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_directory(std::move(directory))
    , m_temp_path(std::move(temp_path))
{
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_directory(std::move(other.m_directory))
    , m_temp_path(std::move(other.m_temp_path))
{
}

AtomicFile::~AtomicFile()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_temp_path.c_str());
    forget_temporary();
}

// The temporary stays registered as live until its writer is done with it.
void AtomicFile::forget_temporary()
{
    std::lock_guard guard(temporaries_lock());
    live_temporaries().erase(m_temp_path);
}

Result<void> AtomicFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        return Error("AtomicFile: already committed");
    return write_all(m_fd, bytes, m_temp_path);
}

Result<void> AtomicFile::commit(uint32_t mode)
{
    if (m_fd < 0)
        return Error("AtomicFile: already committed");
    const int fd = std::exchange(m_fd, -1);
    Result<void> written = sync_and_chmod(fd, mode, m_temp_path);
    if (::close(fd) != 0 && !written.is_error())
        written = path_error("close", m_temp_path, errno);
    if (!written.is_error() && ::rename(m_temp_path.c_str(), m_path.c_str()) != 0)
        written = path_error("rename over", m_path, errno);
    if (written.is_error())
        ::unlink(m_temp_path.c_str());
    forget_temporary();
    if (written.is_error())
        return written;
    return sync_directory(m_directory);
}

Result<void> write_file_atomic(std::string_view path, std::string_view bytes, uint32_t mode)
{
    auto file = TRY(AtomicFile::create(path));
    TRY(file.write(bytes));
    return file.commit(mode);
}

bool file_exists(std::string_view path)
{
    return S_ISREG(stat_mode(path));
}

bool directory_exists(std::string_view path)
{
    return S_ISDIR(stat_mode(path));
}

Result<void> make_directories(std::string_view path)
{
    if (path.empty())
        return Error("make_directories: empty path");
    std::string prefix;
    prefix.reserve(path.size());
    size_t pos = 0;
    for (;;) {
        const size_t slash = path.find('/', pos);
        prefix.assign(path.substr(0, slash));
        // "/" itself and empty parts ("a//b") need no mkdir.
        if (!prefix.empty() && prefix.back() != '/' && !directory_exists(prefix) && ::mkdir(prefix.c_str(), 0755) != 0) {
            const int err = errno;
            // Someone else may have made it in between; a file in the way is an error.
            if (err != EEXIST || !directory_exists(prefix))
                return path_error("mkdir", prefix, err == EEXIST ? ENOTDIR : err);
        }
        if (slash == std::string_view::npos)
            break;
        pos = slash + 1;
    }
    return {};
}

Result<void> remove_file(std::string_view path)
{
    if (::unlink(std::string(path).c_str()) != 0)
        return path_error("remove", path, errno);
    return {};
}

Result<void> rename_file(std::string_view from, std::string_view to)
{
    if (::rename(std::string(from).c_str(), std::string(to).c_str()) != 0)
        return path_error("rename", from, errno);
    return {};
}

Result<std::vector<std::string>> list_directory(std::string_view path)
{
    DIR* dir = ::opendir(std::string(path).c_str());
    if (!dir)
        return path_error("open folder", path, errno);
    std::vector<std::string> names;
    int err = 0;
    for (;;) {
        // readdir reports an error only through errno.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            err = errno;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    if (err != 0)
        return path_error("read folder", path, err);
    std::sort(names.begin(), names.end());
    return names;
}

}
