#pragma once
// The save-location sandbox: every file name a script gives passes one of
// two resolvers before a file is touched. Names to read are looked up in
// the game's own folder (the bundle), names to write go into the save area,
// and other places are refused unless the game's options switch the
// sandbox off or a path rule allows them. Whole-file loads and saves and
// the folder helpers the file built-ins use sit on top.
//
// Paths are UTF-8; '\' is read as '/', and every name is matched against
// the disk without regard to letter case where it does not exist as written
// (host::resolve_path), so names written on Windows keep working.
//
// [SECTION] Places
// [SECTION] Path rules
// [SECTION] Resolvers
// [SECTION] Whole files
// [SECTION] Folders
// [SECTION] Buffers

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// [SECTION] Places
// Folders are absolute; a trailing separator is optional.
struct SandboxPlaces {
    std::string workingFolder;        // empty: the process's current folder at each call
    std::string gameDataFolder;       // the bundle: read from, never written
    std::string gameFolder;           // what scripts see as working_directory
    std::string saveArea;             // empty: relative to the working folder
    std::string parentWorkingFolder;  // empty: none
    std::optional<bool> sandboxOff;   // unset: the game option decides
    std::string programFolder;        // empty: the executable's folder
};

// Replaces the places (start-up and tests).
void SetSandboxPlaces(const SandboxPlaces& places);
// Forgets what was set: the next use works the places out again. Without a
// game data path the bundle and game folder are the program's folder; the
// save area is always the program's folder, so the program's files live
// beside it.
void ResetSandboxPlaces();
// The places in force, folders without a trailing separator.
SandboxPlaces CurrentSandboxPlaces();
bool SandboxIsOff();

// [SECTION] Path rules
enum class FilePathRuleList { Read, Write };

// Newest first. A prefix rule allows every path that begins with its text;
// a plain rule only the same path. Compared byte by byte, case-sensitive.
void AddFilePathRule(FilePathRuleList list, std::string_view path, bool prefix);
bool FilePathRuleMatches(FilePathRuleList list, std::string_view path);
bool PathRulePrefixMatches(FilePathRuleList list, std::string_view path);
void ClearFilePathRules();

// [SECTION] Resolvers
// The name made a full path (relative names against the working folder,
// "." and ".." parts resolved) and matched against the disk. "" for a name
// refused, and for an empty name when writing.
std::string ResolveBundlePath(std::string_view name);
std::string ResolveSavePath(std::string_view name);

// [SECTION] Whole files
// Files bigger than this are not loaded: positions in files and buffers are
// 32-bit.
constexpr size_t SANDBOX_FILE_MAX_SIZE = 0x7FFFFFFF - 1024;

bool FileExistsInBundle(std::string_view name);
bool FileExistsInSaveArea(std::string_view name);
// The whole file, or nothing when it is missing, unreadable or too big.
std::optional<std::string> LoadFileFromBundle(std::string_view name);
std::optional<std::string> LoadFileFromSaveArea(std::string_view name);
std::optional<std::string> LoadWholeFile(std::string_view path);
// Resolved for writing, missing folders made, then written whole: the old
// file is replaced only once the new bytes are on disk, and keeps its
// permissions. False (with a debug-console line) when refused or failed.
bool SaveFileToSaveArea(std::string_view name, std::string_view bytes);
// The same for a path already resolved for writing, with the bytes made
// piece by piece, never held whole: `next` fills the span it is given and
// answers the count, 0 at the end, or -1 to abandon the file (the old one
// stays). More than SANDBOX_FILE_MAX_SIZE bytes abandon it too.
bool SaveChunksToResolvedPath(const std::string& path, const std::function<int64_t(std::span<char>)>& next);
bool DeleteFileInSaveArea(std::string_view name);
// Files that hold secrets: whatever their old mode, they are saved readable
// by the owner only.
void AddPrivateSaveFile(std::string_view name);

// [SECTION] Folders
// Makes the folder and its missing parents (a trailing separator is
// ignored); true when it exists afterwards. A path with no separator
// creates nothing.
bool CreateDirectoryPath(std::string_view path);
// Makes the folders of a path up to its last separator; nothing without one.
void CreateParentDirectory(std::string_view path);
// Removes the folder with everything in it. Links are removed, never
// followed, and a path that is itself a link is refused. Stops at the first
// failure; what was removed stays removed.
bool DeleteDirectoryTree(std::string_view path);

// [SECTION] Buffers
// Buffers reach files through the sandbox from here on.
void InstallSandboxForBuffers();
