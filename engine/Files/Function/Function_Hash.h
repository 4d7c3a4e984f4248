#pragma once
// MD5 and SHA-1 of texts and files, and base64 of texts (handlers named
// F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <string>

void RegisterHashBuiltins(BuiltinRegistrar reg);

// The 16-bit little-endian units the unicode digests cover: a code point
// below 0x10000 as one unit, a larger one as its low 16 bits then the rest.
std::string UnicodeHashBytes(const char* text);

#define HASH_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

HASH_BUILTIN(base64_encode);
HASH_BUILTIN(base64_decode);
HASH_BUILTIN(md5_string_unicode);
HASH_BUILTIN(md5_string_utf8);
HASH_BUILTIN(md5_file);
HASH_BUILTIN(sha1_string_unicode);
HASH_BUILTIN(sha1_string_utf8);
HASH_BUILTIN(sha1_file);

#undef HASH_BUILTIN
