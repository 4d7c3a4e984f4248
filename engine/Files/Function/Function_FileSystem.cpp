// Whole files and folders as scripts see them: existence, deletion,
// renaming, copying, folders, the file-find list and attributes.
//
// [SECTION] Attributes
// [SECTION] Files
// [SECTION] Folders
// [SECTION] File-find list
#include "engine/Files/Function/Function_File.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_FileInternal.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// [SECTION] Attributes

int32_t FileAttributesOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)) return -1;
    int32_t attributes = S_ISDIR(st.st_mode) ? FILE_ATTR_DIRECTORY : FILE_ATTR_ARCHIVE;
    if (::access(path.c_str(), W_OK) != 0) attributes |= FILE_ATTR_READONLY;
    std::string_view name(path);
    while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (!name.empty() && name.front() == '.') attributes |= FILE_ATTR_HIDDEN;
    return attributes;
}

void F_file_attributes(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string name = ArgString(args, 0);
    const int32_t mask = ArgInt32(args, 1);
    int32_t attributes = FileAttributesOf(ResolveSavePath(name));
    if (attributes < 0) attributes = FileAttributesOf(ResolveBundlePath(name));
    FileReturnReal(result, attributes < 0 ? 0 : (attributes & mask));
}

// [SECTION] Files

void F_file_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string name = ArgString(args, 0);
    FileReturnReal(result, FileExistsInBundle(name) || FileExistsInSaveArea(name) ? 1 : 0);
}

void F_file_delete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string name = ArgString(args, 0);
    FileReturnReal(result, FileExistsInSaveArea(name) && DeleteFileInSaveArea(name) ? 1 : 0);
}

namespace {

// Renaming never replaces a file that is already there.
bool rename_keeping_target(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

void F_file_rename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string from = ArgString(args, 0);
    const std::string to = ArgString(args, 1);
    if (!FileExistsInSaveArea(from)) return;
    const std::string fromPath = ResolveSavePath(from);
    const std::string toPath = ResolveSavePath(to);
    FileReturnReal(result, !toPath.empty() && rename_keeping_target(fromPath, toPath) ? 1 : 0);
}

void F_file_copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    const std::string source = ArgString(args, 0);
    const std::string destination = ArgString(args, 1);
    std::string sourcePath;
    if (FileExistsInSaveArea(source))
        sourcePath = ResolveSavePath(source);
    else if (FileExistsInBundle(source))
        sourcePath = ResolveBundlePath(source);
    const std::string destinationPath = ResolveSavePath(destination);

    std::optional<std::string> bytes = LoadWholeFile(sourcePath);
    if (!bytes) bytes = LoadFileFromBundle(source);
    if (!bytes) {
        g_DebugConsole->Output("Unable to open source file %s\n", source.c_str());
        return;
    }
    if (destinationPath.empty() || !SaveFileToSaveArea(destinationPath, *bytes)) {
        g_DebugConsole->Output("Unable to open destination file %s\n", destination.c_str());
        return;
    }
    FileReturnReal(result, 0);
}

// [SECTION] Folders

void F_directory_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string name = ArgString(args, 0);
    const std::string savePath = ResolveSavePath(name);
    bool exists = !savePath.empty() && host::directory_exists(savePath);
    if (!exists) {
        const std::string bundlePath = ResolveBundlePath(name);
        exists = !bundlePath.empty() && host::directory_exists(bundlePath);
    }
    FileReturnReal(result, exists ? 1 : 0);
}

void F_directory_create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = ResolveSavePath(ArgString(args, 0));
    FileReturnReal(result, !path.empty() && CreateDirectoryPath(path) ? 1 : 0);
}

void F_directory_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = ResolveSavePath(ArgString(args, 0));
    if (!path.empty()) DeleteDirectoryTree(path);
}

// [SECTION] File-find list
// Patterns use the wildcards '*' and '?', matched without regard to ASCII
// letter case; "*.*" also takes names without a dot.

namespace {

struct FindState {
    std::vector<std::string> names;
    size_t cursor = 0;
    bool active = false;
};

FindState g_find;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool wildcard_match(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool name_matches(std::string_view pattern, std::string_view name) {
    if (wildcard_match(pattern, name)) return true;
    const bool endsWithDotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
    return endsWithDotStar && name.find('.') == std::string_view::npos &&
           wildcard_match(pattern.substr(0, pattern.size() - 2), name);
}

bool wanted(int32_t attributes, int32_t mask) {
    if (attributes & FILE_ATTR_DIRECTORY) return (mask & FILE_ATTR_DIRECTORY) != 0;
    return (mask & ~FILE_ATTR_DIRECTORY) == 0 || (attributes & mask) != 0;
}

// The folder a resolved pattern searches.
std::string folder_of(const std::string& pattern) {
    const size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : pattern.substr(0, slash);
}

void collect(const std::string& pattern, int32_t mask, std::vector<std::string>& out) {
    const std::string folder = folder_of(pattern);
    const size_t slash = pattern.rfind('/');
    const std::string_view namePattern =
        slash == std::string::npos ? std::string_view(pattern) : std::string_view(pattern).substr(slash + 1);
    auto names = host::list_directory(folder);
    if (names.is_error()) return;
    for (const std::string& name : names.value()) {
        if (!name_matches(namePattern, name)) continue;
        const int32_t attributes = FileAttributesOf(folder == "/" ? "/" + name : folder + "/" + name);
        if (attributes >= 0 && wanted(attributes, mask)) out.push_back(name);
    }
}

}  // namespace

void ResetFileFind() { g_find = FindState{}; }

void F_file_find_first(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string pattern = ArgString(args, 0);
    const int32_t mask = ArgInt32(args, 1);
    ResetFileFind();
    const std::string savePattern = ResolveSavePath(pattern);
    const std::string bundlePattern = ResolveBundlePath(pattern);
    if (!savePattern.empty()) collect(savePattern, mask, g_find.names);
    // When the save area and the bundle are one folder, it is searched once.
    if (!bundlePattern.empty() && (savePattern.empty() || folder_of(bundlePattern) != folder_of(savePattern)))
        collect(bundlePattern, mask, g_find.names);
    g_find.active = !g_find.names.empty();
    FileReturnString(result, g_find.active ? g_find.names.front() : std::string());
}

void F_file_find_next(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!g_find.active || g_find.cursor + 1 >= g_find.names.size()) {
        if (g_find.active) g_find.cursor = g_find.names.size();
        FileReturnString(result, "");
        return;
    }
    FileReturnString(result, g_find.names[++g_find.cursor]);
}

void F_file_find_close(RValue&, CInstance*, CInstance*, int, RValue*) { ResetFileFind(); }
