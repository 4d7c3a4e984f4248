// TEMPORARY least form of the text lookup, with the English texts the
// hashing code needs, until the localisation area lands; delete when merging
// it.

#include "app/core/language/language.h"

#include "app/core/hashing/script_args.h"
#include "engine/vsl/vsl_string.h"

#include <string>

VSL_SCRIPT(src_lan_message) {
    const std::string key = script_args::text_of(script_args::arg(argc, args, 1));
    std::string text = key == "bufferNotExists"
                           ? "Buffer {bufferName} doesn't exist. In button {buttonID}, command {commandName} (#{commandPos})"
                       : key == "readOutsideBuffer"
                           ? "Attempting to read outside buffer (offset + size = {offsetSize}, buffer size = {bufferSize})"
                           : key;
    int next = 2;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
        const size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        const std::string value =
            next < argc ? std::string(vsl::string(script_args::arg(argc, args, next)).as_string()) : "*";
        ++next;
        text.replace(open, close - open + 1, value);
        open += value.size();
    }
    return script_args::give(result, Value::string(text));
}
