#pragma once
// The user's language and region and opening addresses and files in the
// user's browser (handlers named F_<built-in name>).

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <string>
#include <string_view>

void RegisterPlatformBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// The code of a primary language identifier (the low 10 bits of a locale
// identifier); "--" when the table does not list it.
const char* LanguageCodeOfPrimary(int32_t primary);
// The primary language identifier of a locale's language ("da", "km",
// "nb"); -1 when none is known.
int32_t PrimaryLanguageOfLocale(std::string_view language);
// The code os_get_language gives for the user's locale.
std::string GetUserLanguageCode();

// Every '\' becomes '/'; a run of '/' shrinks to one, except right after
// ':' where it shrinks to two.
std::string NormaliseUrlSlashes(std::string_view url);
// 0 when the browser was started, 1 (with a console line) when not.
double OpenURL(std::string_view url);

#define PLATFORM_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

PLATFORM_BUILTIN(os_get_language);
PLATFORM_BUILTIN(os_get_region);
PLATFORM_BUILTIN(get_timer);
PLATFORM_BUILTIN(url_open);
PLATFORM_BUILTIN(url_open_ext);
PLATFORM_BUILTIN(url_open_full);
PLATFORM_BUILTIN(url_get_domain);

#undef PLATFORM_BUILTIN
