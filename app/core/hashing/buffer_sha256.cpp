// The digest of a range of an engine buffer, and of a text's bytes. The
// range is read out through the buffer built-ins and hashed natively; the
// in-place form hands the buffer over and it is deleted before the return.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "app/core/language/language.h"
#include "base/sha256.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

static Value arg(int argc, RValue** args, int i) { return app::arg_value(argc, args, i); }
using app::give;
using app::is_missing;

namespace {


[[noreturn]] void raise_localised(const Value& message) {
    RaiseScriptError(std::string(app::text_of(message.raw())).c_str(), true, false);
    std::abort();  // not reached: the raise above throws the script exception
}

std::vector<uint8_t> read_range(const Value& buffer, int64_t offset, int64_t size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int64_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const auto word = static_cast<uint32_t>(
            vsl::buffer_peek(buffer, static_cast<double>(offset + i), BUFFER_U32).to_int64());
        for (int n = 0; n < 4; ++n) bytes[static_cast<size_t>(i + n)] = static_cast<uint8_t>(word >> (8 * n));
    }
    for (; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(
            vsl::buffer_peek(buffer, static_cast<double>(offset + i), BUFFER_U8).to_int64());
    return bytes;
}

Value digest_result(const base::Sha256Words& words, bool hex) {
    if (hex) return Value::string(base::sha256_hex(words));
    Value array = vsl::array_create(8, 0);
    for (size_t i = 0; i < words.size(); ++i)
        vsl::array_set(array, static_cast<double>(i), Value::int64(static_cast<int64_t>(words[i])));
    return array;
}

}  // namespace

VSL_SCRIPT(buffer_sha256) {
    const Value buffer = arg(argc, args, 0);
    const int64_t offset = is_missing(argc, args, 1) ? 0 : arg(argc, args, 1).to_int64();
    // The size query comes before the existence check, so a missing buffer
    // without a size stops at the engine's own index error.
    const int64_t size = is_missing(argc, args, 2)
                             ? vsl::buffer_get_size(buffer).to_int64() - offset
                             : arg(argc, args, 2).to_int64();
    const bool inPlace = !is_missing(argc, args, 3) && arg(argc, args, 3).to_bool();
    const bool hex = is_missing(argc, args, 4) || arg(argc, args, 4).to_bool();

    if (!vsl::buffer_exists(buffer).to_bool())
        raise_localised(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "bufferNotExists",
                                        vsl::string(buffer)));
    const int64_t bufferSize = vsl::buffer_get_size(buffer).to_int64();
    // A negative start or count is refused like a range past the end.
    if (offset < 0 || size < 0 || offset + size > bufferSize)
        raise_localised(vsl::run_script(vsl_Script_src_lan_message, "CommandsAlerts", "readOutsideBuffer",
                                        vsl::string(static_cast<double>(offset + size)),
                                        vsl::string(static_cast<double>(bufferSize))));

    const std::vector<uint8_t> bytes = read_range(buffer, offset, size);
    if (inPlace) vsl::buffer_delete(buffer);
    return give(result, digest_result(base::sha256_words(bytes), hex));
}

VSL_SCRIPT(string_sha256) {
    const Value text = arg(argc, args, 0);
    const bool hex = is_missing(argc, args, 1) || arg(argc, args, 1).to_bool();
    const std::string bytes =
        text.is_string() ? std::string(text.as_string()) : std::string(vsl::string(text).as_string());
    return give(result, digest_result(base::sha256_words(bytes), hex));
}
