// Splitting, occurrence search, lines, word wrapping, capitalising into a
// variable and trimming. Positions count characters from 1, as the engine's
// string built-ins do, so the work goes through those built-ins.
#include <cstring>
#include <string>
#include <string_view>

#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Function/Function_StringText.h"
#include "engine/Files/Function/Function_StringUtf8.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_graphics.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

namespace {

double number_of(const Value& v) { return v.to_real(); }

// A number as a built-in reads an int32 argument.
int32_t as_int32(double d) { return static_cast<int32_t>(TruncateToInt64(d)); }

// The script order test `a < b`: false when either side is no number.
bool less_than(const RValue& a, double b) {
    const uint32_t kind = KindOf(a);
    if (kind != VALUE_REAL && kind != VALUE_BOOL && kind != VALUE_INT32 && kind != VALUE_INT64) return false;
    return ValueToReal(a) - b < -0.00001;
}

// Undefined and arrays fail here as the string built-ins fail on them.
Value text_argument(int argc, RValue** args, int i) {
    const Value v = app::arg_value(argc, args, i);
    if (v.is_string()) return v;
    vsl::string_length(v);
    return vsl::string(v);
}

}  // namespace

// The pieces between delimiters; with the skip flag (any value but false
// and 0, a missing flag included) empty pieces are dropped. When every
// piece is dropped the result is the unset value, not an array.
//
// Each step does what string_pos, string_copy and string_delete would do
// to the rest of the text, with the same text rules, but the rest is a view
// that moves forward instead of a new copy, so a long text costs linear
// time. string_delete writes its result's characters again by the encoding
// rule and a text ends at its first zero byte; after the first such
// rewrite the rest is already in that form, so later deletes only move on.
VSL_SCRIPT(string_split) {
    const Value delimiter = app::arg_value(argc, args, 0);
    const Value text = text_argument(argc, args, 1);
    const bool keepEmpty = app::script_equals(app::arg(argc, args, 2), 0);
    const double length = number_of(vsl::string_length(delimiter));
    const double count = number_of(vsl::string_count(delimiter, text));
    const char* sought = ArgString(&delimiter.raw(), 0);
    const std::string sub(sought != nullptr ? sought : "");
    const std::string joined = std::string(text.as_string()) + std::string(vsl::string(delimiter).as_string());
    std::string_view rest(joined.c_str());  // the built-ins read up to the first zero byte
    std::string rewritten;
    bool isRewritten = false;
    Value pieces = Value::unset();
    for (double i = 0; i <= count; ++i) {
        const double end = static_cast<double>(string_text::pos(sub, rest)) + length - 1;
        const std::string piece = string_text::copy(rest, 1, as_int32(end - length));
        if (!piece.empty() || keepEmpty) {
            if (pieces.is_unset()) pieces = vsl::array_create(0);
            vsl::array_push(pieces, Value::string(piece));
        }
        const int32_t erased = as_int32(end);
        if (erased < 1 || rest.empty()) continue;  // string_delete leaves such a text as it is
        if (isRewritten) {
            rest.remove_prefix(utf8_offset_of(rest, erased));
            continue;
        }
        rewritten = string_text::erase(rest, 1, erased);
        rewritten.resize(std::strlen(rewritten.c_str()));
        rest = rewritten;
        isRewritten = true;
    }
    return app::give(result, std::move(pieces));
}

// Position of the n-th occurrence, overlaps counted; 0 when there is none.
VSL_SCRIPT(string_pos_count) {
    const Value text = app::arg_value(argc, args, 0);
    const Value part = app::arg_value(argc, args, 1);
    const RValue& wanted = app::arg(argc, args, 2);
    const double n = app::is_undefined(wanted) ? 0 : ValueToReal(wanted);
    if (n <= 0 || n > number_of(vsl::string_count(part, text))) return app::give(result, 0.0);
    double position = 0;
    for (int64_t i = 0; i < TruncateToInt64(n); ++i) position = number_of(vsl::string_pos_ext(part, text, position));
    return app::give(result, position);
}

// Every position in ascending order; [0] when there is none.
VSL_SCRIPT(string_all_pos) {
    const Value text = app::arg_value(argc, args, 0);
    const Value part = app::arg_value(argc, args, 1);
    Value positions = vsl::array_create(1);
    vsl::array_set(positions, 0, 0);
    double position = 0;
    for (int32_t index = 0;; ++index) {
        position = number_of(vsl::string_pos_ext(part, text, position));
        if (position == 0) break;
        vsl::array_set(positions, index, position);
    }
    return app::give(result, std::move(positions));
}

// `count` lines from line `line` (0 the first), joined by their "\n".
VSL_SCRIPT(string_get_line) {
    const Value text = app::arg_value(argc, args, 0);
    const RValue& line = app::arg(argc, args, 1);
    const RValue& count = app::arg(argc, args, 2);
    const double first = number_of(vsl::string_pos_ext("\n", text, 0));
    if (first == 0)
        return app::give(result, !less_than(line, 0) && !app::script_equals(line, 0) ? Value::string("") : text);
    double end = 0;
    if (ValueToBool(line)) {
        end = first;
        for (double counter = 1; less_than(MakeReal(counter), ValueToReal(line)); ++counter) {
            const double next = number_of(vsl::string_pos_ext("\n", text, end));
            if (next == 0) return app::give(result, Value::string(""));
            end = next;
        }
    }
    const double start = end + 1;
    for (double counter = 0; less_than(MakeReal(counter), app::is_undefined(count) ? 0 : ValueToReal(count));
         ++counter) {
        const double next = number_of(vsl::string_pos_ext("\n", text, end));
        if (next == 0) {
            end = number_of(vsl::string_length(text)) + 1;
            break;
        }
        end = next;
    }
    return app::give(result, vsl::string_copy(text, start, end - start));
}

// Inserts the break text where a line would grow wider than `width` pixels
// in the current font: at the last space, or inside a word when asked to.
VSL_SCRIPT(string_word_wrap) {
    Value rest = app::arg_value(argc, args, 0);
    const double width = ValueToReal(app::arg(argc, args, 1));
    const RValue& breakArg = app::arg(argc, args, 2);
    const std::string breakText(KindOf(breakArg) == VALUE_REAL ? std::string_view("#")
                                                               : vsl::string(Value::copy_of(breakArg)).as_string());
    const bool splitWords = ValueToBool(app::arg(argc, args, 3));
    std::string out;
    double position = 1;
    double lastSpace = -1;
    while (number_of(vsl::string_length(rest)) >= position) {
        if (number_of(vsl::string_width(vsl::string_copy(rest, 1, position))) > width) {
            const double length = number_of(vsl::string_length(rest));
            if (lastSpace != -1) {
                out += vsl::string_copy(rest, 1, lastSpace).as_string();
                out += breakText;
                rest = vsl::string_copy(rest, lastSpace + 1, length - lastSpace);
                position = 1;
                lastSpace = -1;
            } else if (splitWords) {
                out += vsl::string_copy(rest, 1, position - 1).as_string();
                out += breakText;
                rest = vsl::string_copy(rest, position, length - position + 1);
                position = 1;
                lastSpace = -1;
            }
        }
        ++position;
        if (vsl::string_char_at(rest, position).as_string() == " ") lastSpace = position;
    }
    out += vsl::string(rest).as_string();
    return app::give(result, out);
}

// The value's text with its first character upper-cased, stored in the
// named variable; an empty text stores undefined.
VSL_SCRIPT(string_capitalize) {
    const Value name = app::arg_value(argc, args, 0);
    const Value text = vsl::string(app::arg_value(argc, args, 1));
    if (app::text_of(text.raw()).empty()) {
        app::set_variable(name, Value());
        return app::give(result, Value{});
    }
    const Value first = vsl::string_upper(vsl::string_char_at(text, 1));
    app::set_variable(name, vsl::string_insert(first, vsl::string_delete(text, 1, 1), 1));
    return app::give(result, Value{});
}

// Only the space goes; tabs and line breaks stay.
VSL_SCRIPT(trim) {
    const Value text = text_argument(argc, args, 0);
    return app::give(result, app::trim_spaces(app::text_of(text.raw())));
}
