// The sandbox's places, path rules and the two resolvers.
//
// [SECTION] Path texts
// [SECTION] Places
// [SECTION] Path rules
// [SECTION] Resolvers
#include "engine/Files/Support/Support_Sandbox.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Services/Services_RunSteps.h"
#include "host/path.h"

#include <algorithm>
#include <forward_list>
#include <vector>

#include <unistd.h>

// [SECTION] Path texts

namespace {

std::string with_forward_slashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// An absolute folder without its trailing separator ("/" stays).
std::string folder_text(std::string_view folder) {
    std::string out = with_forward_slashes(folder);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string current_folder() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// The operating system's full-path rule: relative names against the
// working folder, empty, "." and ".." parts resolved by text alone. A
// trailing separator is kept, so a folder name stays one.
std::string full_path(std::string_view name, const std::string& workingFolder) {
    std::string path = with_forward_slashes(name);
    const bool trailing = !path.empty() && path.back() == '/';
    if (path.empty() || path.front() != '/') path = workingFolder + "/" + path;
    std::vector<std::string_view> parts;
    const std::string_view all(path);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = std::min(all.find('/', start), all.size());
        const std::string_view part = all.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string_view part : parts) {
        out += '/';
        out += part;
    }
    if (out.empty()) return "/";
    if (trailing) out += '/';
    return out;
}

// True when path is the folder itself or lies inside it; a folder named
// "/a/b" does not contain "/a/bc".
bool is_under(std::string_view path, std::string_view folder) {
    if (folder.empty()) return false;
    if (folder == "/") return !path.empty() && path.front() == '/';
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

// What follows the folder, without its separator.
std::string_view rest_after(std::string_view path, std::string_view folder) {
    std::string_view rest = path.substr(folder == "/" ? 0 : folder.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return rest;
}

// "C:\..." names a Windows drive; taken as a relative name it would make a
// folder called "C:" in the save area.
bool has_drive_letter(std::string_view name) {
    const bool letter = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return letter && name.size() >= 2 && name[1] == ':' && (name.size() == 2 || name[2] == '\\' || name[2] == '/');
}

std::string join(std::string_view folder, std::string_view rest) {
    if (folder.empty()) return rest.empty() ? std::string(".") : std::string(rest);
    std::string out(folder);
    if (out.back() != '/' && !rest.empty()) out += '/';
    out += rest;
    return out;
}

}  // namespace

// [SECTION] Places

namespace {

struct PlacesState {
    bool known = false;
    SandboxPlaces places;
};

PlacesState& places_state() {
    static PlacesState state;
    return state;
}

std::string program_folder() {
    auto folder = host::executable_dir();
    return folder.is_error() ? std::string() : folder.release_value();
}

SandboxPlaces default_places() {
    SandboxPlaces p;
    const std::string program = program_folder();
    const std::string& gameData = GameDataPath();
    if (!gameData.empty()) {
        const std::string full = full_path(gameData, current_folder());
        p.gameDataFolder = full.substr(0, full.rfind('/'));
        if (p.gameDataFolder.empty()) p.gameDataFolder = "/";
    } else {
        p.gameDataFolder = program;
    }
    p.gameFolder = p.gameDataFolder;
    p.saveArea = program;
    return p;
}

void normalise(SandboxPlaces& p) {
    if (!p.workingFolder.empty()) p.workingFolder = folder_text(p.workingFolder);
    if (!p.gameDataFolder.empty()) p.gameDataFolder = folder_text(p.gameDataFolder);
    if (!p.gameFolder.empty()) p.gameFolder = folder_text(p.gameFolder);
    if (!p.saveArea.empty()) p.saveArea = folder_text(p.saveArea);
    if (!p.parentWorkingFolder.empty()) p.parentWorkingFolder = folder_text(p.parentWorkingFolder);
}

const SandboxPlaces& places() {
    PlacesState& state = places_state();
    if (!state.known) {
        state.places = default_places();
        normalise(state.places);
        state.known = true;
    }
    return state.places;
}

// The working folder of this call.
std::string working_folder() {
    const SandboxPlaces& p = places();
    if (!p.workingFolder.empty()) return p.workingFolder;
    std::string cwd = current_folder();
    return cwd.empty() ? p.gameDataFolder : cwd;
}

}  // namespace

void SetSandboxPlaces(const SandboxPlaces& p) {
    PlacesState& state = places_state();
    state.places = p;
    normalise(state.places);
    state.known = true;
}

void ResetSandboxPlaces() { places_state() = PlacesState{}; }

SandboxPlaces CurrentSandboxPlaces() {
    SandboxPlaces p = places();
    if (p.workingFolder.empty()) p.workingFolder = working_folder();
    return p;
}

bool SandboxIsOff() {
    const SandboxPlaces& p = places();
    if (p.sandboxOff.has_value()) return *p.sandboxOff;
    return GetGameOptions().has(OPTION_SANDBOX_OFF);
}

// [SECTION] Path rules

namespace {

struct FilePathRule {
    std::string path;
    bool prefix;
};

std::forward_list<FilePathRule>& rules(FilePathRuleList list) {
    static std::forward_list<FilePathRule> read;
    static std::forward_list<FilePathRule> write;
    return list == FilePathRuleList::Read ? read : write;
}

}  // namespace

void AddFilePathRule(FilePathRuleList list, std::string_view path, bool prefix) {
    if (path.empty()) return;
    rules(list).push_front({with_forward_slashes(path), prefix});
}

bool FilePathRuleMatches(FilePathRuleList list, std::string_view path) {
    for (const FilePathRule& rule : rules(list)) {
        if (rule.prefix ? path.substr(0, rule.path.size()) == rule.path : path == rule.path) return true;
    }
    return false;
}

bool PathRulePrefixMatches(FilePathRuleList list, std::string_view path) {
    for (const FilePathRule& rule : rules(list))
        if (rule.prefix && path.substr(0, rule.path.size()) == rule.path) return true;
    return false;
}

void ClearFilePathRules() {
    rules(FilePathRuleList::Read).clear();
    rules(FilePathRuleList::Write).clear();
}

// [SECTION] Resolvers
// Both resolvers test the full path as the disk spells it, so a name given
// in other letter case (a lower-cased program folder) is still recognised
// as inside the folder it names.

std::string ResolveBundlePath(std::string_view name) {
    if (name.empty() || has_drive_letter(name)) return {};
    const SandboxPlaces& p = places();
    const std::string working = working_folder();
    const std::string path = host::resolve_path(full_path(name, working));

    if (is_under(path, working)) {
        if (is_under(path, p.gameDataFolder)) return path;
        return host::resolve_path(join(p.gameDataFolder, rest_after(path, working)));
    }
    if (is_under(path, p.gameFolder)) return host::resolve_path(join(p.gameDataFolder, rest_after(path, p.gameFolder)));
    if (SandboxIsOff() || FilePathRuleMatches(FilePathRuleList::Read, path)) return path;
    return {};
}

std::string ResolveSavePath(std::string_view name) {
    if (name.empty()) return {};
    if (has_drive_letter(name)) {
        g_DebugConsole->Output("Error! not allowing file operation with filename '%.*s'.\n", static_cast<int>(name.size()),
                               name.data());
        return {};
    }
    const SandboxPlaces& p = places();
    const std::string working = working_folder();
    const std::string path = host::resolve_path(full_path(name, working));

    // A path already in the save area is checked first: when the working
    // folder or game folder holds the save area, redirecting such a path
    // again would repeat the folders between them.
    std::optional<std::string> resolved;
    if (!p.saveArea.empty() && is_under(path, p.saveArea))
        resolved = path;
    else if (is_under(path, working))
        resolved = host::resolve_path(join(p.saveArea, rest_after(path, working)));
    else if (is_under(path, p.gameFolder))
        resolved = host::resolve_path(join(p.saveArea, rest_after(path, p.gameFolder)));

    if (resolved) {
        if (FilePathRuleMatches(FilePathRuleList::Write, path))
            g_DebugConsole->Output("Warning! Save location - redirected to: '%s'\n", resolved->c_str());
        return *resolved;
    }
    if (is_under(path, p.parentWorkingFolder)) {
        if (FilePathRuleMatches(FilePathRuleList::Write, path))
            g_DebugConsole->Output("Warning! Save location - redirected to  parent app working dir: '%s'\n",
                                   p.saveArea.c_str());
        return path;
    }
    if (SandboxIsOff() || FilePathRuleMatches(FilePathRuleList::Write, path)) return path;
    g_DebugConsole->Output("Error! not allowing file operation with filename '%s'.\n", path.c_str());
    return {};
}

// The shell's steps this area acts on.
namespace {

const RunStepAction RESET_SAVE_AREAS(RunStep::ResetSaveAreaNames, ResetSandboxPlaces);

}  // namespace
