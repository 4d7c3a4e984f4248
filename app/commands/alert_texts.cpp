#include "app/commands/alert_texts.h"

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace buttons {

Value text_or(const char* section, const char* key, const char* english, std::initializer_list<Value> values) {
    const Value args[] = {Value::string(section), Value::string(key)};
    RValue raw[2 + 4];
    RValue* pointers[2 + 4];
    int argc = 0;
    for (const Value& v : args) raw[argc] = v.raw(), pointers[argc] = &raw[argc], ++argc;
    for (const Value& v : values) {
        if (argc == 6) break;
        raw[argc] = v.raw(), pointers[argc] = &raw[argc], ++argc;
    }
    Value found;
    vsl_Script_src_lan_message(vsl::CurrentSelf(), vsl::CurrentOther(), *found.out(), argc, pointers);
    if (app::string_of(found) != key) return found;
    std::string filled = english;
    size_t from = 0;
    for (const Value& v : values) {
        const size_t open = filled.find('{', from), close = filled.find('}', open);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string text = app::string_of(v);
        filled.replace(open, close - open + 1, text);
        from = open + text.size();
    }
    return Value::string(filled);
}

}  // namespace buttons
