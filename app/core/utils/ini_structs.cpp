// INI files read into structs of sections and written back from them. The
// reader parses the text itself (the language files depend on its exact
// rules); the writer goes through the engine's INI writer, so the file form
// is the engine's own.
#include <string>
#include <string_view>
#include <vector>

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

namespace {

constexpr const char* WRITE_FAILED = "The file could not be written.";

bool has_ascii_letter(std::string_view text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// A value stored by the engine's real writer (six decimals) reads back as a
// number: no letters, and a point six characters before the end.
Value ini_value(std::string_view quoted) {
    std::string text = app::replace_all(quoted, "\\r", "\r");
    text = app::replace_all(text, "\\n", "\n");
    text = app::replace_all(text, "%22", "\"");
    text = app::replace_all(text, "%0A", "\n");
    text = app::replace_all(text, "%25", "%");
    if (!text.empty() && !has_ascii_letter(text)) {
        // Positions count characters, not bytes: the byte offset of each
        // UTF-8 lead byte.
        std::vector<size_t> starts;
        for (size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
        const size_t length = starts.size();
        const size_t pointAt = length > 7 ? length - 7 : 0;  // position length - 6, counted from 1
        if (!starts.empty() && text[starts[pointAt]] == '.') {
            if (const std::optional<double> number = app::leading_decimal(text)) return Value::real(*number);
        }
    }
    return Value::string(text);
}

struct IniReader {
    std::string_view text;
    Value result = app::new_struct();
    Value section;  // undefined until the first header

    // False when the line is malformed.
    bool read_line(std::string_view line) {
        if (line.front() == '#') return true;
        if (const size_t equals = line.find('='); equals != std::string_view::npos) {
            const size_t open = line.find('"', equals + 1);
            if (open == std::string_view::npos) return false;
            const size_t close = line.rfind('"');
            // A key before any section header has nowhere to go: skipped.
            if (section.is_undefined()) return true;
            const std::string key(app::trim_spaces(line.substr(0, equals)));
            section.set_member(key, ini_value(line.substr(open + 1, close > open ? close - open - 1 : 0)));
            return true;
        }
        const size_t open = line.find('[');
        const size_t close = line.rfind(']');
        if (open == std::string_view::npos || close == std::string_view::npos) return false;
        const std::string name(close > open ? line.substr(open + 1, close - open - 1) : std::string_view{});
        section = app::new_struct();
        result.set_member(name, section);
        return true;
    }

    // Lines end with CR LF. The search for the next CR starts one character
    // after the line's start, so a blank line is stepped over together with
    // the line end found after it.
    bool read() {
        size_t start = 0;  // 0-based index of the line's first character
        size_t cr = 1;     // 1-based position of the line's CR, 0 when none is left
        while (cr != 0) {
            const size_t found = start + 1 <= text.size() ? text.find('\r', start + 1) : std::string_view::npos;
            cr = found == std::string_view::npos ? 0 : found + 1;
            if (start >= text.size()) return true;
            const std::string_view line = text.substr(start, cr != 0 ? cr - 1 - start : std::string_view::npos);
            if (line.front() == '\r') {
                start += 2;
                continue;
            }
            if (!read_line(line)) return false;
            start = cr + 1;
        }
        return true;
    }
};

Value error_result(const Value& text) {
    Value error = app::new_struct();
    error.set_member("e", text);
    return error;
}
Value error_result(const char* key) {
    return error_result(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", key));
}

// Texts and numbers have an INI form; undefined, arrays, structs and
// pointers (JSON nulls) have none and refuse the whole write.
bool is_writable(const Value& v) {
    switch (v.kind()) {
        case VALUE_STRING:
        case VALUE_REAL:
        case VALUE_BOOL:
        case VALUE_INT32:
        case VALUE_INT64: return true;
        default: return false;
    }
}

std::string escape_text(std::string_view text) {
    std::string out = app::replace_all(text, "\r", "\\r");
    out = app::replace_all(out, "\n", "\\n");
    return app::replace_all(out, "\"", "%22");
}

// The member names of a struct, in its own order.
Value names_of(const Value& s) { return vsl::variable_struct_get_names(s); }

}  // namespace

// An IniStruct; an empty struct for an empty file; undefined when the file
// cannot be loaded or a line is malformed.
VSL_SCRIPT(ini_to_struct) {
    const Value buffer = vsl::buffer_load(app::arg_value(argc, args, 0));
    if (buffer.to_real() == -1) return app::give(result, Value{});
    if (vsl::buffer_get_size(buffer).to_real() == 0) {
        vsl::buffer_delete(buffer);
        return app::give(result, app::new_struct());
    }
    const Value text = vsl::buffer_read(buffer, BUFFER_TEXT);
    vsl::buffer_delete(buffer);
    IniReader reader{app::text_of(text.raw()), app::new_struct(), Value{}};
    if (!reader.read()) return app::give(result, Value{});
    return app::give(result, std::move(reader.result));
}

// Undefined when written; a struct with a display text `e` when the data is
// refused or the file could not be written. The new file replaces the old
// one in one step and keeps its permissions.
VSL_SCRIPT(struct_to_ini) {
    const Value data = app::arg_value(argc, args, 0);
    const Value path = app::arg_value(argc, args, 1);
    if (!app::is_struct(data.raw())) return app::give(result, error_result("objectNotFound"));
    const Value sections = names_of(data);
    const RefDynamicArrayOfRValue* sectionNames = sections.raw().arr;
    for (int32_t i = 0; i < sectionNames->length; ++i) {
        const Value section = data.member(StringValueText(sectionNames->elements[i]));
        if (!app::is_struct(section.raw())) return app::give(result, error_result("objectIncorrectFormat"));
        const Value keys = names_of(section);
        for (int32_t k = 0; k < keys.raw().arr->length; ++k) {
            const Value value = section.member(StringValueText(keys.raw().arr->elements[k]));
            if (!is_writable(value)) return app::give(result, error_result("objectIncorrectFormat"));
        }
    }

    const std::string target(app::text_of(path.raw()));
    // Made in memory and written whole: the new file is on disk before it
    // takes the old one's place, so a kill never leaves the name missing.
    vsl::ini_open_from_string("");
    bool wroteKey = false;
    for (int32_t i = 0; i < sectionNames->length; ++i) {
        const Value sectionName = Value::copy_of(sectionNames->elements[i]);
        const Value section = data.member(StringValueText(sectionName.raw()));
        const Value keys = names_of(section);
        for (int32_t k = 0; k < keys.raw().arr->length; ++k) {
            const Value key = Value::copy_of(keys.raw().arr->elements[k]);
            const Value value = section.member(StringValueText(key.raw()));
            if (value.is_string())
                vsl::ini_write_string(sectionName, key, escape_text(app::text_of(value.raw())));
            else
                vsl::ini_write_real(sectionName, key, value.to_real());
            wroteKey = true;
        }
    }
    const Value text = vsl::ini_close();
    if (!wroteKey) {
        // Nothing to write: the file goes, as an empty INI has no file.
        vsl::file_delete(target);
        return app::give(result, Value{});
    }
    if (!text.is_string() || !vsl::save_file(target, text.as_string()))
        return app::give(result, error_result(Value::string(WRITE_FAILED)));
    return app::give(result, Value{});
}
