#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/result.h"

namespace host {

// A file written in pieces that replaces `path` only once it is complete and on disk, like
// write_file_atomic: the pieces go to a temporary in the same folder (named like that
// function's), which is removed when the writer is dropped without commit(). Move-only.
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
    AtomicFile(int fd, std::string path, std::string temp_path);

    int m_fd = -1;
    std::string m_path;
    std::string m_temp_path;
};

}
