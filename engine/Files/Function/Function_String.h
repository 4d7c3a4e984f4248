#pragma once
// The string built-ins (handlers named F_<built-in name>) and their
// registration. Texts arrive through ArgString, numbers through ArgInt32 or
// ArgReal; numeric results are reals and text results new strings.
//
// [SECTION] Registration
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>

// [SECTION] Registration
// Calls reg for every string built-in with its argument count.
void RegisterStringBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// The direct entry of string_byte_at for compiled scripts.
double StringByteAtDirect(const char* text, int32_t position);

// [SECTION] Built-ins
#define STRING_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

STRING_BUILTIN(string);
STRING_BUILTIN(string_format);
STRING_BUILTIN(chr);
STRING_BUILTIN(ansi_char);
STRING_BUILTIN(ord);
STRING_BUILTIN(string_length);
STRING_BUILTIN(string_byte_length);
STRING_BUILTIN(string_char_at);
STRING_BUILTIN(string_ord_at);
STRING_BUILTIN(string_byte_at);
STRING_BUILTIN(string_set_byte_at);
STRING_BUILTIN(string_pos);
STRING_BUILTIN(string_pos_ext);
STRING_BUILTIN(string_last_pos);
STRING_BUILTIN(string_last_pos_ext);
STRING_BUILTIN(string_count);
STRING_BUILTIN(string_copy);
STRING_BUILTIN(string_delete);
STRING_BUILTIN(string_insert);
STRING_BUILTIN(string_replace);
STRING_BUILTIN(string_replace_all);
STRING_BUILTIN(string_repeat);
STRING_BUILTIN(string_lower);
STRING_BUILTIN(string_upper);
STRING_BUILTIN(string_digits);
STRING_BUILTIN(string_letters);
STRING_BUILTIN(string_lettersdigits);
STRING_BUILTIN(string_hash_to_newline);

#undef STRING_BUILTIN
