// Finding, counting and replacing without regard to letter case. Both
// sides are upper-cased character for character, so positions found in the
// copies are positions in the text as given, and every copied piece keeps
// its own case.
#include <string>

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

namespace {

struct Replaced {
    Value text;
    double position;  // -1 when nothing was found
};

Replaced replace_first(const Value& text, const Value& search, const Value& replacement, const Value& start) {
    const double p = vsl::string_pos_ext(vsl::string_upper(search), vsl::string_upper(text), start).to_real();
    if (p == 0) return {text, -1};
    const double textLength = vsl::string_length(text).to_real();
    const double searchLength = vsl::string_length(search).to_real();
    std::string out(vsl::string_copy(text, 1, p - 1).as_string());
    out += vsl::string(replacement).as_string();
    out += vsl::string_copy(text, p + searchLength, textLength - p - searchLength + 1).as_string();
    return {Value::string(out), p};
}

}  // namespace

VSL_SCRIPT(scr_position_insensitive) {
    const Value part = vsl::string_upper(app::arg_value(argc, args, 0));
    const Value text = vsl::string_upper(app::arg_value(argc, args, 1));
    return app::give(result, vsl::string_pos_ext(part, text, app::arg_value(argc, args, 2)));
}

VSL_SCRIPT(scr_count_insensitive) {
    const Value part = vsl::string_upper(app::arg_value(argc, args, 0));
    const Value text = vsl::string_upper(app::arg_value(argc, args, 1));
    return app::give(result, vsl::string_count(part, text));
}

// {newText, position}: the first occurrence after `start` replaced, or the
// text unchanged with position -1.
VSL_SCRIPT(scr_replace_insensitive) {
    const RValue& startArg = app::arg(argc, args, 3);
    const Value start = app::is_undefined(startArg) ? Value::real(0) : Value::copy_of(startArg);
    const Replaced r = replace_first(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1),
                                     app::arg_value(argc, args, 2), start);
    Value answer = app::new_struct();
    answer.set_member("newText", r.text);
    answer.set_member("position", Value::real(r.position));
    return app::give(result, std::move(answer));
}

// Each search starts right behind the inserted text, so a replacement that
// holds the search text is never matched again. A pass that changes nothing
// ends the loop, even when it replaced an occurrence by the same characters.
VSL_SCRIPT(scr_replace_all_insensitive) {
    Value text = app::arg_value(argc, args, 0);
    const Value search = app::arg_value(argc, args, 1);
    const Value replacement = app::arg_value(argc, args, 2);
    if (vsl::string(search).as_string().empty()) return app::give(result, std::move(text));
    const double replacementLength = vsl::string_length(replacement).to_real();
    double start = 0;
    while (true) {
        const Value before = text;
        const Replaced r = replace_first(text, search, replacement, Value::real(start));
        start = r.position + replacementLength - 1;
        text = r.text;
        if (app::script_equals(text.raw(), before.raw())) break;
    }
    return app::give(result, std::move(text));
}
