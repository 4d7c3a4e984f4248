#pragma once
// An INI file held in memory: sections of key/value entries, parsed from a
// file in the sandbox (save area first, then the bundle) or from a text,
// and written back whole.
//
// Names are compared byte by byte. A lookup finds the section of that name
// that came last in the text (or was made last) and, inside it, the entry
// of that key that came last; the output lists sections and entries in
// that same newest-first order, so each load-change-save cycle reverses
// the order of the file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;  // oldest first
};

class IniFile {
public:
    // Parses the file of that name; a missing file is an empty INI file,
    // made on disk by the first flush after a write.
    explicit IniFile(std::string path);
    // A copy of text, never written to disk.
    static std::unique_ptr<IniFile> FromText(std::string_view text);

    const IniEntry* FindKey(std::string_view section, std::string_view key) const;
    const IniSection* FindSection(std::string_view section) const;
    // Oldest first (text order, then creation order).
    const std::vector<IniSection>& Sections() const { return m_sections; }

    // Stores the value. Under the section "SYSTEM_COMMAND" only the key
    // "INI_FILE_FLUSH" with the value "NOW" does anything: an immediate
    // flush; nothing is stored there.
    bool Write(std::string_view section, std::string_view key, std::string_view value);
    // True when something was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    // The whole text; written (atomically) when changed and there is a
    // path. A failed write is reported and stays pending.
    std::string Flush();

    bool IsDirty() const { return m_dirty; }
    const std::optional<std::string>& Path() const { return m_path; }

private:
    IniFile() = default;
    void Parse(std::string_view text);
    IniSection* find_section(std::string_view section);

    std::optional<std::string> m_path;
    std::vector<IniSection> m_sections;  // oldest first
    bool m_dirty = false;
};

// The text a flush writes for the sections, newest first. A value is put in
// double quotes, or in single quotes when it holds a double quote and no
// single one; line breaks in names and values become spaces, so no value
// can ever start a line of its own.
std::string IniText(const std::vector<IniSection>& sections);
