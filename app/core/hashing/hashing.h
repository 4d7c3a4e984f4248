#pragma once
// Digests, the stored-secret and character-shift scramblers, salts and
// identifiers: the scripts other areas of the application call directly.

#include "engine/vsl/vsl_register.h"

#include <string>
#include <string_view>

VSL_DECLARE_SCRIPT(sha256);
VSL_DECLARE_SCRIPT(str2binb);
VSL_DECLARE_SCRIPT(core_sha256);
VSL_DECLARE_SCRIPT(safe_add);
VSL_DECLARE_SCRIPT(R);
VSL_DECLARE_SCRIPT(S);
VSL_DECLARE_SCRIPT(Ch);
VSL_DECLARE_SCRIPT(Maj);
VSL_DECLARE_SCRIPT(Sigma0256);
VSL_DECLARE_SCRIPT(Sigma1256);
VSL_DECLARE_SCRIPT(Gamma0256);
VSL_DECLARE_SCRIPT(Gamma1256);
VSL_DECLARE_SCRIPT(buffer_sha256);
VSL_DECLARE_SCRIPT(string_sha256);
VSL_DECLARE_SCRIPT(hmac_sha256);
VSL_DECLARE_SCRIPT(scr_hide_password);
VSL_DECLARE_SCRIPT(cc_encrypt);
VSL_DECLARE_SCRIPT(generateSalt);
VSL_DECLARE_SCRIPT(generate_numeric_id);
VSL_DECLARE_SCRIPT(generate_uuid);

namespace hashing {

// The three letters the text digest appends to a 33-character text while
// the main object's `reinit` flag is on. Part of the stored-secret key.
inline constexpr std::string_view KEY_SUFFIX = "kvq";

// The text digest with its suffix rule applied as the flag says.
std::string text_digest(std::string_view text, bool reinitOn);

// The stored-secret key: the global `stored_secret_key` when it holds a
// text (the setting), else the built-in default.
std::string stored_secret_key();
std::string stored_secret_default_key();

}  // namespace hashing
