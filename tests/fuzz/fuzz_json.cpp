// Fuzz target: the JSON reader over any bytes. Whatever it accepts must print
// and read back to the same text, and any text written as a JSON string must
// read back byte for byte.

#include "engine/Files/Function/Function_JsonText.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: a read past the end meets the sanitizer.
    const std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
    if (size > 0) std::memcpy(bytes.get(), data, size);
    const std::string_view in(bytes.get(), size);

    json_text::Document doc;
    if (json_text::read(in, doc)) {
        std::string once;
        json_text::write_document(doc, once);
        json_text::Document again;
        if (!json_text::read(once, again)) __builtin_trap();
        std::string twice;
        json_text::write_document(again, twice);
        if (once != twice) __builtin_trap();
    }

    std::string body;
    json_text::read_string_body(in, body);

    std::string quoted;
    json_text::write_string(quoted, in);
    json_text::Document text;
    if (!json_text::read(quoted, text) || text.at(0).type != json_text::NodeType::String ||
        text.text(text.at(0)) != in)
        __builtin_trap();

    // The printers' own growing text writes the same bytes.
    json_text::Output out;
    json_text::write_string(out, in);
    std::string viaOutput;
    out.append_to(viaOutput);
    if (viaOutput != quoted) __builtin_trap();
    return 0;
}
