#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"

namespace host {

// Paths are taken literally; callers pass them through resolve_path first where that applies.

Result<std::string> read_file(std::string_view path);

// Replaces `path` only once the new bytes are complete and on disk: a failed write leaves the
// old file as it was and no temporary behind. `mode` is applied as given, not masked by umask.
Result<void> write_file_atomic(std::string_view path, std::string_view bytes, uint32_t mode = 0644);

// A regular file (after following links).
bool file_exists(std::string_view path);
bool directory_exists(std::string_view path);

// Creates the folder and any missing parents; a folder that already exists is fine.
Result<void> make_directories(std::string_view path);
Result<void> remove_file(std::string_view path);
Result<void> rename_file(std::string_view from, std::string_view to);

// Entry names without "." and "..", sorted byte-wise.
Result<std::vector<std::string>> list_directory(std::string_view path);

}
