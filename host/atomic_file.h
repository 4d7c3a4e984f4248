#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/result.h"

namespace host {

// A file written in pieces that replaces `path` only once it is complete and on disk: the
// pieces go to a temporary in the same folder, which is removed when the writer is dropped
// without commit(). Creating one also removes temporaries that killed writers left in that
// folder, never one a writer of this process is still filling. Move-only.
class AtomicFile {
public:
    static Result<AtomicFile> create(std::string_view path);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    Result<void> write(std::string_view bytes);
    // Flushes, applies `mode` (not masked by umask) and renames over the target.
    Result<void> commit(uint32_t mode = 0644);

private:
    AtomicFile(int fd, std::string path, std::string directory, std::string temp_path);
    void forget_temporary();

    int m_fd = -1;
    std::string m_path;
    std::string m_directory;
    std::string m_temp_path;
};

}
