// INI files: the parser with its rules about blanks, comments and quotes,
// lookups and changes, and the writer.
//
// [SECTION] Parser
// [SECTION] Lookups and changes
// [SECTION] Writer
#include "engine/Files/Function/Function_IniFile.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <algorithm>

// [SECTION] Parser
// The parser walks the text with one cursor. Blanks are tab, line ends,
// space and the two comment starters '#' and ';'; bytes of 0x80 and above
// never are.

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == ';'; }

class IniParser {
public:
    explicit IniParser(std::string_view text) : m_text(text) {
        if (m_text.size() > 2 && m_text.substr(0, 3) == BYTE_ORDER_MARK) m_cursor = 3;
    }

    void Parse(std::vector<IniSection>& sections) {
        // Everything before the first header is passed over.
        if (!ReadSection(sections)) return;
        while (m_cursor < m_text.size()) {
            if (ReadEntry(sections.back())) continue;
            if (m_cursor < m_text.size() && m_text[m_cursor] == '[' && !ReadSection(sections)) return;
        }
    }

private:
    // Skips blanks and comments; true when a line end or a comment was
    // passed.
    bool SkipBlanks() {
        bool crossedLine = false;
        while (m_cursor < m_text.size() && is_blank(m_text[m_cursor])) {
            const char c = m_text[m_cursor];
            if (c == '#' || c == ';') {
                while (m_cursor < m_text.size() && m_text[m_cursor] != '\r' && m_text[m_cursor] != '\n') ++m_cursor;
                crossedLine = true;
                if (m_cursor < m_text.size()) ++m_cursor;
                continue;
            }
            if (c == '\r' || c == '\n') crossedLine = true;
            ++m_cursor;
        }
        return crossedLine;
    }

    // "[name]": the name is every byte between the brackets, untrimmed.
    bool ReadSection(std::vector<IniSection>& sections) {
        SkipBlanks();
        const size_t open = m_text.find('[', m_cursor);
        if (open == std::string_view::npos) {
            m_cursor = m_text.size();
            return false;
        }
        const size_t close = m_text.find(']', open + 1);
        if (close == std::string_view::npos) {
            m_cursor = m_text.size();
            return false;
        }
        sections.push_back({std::string(m_text.substr(open + 1, close - open - 1)), {}});
        m_cursor = close + 1;
        return true;
    }

    // "key = value": false when no entry was read.
    bool ReadEntry(IniSection& section) {
        SkipBlanks();
        if (m_cursor >= m_text.size() || m_text[m_cursor] == '[') return false;
        const size_t equals = m_text.find('=', m_cursor);
        if (equals == std::string_view::npos) {
            m_cursor = m_text.size();
            return false;
        }
        std::string_view key = m_text.substr(m_cursor, equals - m_cursor);
        while (!key.empty() && is_blank(key.back())) key.remove_suffix(1);
        m_cursor = equals + 1;
        // A line whose value part is empty or only a comment stores nothing.
        if (SkipBlanks()) return false;

        std::string_view value;
        const char first = m_cursor < m_text.size() ? m_text[m_cursor] : '\0';
        if (first == '"' || first == '\'') {
            const size_t start = m_cursor + 1;
            size_t end = start;
            while (end < m_text.size() && m_text[end] != first && m_text[end] != '\r' && m_text[end] != '\n') ++end;
            value = m_text.substr(start, end - start);
            m_cursor = end;
            if (end < m_text.size() && m_text[end] == first) {
                while (m_cursor < m_text.size() && m_text[m_cursor] != '\r' && m_text[m_cursor] != '\n') ++m_cursor;
            }
        } else {
            size_t end = m_cursor;
            while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n' && m_text[end] != '#' &&
                   m_text[end] != ';')
                ++end;
            value = m_text.substr(m_cursor, end - m_cursor);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            m_cursor = end;
        }
        section.entries.push_back({std::string(key), std::string(value)});
        return true;
    }

    std::string_view m_text;
    size_t m_cursor = 0;
};

}  // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    std::optional<std::string> text = LoadFileFromSaveArea(*m_path);
    if (!text) text = LoadFileFromBundle(*m_path);
    if (text) Parse(*text);
}

std::unique_ptr<IniFile> IniFile::FromText(std::string_view text) {
    std::unique_ptr<IniFile> file(new IniFile());
    file->Parse(text);
    return file;
}

void IniFile::Parse(std::string_view text) { IniParser(text).Parse(m_sections); }

// [SECTION] Lookups and changes
// Storage is oldest first, so "the first in the list" is the last stored.

IniSection* IniFile::find_section(std::string_view section) {
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s)
        if (s->name == section) return &*s;
    return nullptr;
}

const IniSection* IniFile::FindSection(std::string_view section) const {
    return const_cast<IniFile*>(this)->find_section(section);
}

const IniEntry* IniFile::FindKey(std::string_view section, std::string_view key) const {
    const IniSection* s = FindSection(section);
    if (s == nullptr) return nullptr;
    for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e)
        if (e->key == key) return &*e;
    return nullptr;
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    m_dirty = true;
    if (section == "SYSTEM_COMMAND") {
        if (key == "INI_FILE_FLUSH" && value == "NOW") Flush();
        return true;
    }
    IniSection* s = find_section(section);
    if (s == nullptr) {
        m_sections.push_back({std::string(section), {}});
        s = &m_sections.back();
    }
    for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e) {
        if (e->key == key) {
            e->value.assign(value);
            return true;
        }
    }
    s->entries.push_back({std::string(key), std::string(value)});
    return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
    IniSection* s = find_section(section);
    if (s == nullptr) return false;
    for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e) {
        if (e->key == key) {
            s->entries.erase(std::next(e).base());
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(std::string_view section) {
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
        if (s->name == section) {
            m_sections.erase(std::next(s).base());
            m_dirty = true;
            return true;
        }
    }
    return false;
}

// [SECTION] Writer

namespace {

// A line break inside a name or value would start a line of its own.
void append_on_one_line(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
}

// The reader takes a quoted value up to the same quote, so a value holding
// '"' goes in single quotes; one holding both kinds has its double quotes
// turned into single ones, and still cannot end early or spill over.
void append_value(std::string& out, std::string_view value) {
    const bool hasDouble = value.find('"') != std::string_view::npos;
    const bool hasSingle = value.find('\'') != std::string_view::npos;
    const char quote = hasDouble && !hasSingle ? '\'' : '"';
    out += quote;
    const size_t start = out.size();
    append_on_one_line(out, value);
    if (quote == '"' && hasDouble) std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '"', '\'');
    out += quote;
}

}  // namespace

std::string IniText(const std::vector<IniSection>& sections) {
    std::string out;
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
        out += '[';
        append_on_one_line(out, s->name);
        out += "]\r\n";
        for (auto e = s->entries.rbegin(); e != s->entries.rend(); ++e) {
            append_on_one_line(out, e->key);
            out += '=';
            append_value(out, e->value);
            out += "\r\n";
        }
    }
    return out;
}

std::string IniFile::Flush() {
    std::string text = IniText(m_sections);
    if (m_dirty && m_path) {
        // SaveFileToSaveArea makes the folders and reports a failure; the
        // changes then stay pending for the next flush.
        if (SaveFileToSaveArea(*m_path, text))
            m_dirty = false;
        else
            g_DebugConsole->Output("INI file %s was not written; its changes are kept\n", m_path->c_str());
    }
    return text;
}
