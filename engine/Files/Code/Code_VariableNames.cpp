#include "engine/Files/Code/Code_VariableNames.h"

#include <string>
#include <unordered_map>
#include <deque>

namespace {

struct NameTable {
    std::deque<std::string> names;  // stable addresses for GetVariableName
    std::unordered_map<std::string, int32_t> ids;
};

NameTable& table() {
    static NameTable t;
    return t;
}

}  // namespace

int32_t GetOrAddVariableId(const char* name) {
    NameTable& t = table();
    auto [it, added] = t.ids.try_emplace(name, FIRST_PROGRAM_VARIABLE_ID + static_cast<int32_t>(t.names.size()));
    if (added) t.names.emplace_back(name);
    return it->second;
}

int32_t FindVariableId(const char* name) {
    const NameTable& t = table();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? -1 : it->second;
}

const char* GetVariableName(int32_t id) {
    const NameTable& t = table();
    const int64_t n = static_cast<int64_t>(id) - FIRST_PROGRAM_VARIABLE_ID;
    if (n < 0 || n >= static_cast<int64_t>(t.names.size())) return nullptr;
    return t.names[static_cast<size_t>(n)].c_str();
}
