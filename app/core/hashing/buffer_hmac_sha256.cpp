// HMAC-SHA256 of a message text under a key text, over their UTF-8 bytes;
// the inner digest reaches the outer hash as raw bytes.

#include "app/core/hashing/hashing.h"

#include "app/core/script_values.h"
#include "base/sha256.h"
#include "engine/vsl/vsl_string.h"

#include <string>

namespace {

std::string bytes_of(const Value& v) {
    return v.is_string() ? std::string(v.as_string()) : std::string(vsl::string(v).as_string());
}

}  // namespace

VSL_SCRIPT(hmac_sha256) {
    const std::string key = bytes_of(app::arg_value(argc, args, 0));
    const std::string message = bytes_of(app::arg_value(argc, args, 1));
    return app::give(result, Value::string(base::sha256_hex(base::hmac_sha256_words(key, message))));
}
