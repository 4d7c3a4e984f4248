#pragma once
// The INI built-ins (handlers named F_<built-in name>) over the one current
// INI file (Function_IniFile.h), and the direct forms compiled code calls.
// Changes stay in memory until the next flush: ini_close, the next
// ini_open, or a write of "NOW" to SYSTEM_COMMAND / INI_FILE_FLUSH.

#include "engine/Files/Code/Code_Builtin.h"

class IniFile;

// Calls reg for every built-in in the order of their rows.
void RegisterIniBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// The current INI file, or null.
IniFile* CurrentIniFile();
// Drops the current INI file unwritten (between games and tests).
void ResetCurrentIniFile();

void IniOpenDirect(const char* name);
double IniReadRealDirect(const char* section, const char* key, double defaultValue);
void IniWriteRealDirect(const char* section, const char* key, double value);

#define INI_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

INI_BUILTIN(ini_open);
INI_BUILTIN(ini_open_from_string);
INI_BUILTIN(ini_close);
INI_BUILTIN(ini_read_string);
INI_BUILTIN(ini_read_real);
INI_BUILTIN(ini_write_string);
INI_BUILTIN(ini_write_real);
INI_BUILTIN(ini_key_exists);
INI_BUILTIN(ini_section_exists);
INI_BUILTIN(ini_key_delete);
INI_BUILTIN(ini_section_delete);

#undef INI_BUILTIN
