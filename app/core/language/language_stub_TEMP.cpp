// TEMPORARY stand-in for the text lookup until the language tables are in:
// the built-in English texts the utilities use, placeholders filled in
// order. Delete when the real lookup arrives.
#include <string>
#include <string_view>

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_string.h"

namespace {

struct Text {
    const char* key;
    const char* english;
};
constexpr Text ENGLISH[] = {
    {"arrayIntoArray", "Array inside arrays aren't currently supported."},
    {"objectNotFound", "Object not found."},
    {"objectIncorrectFormat", "Object incorrectly formatted."},
    {"settingsIniProtected", "The settings.ini file can't be edited"},
    {"jsonWrong", "JSON string is wrong in button {buttonID}, command {commandName} (#{commandPos})"},
    {"bufferNotExists", "Buffer {bufferName} doesn't exist. In button {buttonID}, command {commandName} (#{commandPos})"},
    {"readOutsideBuffer", "Attempting to read outside buffer (offset + size = {offsetSize}, buffer size = {bufferSize})"},
};

}  // namespace

VSL_SCRIPT(src_lan_message) {
    const std::string key(vsl::string(app::arg_value(argc, args, 1)).as_string());
    std::string text = key;
    for (const Text& t : ENGLISH)
        if (key == t.key) text = t.english;
    std::string out;
    int next = 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += text[i];
            continue;
        }
        const RValue& v = app::arg(argc, args, next++);
        const uint32_t kind = KindOf(v);
        if (kind == VALUE_UNDEFINED || kind == VALUE_PTR)
            out += "*";
        else
            out += vsl::string(Value::copy_of(v)).as_string();
        i = close;
    }
    return app::give(result, out);
}
