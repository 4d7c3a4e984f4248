// TEMPORARY: least forms of three utility scripts until the utilities area
// provides them. Delete this file when the real ones arrive.
#include "app/core/utils/utils.h"

#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_misc.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool spells_number(const std::string& text, double& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c))) return false;
    const size_t dot = text.size() <= 7 ? 0 : text.size() - 7;  // character at length minus 6, 1-based
    if (text[dot] != '.') return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0';
}

}  // namespace

VSL_SCRIPT(ini_to_struct) {
    FreeValue(&result);
    if (argc < 1 || KindOf(*args[0]) != VALUE_STRING) return result;
    std::ifstream in(StringValueText(*args[0]), std::ios::binary);
    if (!in) return result;
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

    Value table;
    SetStructValue(table.out());
    Value section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line.empty() || line[0] == '\r' || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            const size_t open = line.find('['), close = line.rfind(']');
            if (open == std::string::npos || close == std::string::npos || close < open) return result;
            SetStructValue(section.out());
            vsl::variable_struct_set(table, std::string_view(line).substr(open + 1, close - open - 1), section);
            continue;
        }
        const size_t q1 = line.find('"', eq), q2 = line.rfind('"');
        if (q1 == std::string::npos || q2 == q1) return result;
        if (!section.is_object()) continue;  // a key before any section has nowhere to go
        std::string value = line.substr(q1 + 1, q2 - q1 - 1);
        replace_all(value, "\\r", "\r");
        replace_all(value, "\\n", "\n");
        replace_all(value, "%22", "\"");
        replace_all(value, "%0A", "\n");
        replace_all(value, "%25", "%");
        double number = 0;
        const std::string key = trim(line.substr(0, eq));
        if (spells_number(value, number)) vsl::variable_struct_set(section, std::string_view(key), number);
        else vsl::variable_struct_set(section, std::string_view(key), std::string_view(value));
    }
    AssignValue(&result, &table.raw());
    return result;
}

VSL_SCRIPT(exists) {
    const uint32_t kind = argc > 0 ? KindOf(*args[0]) : VALUE_UNDEFINED;
    FreeValue(&result);
    result = MakeBool(kind != VALUE_UNDEFINED && kind != VALUE_PTR);
    return result;
}

VSL_SCRIPT(log) { return result; }
