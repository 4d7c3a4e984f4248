// The application's own JSON decoder: a character state machine that turns
// one JSON object into a map tree, keeping true and false as booleans. It
// is lenient about commas and strict about the outermost value being an
// object and about arrays inside arrays. Nested objects share one cursor,
// the global json_count (-1 while no decode runs).
#include <string>
#include <string_view>
#include <vector>

#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(json_count);

namespace {

// Where the decoder stands: before the object, in a key, after a key, before
// a member's value, in a string value, after a value, in an array, in a
// string element of an array.
enum class State { BEFORE_OBJECT, KEY_OR_END, IN_KEY, COLON, VALUE, IN_VALUE, AFTER_VALUE, IN_ARRAY, IN_ELEMENT };

// The text cut into characters (UTF-8 code points), read by 1-based
// position as the cursor counts them; past the end reads as "".
class Characters {
public:
    explicit Characters(std::string_view text) {
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            m_chars.push_back(text.substr(i, n));
            i += n;
        }
    }
    std::string_view at(double position) const {
        if (position < 1 || position > static_cast<double>(m_chars.size())) return {};
        return m_chars[static_cast<size_t>(position) - 1];
    }
    double count() const { return static_cast<double>(m_chars.size()); }

private:
    std::vector<std::string_view> m_chars;
};

bool is_one_of(std::string_view c, std::string_view set) { return c.size() == 1 && set.find(c[0]) != set.npos; }
bool is_space(std::string_view c) { return is_one_of(c, " \t\r\n"); }
bool is_number_start(std::string_view c) { return is_one_of(c, "0123456789-."); }
bool is_literal_start(std::string_view c) { return is_one_of(c, "tfn"); }

std::string_view escaped(std::string_view c) {
    if (c == "n") return "\n";
    if (c == "r") return "\r";
    if (c == "t") return "\t";
    if (c == "b" || c == "f") return {};
    return c;
}

// Frees what a key held, so a repeated key keeps only its last value.
void clear_key(const Value& map, const Value& key) {
    if (!vsl::ds_map_exists(map, key).to_bool()) return;
    if (vsl::ds_map_is_map(map, key).to_bool())
        vsl::ds_map_destroy(vsl::ds_map_find_value(map, key));
    else if (vsl::ds_map_is_list(map, key).to_bool())
        vsl::ds_list_destroy(vsl::ds_map_find_value(map, key));
    vsl::ds_map_delete(map, key);
}

Value pointer_null() {
    RValue v = MakePtr(nullptr);
    return Value::adopt(&v);
}

class Decoder {
public:
    explicit Decoder(std::string_view text) : m_text(text) {}

    // The map of the object whose opening brace is at the cursor, or -1.
    // The cursor ends on the object's closing brace.
    Value decode_object(double& cursor) {
        Value map = vsl::ds_map_create();
        if (run(map, cursor)) return map;
        vsl::ds_map_destroy(map);
        return Value::real(-1);
    }

private:
    bool run(const Value& map, double& cursor) {
        State state = State::BEFORE_OBJECT;
        Value key = Value::string("");
        std::string buffer;
        for (double pass = 0; pass < m_text.count(); ++pass, ++cursor) {
            const std::string_view c = m_text.at(cursor);
            if (c == "\\") {
                buffer += escaped(m_text.at(++cursor));
                continue;
            }
            if (state == State::IN_KEY || state == State::IN_VALUE || state == State::IN_ELEMENT) {
                if (c.empty()) return false;
                if (c != "\"") {
                    buffer += c;
                    continue;
                }
                if (state == State::IN_KEY) {
                    key = Value::string(buffer);
                    state = State::COLON;
                } else if (state == State::IN_VALUE) {
                    clear_key(map, key);
                    vsl::ds_map_set(map, key, buffer);
                    state = State::AFTER_VALUE;
                } else {
                    vsl::ds_list_add(vsl::ds_map_find_value(map, key), buffer);
                    state = State::IN_ARRAY;
                }
                continue;
            }
            if (is_space(c)) continue;
            const bool inValue = state == State::VALUE;
            const bool inArray = state == State::IN_ARRAY;
            if (c == "{") {
                if (state == State::BEFORE_OBJECT) {
                    state = State::KEY_OR_END;
                } else if (inValue || inArray) {
                    const Value child = decode_object(cursor);
                    if (!is_container(child)) return false;
                    store_object(map, key, child, inArray);
                    if (inValue) state = State::AFTER_VALUE;
                } else {
                    return false;
                }
            } else if (c == "}") {
                return state == State::KEY_OR_END || state == State::AFTER_VALUE;
            } else if (c == "\"") {
                if (state == State::KEY_OR_END)
                    state = State::IN_KEY;
                else if (inValue)
                    state = State::IN_VALUE;
                else if (inArray)
                    state = State::IN_ELEMENT;
                else
                    return false;
                buffer.clear();
            } else if (c == ",") {
                if (state == State::AFTER_VALUE)
                    state = State::KEY_OR_END;
                else if (!inArray)
                    return false;
            } else if (c == ":") {
                if (state != State::COLON) return false;
                state = State::VALUE;
            } else if (c == "[") {
                if (inArray) {
                    app::alert(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "arrayIntoArray"));
                    return false;
                }
                if (!inValue) return false;
                clear_key(map, key);
                vsl::ds_map_add_list(map, key, vsl::ds_list_create());
                state = State::IN_ARRAY;
            } else if (c == "]") {
                if (!inArray) return false;
                state = State::AFTER_VALUE;
            } else if (is_literal_start(c) && (inValue || inArray)) {
                Value literal;
                if (!read_literal(c, cursor, literal)) return false;
                store_scalar(map, key, literal, inArray);
                if (inValue) state = State::AFTER_VALUE;
            } else if (is_number_start(c) && (inValue || inArray)) {
                Value number;
                if (!read_number(c, inArray ? "]" : "}", cursor, number)) return false;
                store_scalar(map, key, number, inArray);
                if (inValue) state = State::AFTER_VALUE;
            } else {
                return false;
            }
        }
        return false;
    }

    static bool is_container(const Value& v) { return !(v.is_real() && v.as_real() == -1); }

    static void store_object(const Value& map, const Value& key, const Value& child, bool inArray) {
        if (inArray) {
            const Value list = vsl::ds_map_find_value(map, key);
            vsl::ds_list_add(list, child);
            vsl::ds_list_mark_as_map(list, vsl::ds_list_size(list).to_real() - 1);
            return;
        }
        clear_key(map, key);
        vsl::ds_map_add_map(map, key, child);
    }

    static void store_scalar(const Value& map, const Value& key, const Value& v, bool inArray) {
        if (inArray) {
            vsl::ds_list_add(vsl::ds_map_find_value(map, key), v);
            return;
        }
        clear_key(map, key);
        vsl::ds_map_set(map, key, v);
    }

    // The rest of true, false or null, letter by letter; the cursor stays on
    // the last letter.
    bool read_literal(std::string_view first, double& cursor, Value& out) const {
        const char* rest = first == "t" ? "rue" : first == "f" ? "alse" : "ull";
        for (const char* letter = rest; *letter != '\0'; ++letter)
            if (m_text.at(++cursor) != std::string_view(letter, 1)) return false;
        out = first == "t" ? Value::boolean(true) : first == "f" ? Value::boolean(false) : pointer_null();
        return true;
    }

    // The token up to a comma, the container's closing character or a space,
    // read as `real` reads a text; the cursor is left before the stop so the
    // main loop reads it again.
    bool read_number(std::string_view first, std::string_view close, double& cursor, Value& out) const {
        std::string token(first);
        for (double left = m_text.count() - cursor; left > 0; --left) {
            const std::string_view c = m_text.at(++cursor);
            if (c == "," || c == close || c == " ") {
                --cursor;
                // A token with no number in front (a lone sign or point)
                // fails the decode rather than raising.
                const std::optional<double> number = app::leading_decimal(token);
                if (!number) return false;
                out = Value::real(*number);
                return true;
            }
            token += c;
        }
        return false;
    }

    Characters m_text;
};

}  // namespace

// The index of a new map tree, or -1. The outermost call takes the cursor
// from idle and always leaves it idle.
VSL_SCRIPT(scr_json_decode) {
    const Value textValue = app::arg_value(argc, args, 0);
    // Undefined and arrays fail as the string built-ins fail on them.
    if (!textValue.is_string()) vsl::string_length(textValue);
    const Value text = textValue.is_string() ? textValue : vsl::string(textValue);
    const Value cursorValue = vsl::global(vsl::vars::json_count);
    const bool outermost = app::script_equals(cursorValue.raw(), -1) || cursorValue.is_undefined();
    double cursor = outermost ? 1 : cursorValue.to_real();
    Decoder decoder(app::text_of(text.raw()));
    Value map = decoder.decode_object(cursor);
    vsl::set_global(vsl::vars::json_count, outermost ? -1.0 : cursor);
    return app::give(result, std::move(map));
}

// Gives back the booleans of a map that json_decode read as 1 and 0, by
// looking at how each top-level member was written in the text.
VSL_SCRIPT(json_validate_bool) {
    const Value map = app::arg_value(argc, args, 0);
    const std::string stripped = app::replace_all(vsl::string(app::arg_value(argc, args, 1)).as_string(), " ", "");
    const int32_t size = static_cast<int32_t>(vsl::ds_map_size(map).to_real());
    Value key = vsl::ds_map_find_first(map);
    for (int32_t i = 0; i < size; ++i, key = vsl::ds_map_find_next(map, key)) {
        const Value value = vsl::ds_map_find_value(map, key);
        const uint32_t kind = value.kind();
        const bool numeric = kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64;
        if (!numeric || !(app::script_equals(value.raw(), 0) || app::script_equals(value.raw(), 1))) continue;
        const std::string keyText(vsl::string(key).as_string());
        const size_t at = stripped.find(keyText + "\":");
        // A key not written that way is left alone.
        if (at == std::string::npos) continue;
        const size_t valueAt = at + keyText.size() + 2;
        if (valueAt < stripped.size() && (stripped[valueAt] == 't' || stripped[valueAt] == 'f'))
            vsl::ds_map_set(map, key, Value::boolean(value.to_bool()));
    }
    return app::give(result, map);
}
