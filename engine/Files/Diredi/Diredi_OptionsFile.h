#pragma once
// "options.ini" beside the game data file: a small INI reader (until the
// engine's INI files exist), the keys the loader applies, and the
// pre-graphics library hook.

#include "host/result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OptionsFile {
public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // in file order
    };

    // "[name]" starts a section, "key=value" is an entry; blanks around both
    // are trimmed and one pair of double quotes around a value is dropped.
    // Lines starting with '#' or ';' are comments; lines before the first
    // section and lines without '=' are ignored.
    static OptionsFile Parse(std::string_view text);

    // The value of the last entry with the key in the last section of that
    // name (later text wins); null when there is none. Names are exact.
    const std::string* Find(std::string_view section, std::string_view key) const;
    const std::vector<Section>& Sections() const { return m_sections; }

private:
    std::vector<Section> m_sections;
};

// The options file of a game data file: "options.ini" in its folder.
std::string OptionsFilePath(const std::string& gameDataPath);

// Applies the keys, the pre-graphics libraries first: for every section
// that names one, the library is loaded from `programFolder` and its
// "PreGraphicsInitialisation" is called with the section's
// "PreGraphicsInitArg". Then "Windows": "VertexBufferMethod",
// "AlternateSyncMethod", "SleepMargin" (each unless the command line set
// it), and "DEFAULT": "Debug" and "Trace".
void ApplyOptionsFile(const OptionsFile& file, const std::string& programFolder);

// The absolute path of a library the options file names: only a plain file
// name, and only inside the program folder, so an options file (which may
// come from the user's save area) can never make the program run code from
// anywhere else.
host::Result<std::string> PreGraphicsLibraryPath(std::string_view programFolder, std::string_view name);
