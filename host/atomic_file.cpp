#include "host/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

std::string folder_of(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}

Result<AtomicFile> AtomicFile::create(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (base.empty())
        return Error("AtomicFile: path names no file");
    // O_EXCL and mode 0600 (mkostemps): the half-written file is never readable by others.
    std::string temp_path = folder_of(path) + "/." + std::string(base) + ".XXXXXX.tmp";
    const int fd = ::mkostemps(temp_path.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return path_error("create temporary for", path, errno);
    return AtomicFile(fd, std::string(path), std::move(temp_path));
}

AtomicFile::AtomicFile(int fd, std::string path, std::string temp_path)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_temp_path(std::move(temp_path))
{
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_temp_path(std::move(other.m_temp_path))
{
}

AtomicFile::~AtomicFile()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_temp_path.c_str());
}

Result<void> AtomicFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        return Error("AtomicFile: already committed");
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return path_error("write", m_temp_path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

Result<void> AtomicFile::commit(uint32_t mode)
{
    if (m_fd < 0)
        return Error("AtomicFile: already committed");
    if (::fsync(m_fd) != 0)
        return path_error("fsync", m_temp_path, errno);
    if (::fchmod(m_fd, static_cast<mode_t>(mode)) != 0)
        return path_error("fchmod", m_temp_path, errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 || ::rename(m_temp_path.c_str(), m_path.c_str()) != 0) {
        const int err = errno;
        ::unlink(m_temp_path.c_str());
        return path_error("rename over", m_path, err);
    }
    // The rename is only durable once the folder's entry list is on disk too; some file
    // systems cannot sync a folder, and the rename itself has succeeded.
    const int folder = ::open(folder_of(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return {};
}

}
