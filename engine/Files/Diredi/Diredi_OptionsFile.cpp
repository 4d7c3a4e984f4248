#include "engine/Files/Diredi/Diredi_OptionsFile.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"
#include "host/file.h"

#include <algorithm>
#include <cstdlib>

#include <dlfcn.h>

namespace {

constexpr std::string_view BLANKS = " \t\r";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

std::string_view unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// "The value read as an integer": leading blanks, an optional sign and the
// digits that follow; 0 when there are none.
int32_t integer_value(const std::string& value) {
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

using PreGraphicsHook = void (*)(const char* argument);

// `names` lists libraries separated by '|' (empty names are skipped); the
// first that is in the program folder is the one loaded.
void run_pre_graphics_library(const std::string& programFolder, const std::string& names, const std::string& argument) {
    host::Result<std::string> path = host::Error("none listed");
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find('|', start), names.size());
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        path = PreGraphicsLibraryPath(programFolder, name);
        if (!path.is_error()) break;
        const std::string why(path.error().message());
        g_DebugConsole->Output("PreGraphicsInitFile %s refused: %s\n", name.c_str(), why.c_str());
    }
    if (path.is_error()) {
        g_MainConsole->Output("Failed to initialized extension, tried files: %s.\n", names.c_str());
        return;
    }
    // The library stays loaded: what it set up before the graphics start
    // may be used for the rest of the run.
    void* library = dlopen(path.value().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        g_DebugConsole->Output("PreGraphicsInitFile %s could not be loaded: %s\n", path.value().c_str(), dlerror());
        return;
    }
    auto hook = reinterpret_cast<PreGraphicsHook>(dlsym(library, "PreGraphicsInitialisation"));
    if (hook == nullptr) {
        g_DebugConsole->Output("PreGraphicsInitFile %s has no PreGraphicsInitialisation\n", path.value().c_str());
        return;
    }
    hook(argument.c_str());
}

}  // namespace

OptionsFile OptionsFile::Parse(std::string_view text) {
    OptionsFile file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) break;  // an unclosed header ends the file
            file.m_sections.push_back({std::string(trim(line.substr(1, close - 1))), {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (file.m_sections.empty() || equals == std::string_view::npos) continue;
        file.m_sections.back().entries.emplace_back(std::string(trim(line.substr(0, equals))),
                                                    std::string(unquote(trim(line.substr(equals + 1)))));
    }
    return file;
}

const std::string* OptionsFile::Find(std::string_view section, std::string_view key) const {
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
        if (s->name != section) continue;
        for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e)
            if (e->first == key) return &e->second;
        return nullptr;
    }
    return nullptr;
}

std::string OptionsFilePath(const std::string& gameDataPath) {
    const size_t slash = gameDataPath.find_last_of("/\\");
    return (slash == std::string::npos ? std::string(".") : gameDataPath.substr(0, slash)) + "/options.ini";
}

host::Result<std::string> PreGraphicsLibraryPath(std::string_view programFolder, std::string_view name) {
    if (programFolder.empty() || programFolder.front() != '/') return host::Error("the program folder is not known");
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
        return host::Error("only a file name in the program folder may be given");
    std::string path(programFolder);
    if (path.back() != '/') path.push_back('/');
    path.append(name);
    if (!host::file_exists(path)) return host::Error("there is no such file in the program folder");
    return path;
}

void ApplyOptionsFile(const OptionsFile& file, const std::string& programFolder) {
    for (const OptionsFile::Section& section : file.Sections()) {
        const std::string* library = file.Find(section.name, "PreGraphicsInitFile");
        if (library == nullptr) continue;
        const std::string* argument = file.Find(section.name, "PreGraphicsInitArg");
        run_pre_graphics_library(programFolder, *library, argument != nullptr ? *argument : std::string());
    }

    CommandLineSettings& settings = GetCommandLineSettings();
    if (const std::string* v = file.Find("Windows", "VertexBufferMethod");
        v != nullptr && !settings.vertexBufferMethodGiven) {
        const int32_t method = integer_value(*v);
        if (method >= 0 && method <= 2) settings.vertexBufferMethod = method;
    }
    if (const std::string* v = file.Find("Windows", "AlternateSyncMethod"); v != nullptr && !settings.manualVsync)
        settings.manualVsync = integer_value(*v) != 0;
    if (const std::string* v = file.Find("Windows", "SleepMargin"); v != nullptr && !settings.sleepMarginGiven)
        SleepMargin = static_cast<uint32_t>(std::max(0, integer_value(*v)));

    // The display-orientation keys go to a hook that does nothing here.
    if (const std::string* v = file.Find("DEFAULT", "Debug"); v != nullptr) {
        settings.debugMode = integer_value(*v) != 0;
        if (settings.debugMode) {
            settings.debugFlags = DEBUG_FLAG_OVERLAY;
            GetRunServices().InstallPhysicsAssertReporter();
        }
    }
    if (const std::string* v = file.Find("DEFAULT", "Trace"); v != nullptr) settings.trace = integer_value(*v) != 0;
}
