// Text lookup: the loaded language first, then the built-in English, key by
// key; placeholders are filled by position, never by name.
#include "app/core/language/language.h"

#include "app/core/language/text_placeholders.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Object.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace {

// The stored value of (section, key) in table, or null. A member holding
// undefined counts as absent. No copy: windows ask for labels every frame.
// A key that is also a built-in variable's name ("visible", "speed") is kept
// under that variable's id, which only the struct built-ins resolve; such a
// text is copied into `holder`.
const RValue* find_text(const Value& table, const char* section, const char* key, Value& holder) {
    if (!table.is_object() || table.raw().obj == nullptr) return nullptr;
    const RValue* sectionValue = GetMemberByName(table.raw().obj, section);
    if (sectionValue == nullptr || KindOf(*sectionValue) != VALUE_OBJECT || sectionValue->obj == nullptr)
        return nullptr;
    const RValue* text = GetMemberByName(sectionValue->obj, key);
    if (text == nullptr) {
        holder = vsl::variable_struct_get(Value::copy_of(*sectionValue), key);
        text = &holder.raw();
    }
    if (KindOf(*text) == VALUE_UNDEFINED) return nullptr;
    return text;
}

const char* text_of(const RValue* v) { return KindOf(*v) == VALUE_STRING ? StringValueText(*v) : nullptr; }

}  // namespace

namespace language {

std::string placeholder_value_text(const RValue* value) {
    if (value == nullptr) return "*";
    const Value v = Value::copy_of(*value);
    if (!vsl::run_script(vsl_Script_exists, v).to_real()) return "*";
    if (v.is_string()) return std::string(v.as_string());
    return std::string(vsl::string(v).as_string());
}

std::string fill_placeholders(std::string_view text, std::span<RValue* const> values) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;      // where the walk goes on
    size_t brace = 0;    // index of the next opening brace in the whole text
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string_view::npos) break;
        if (open > 0 && text[open - 1] == '\\') {  // escaped: literal, its value used up
            out.append(text.substr(pos, open - 1 - pos));
            out.push_back('{');
            pos = open + 1;
            ++brace;
            continue;
        }
        const size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        out += placeholder_value_text(brace < values.size() ? values[brace] : nullptr);
        // Braces inside the placeholder still take their indexes.
        for (size_t i = open; i < close; ++i)
            if (text[i] == '{') ++brace;
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace language

VSL_SCRIPT(src_lan_message) {
    if (argc < 2) {
        if (argc == 1) AssignValue(&result, args[0]);
        return result;
    }
    const char* section = text_of(args[0]);
    const char* key = text_of(args[1]);
    const RValue* stored = nullptr;
    Value holder;
    if (section != nullptr && key != nullptr) {
        stored = find_text(vsl::global(vsl::vars::qf_lan), section, key, holder);
        if (stored == nullptr) stored = find_text(vsl::global(vsl::vars::qf_lan_default), section, key, holder);
    }
    if (stored == nullptr) {
        AssignValue(&result, args[1]);
        return result;
    }
    const char* text = text_of(stored);
    if (text == nullptr || std::string_view(text).find('{') == std::string_view::npos) {
        AssignValue(&result, stored);  // shared, not copied
        return result;
    }
    const std::string filled = language::fill_placeholders(text, std::span<RValue* const>(args + 2, argc - 2));
    FreeValue(&result);
    SetStringValueN(&result, filled.data(), filled.size());
    return result;
}
