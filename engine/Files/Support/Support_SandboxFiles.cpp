// Whole-file loads and saves through the sandbox, the folder helpers, and
// the file access buffers use.
//
// [SECTION] Whole files
// [SECTION] Folders
// [SECTION] Buffers
#include "engine/Files/Support/Support_Sandbox.h"

#include "engine/Files/Buffer/Buffer_IBuffer.h"
#include "engine/Files/Buffer/Buffer_Services.h"
#include "engine/Files/Code/Code_Console.h"
#include "host/atomic_file.h"
#include "host/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// [SECTION] Whole files

namespace {

constexpr uint32_t NEW_FILE_MODE = 0644;
constexpr uint32_t PRIVATE_FILE_MODE = 0600;

std::vector<std::string>& private_names() {
    static std::vector<std::string> names;
    return names;
}

// A replaced file keeps its permissions; secrets are never readable by others.
uint32_t mode_for(const std::string& path) {
    for (const std::string& name : private_names())
        if (ResolveSavePath(name) == path) return PRIVATE_FILE_MODE;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return NEW_FILE_MODE;
}

bool readable_file(const std::string& path) {
    return !path.empty() && host::file_exists(path) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

bool FileExistsInBundle(std::string_view name) { return readable_file(ResolveBundlePath(name)); }
bool FileExistsInSaveArea(std::string_view name) { return readable_file(ResolveSavePath(name)); }

std::optional<std::string> LoadWholeFile(std::string_view path) {
    if (path.empty() || !host::file_exists(path)) return std::nullopt;
    auto bytes = host::read_file(path);
    if (bytes.is_error() || bytes.value().size() > SANDBOX_FILE_MAX_SIZE) return std::nullopt;
    return bytes.release_value();
}

std::optional<std::string> LoadFileFromBundle(std::string_view name) { return LoadWholeFile(ResolveBundlePath(name)); }
std::optional<std::string> LoadFileFromSaveArea(std::string_view name) { return LoadWholeFile(ResolveSavePath(name)); }

bool SaveFileToSaveArea(std::string_view name, std::string_view bytes) {
    const std::string path = ResolveSavePath(name);
    if (path.empty()) return false;
    CreateParentDirectory(path);
    auto written = host::write_file_atomic(path, bytes, mode_for(path));
    if (written.is_error()) {
        const std::string why(written.error().message());
        g_DebugConsole->Output("Unable to save file %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool SaveChunksToResolvedPath(const std::string& path, const std::function<int64_t(std::span<char>)>& next) {
    if (path.empty()) return false;
    CreateParentDirectory(path);
    auto file = host::AtomicFile::create(path);
    if (file.is_error()) {
        g_DebugConsole->Output("Unable to save file %s: %s\n", path.c_str(), std::string(file.error().message()).c_str());
        return false;
    }
    std::vector<char> chunk(64 * 1024);
    size_t total = 0;
    for (;;) {
        const int64_t got = next(chunk);
        if (got < 0 || got > static_cast<int64_t>(chunk.size())) return false;
        if (got == 0) break;
        total += static_cast<size_t>(got);
        if (total > SANDBOX_FILE_MAX_SIZE) return false;
        auto written = file.value().write(std::string_view(chunk.data(), static_cast<size_t>(got)));
        if (written.is_error()) {
            g_DebugConsole->Output("Unable to save file %s: %s\n", path.c_str(), std::string(written.error().message()).c_str());
            return false;
        }
    }
    auto committed = file.value().commit(mode_for(path));
    if (committed.is_error()) {
        g_DebugConsole->Output("Unable to save file %s: %s\n", path.c_str(), std::string(committed.error().message()).c_str());
        return false;
    }
    return true;
}

bool DeleteFileInSaveArea(std::string_view name) {
    const std::string path = ResolveSavePath(name);
    return !path.empty() && !host::remove_file(path).is_error();
}

void AddPrivateSaveFile(std::string_view name) {
    std::vector<std::string>& names = private_names();
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

// [SECTION] Folders

bool CreateDirectoryPath(std::string_view path) {
    std::string folder(path);
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return false;
    if (host::directory_exists(folder)) return true;
    if (folder.find('/') == std::string::npos) return false;
    return !host::make_directories(folder).is_error() && host::directory_exists(folder);
}

void CreateParentDirectory(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos || separator == 0) return;
    CreateDirectoryPath(path.substr(0, separator));
}

namespace {

// Empties the folder open as fd; the fd is closed here. Entries are looked
// at without following links and opened relative to their folder, so a
// link swapped in during the walk is removed, never entered.
bool remove_folder_contents(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    // Names first: removing entries while reading the listing may skip some.
    std::vector<std::string> names;
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            ok = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (size_t i = 0; ok && i < names.size(); ++i) {
        const char* name = names[i].c_str();
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ok = child >= 0 && remove_folder_contents(child) && ::unlinkat(fd, name, AT_REMOVEDIR) == 0;
        } else {
            ok = ::unlinkat(fd, name, 0) == 0;
        }
    }
    ::closedir(dir);
    return ok;
}

}  // namespace

bool DeleteDirectoryTree(std::string_view path) {
    std::string folder(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    return remove_folder_contents(fd) && ::rmdir(folder.c_str()) == 0;
}

// [SECTION] Buffers

namespace {

class SandboxFileAccess final : public BufferFileAccess {
public:
    bool LoadFileFromSaveArea(const char* name, std::string* out) override {
        return take(::LoadFileFromSaveArea(text(name)), out);
    }
    bool LoadFileFromBundle(const char* name, std::string* out) override {
        return take(::LoadFileFromBundle(text(name)), out);
    }
    bool FileExistsInSaveArea(const char* name) override { return ::FileExistsInSaveArea(text(name)); }
    bool FileExistsInBundle(const char* name) override { return ::FileExistsInBundle(text(name)); }
    bool SaveFileToSaveArea(const char* name, const uint8_t* bytes, size_t length) override {
        return ::SaveFileToSaveArea(text(name),
                                    std::string_view(reinterpret_cast<const char*>(bytes), bytes ? length : 0));
    }
    std::string ResolveSavePath(const char* name) override { return ::ResolveSavePath(text(name)); }
    void AddWritePathPrefix(const char* path) override { AddFilePathRule(FilePathRuleList::Write, text(path), true); }

private:
    static std::string_view text(const char* s) { return s != nullptr ? std::string_view(s) : std::string_view(); }
    static bool take(std::optional<std::string> bytes, std::string* out) {
        if (!bytes || bytes->size() > static_cast<size_t>(BUFFER_MAX_SIZE)) return false;
        *out = std::move(*bytes);
        return true;
    }
};

}  // namespace

void InstallSandboxForBuffers() {
    static SandboxFileAccess access;
    SetBufferFileAccess(&access);
}
