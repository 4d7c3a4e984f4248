#pragma once
// The file and directory built-ins (handlers named F_<built-in name>): the
// tables of open binary and text files, whole-file and folder operations,
// file-name texts, the command line and the environment. Every name goes
// through the sandbox (Support_Sandbox.h) before the disk is touched.
//
// [SECTION] Registration and shutdown
// [SECTION] Command line
// [SECTION] Built-ins

#include "engine/Files/Code/Code_Builtin.h"

#include <cstdint>
#include <optional>
#include <string>

// [SECTION] Registration and shutdown
// Empties both file tables, puts the sandbox under the buffers' file
// access, then calls reg for every built-in in the order of their rows.
void RegisterFileBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag));

// Open files reach the disk only when closed. At game end every open binary
// file is closed (and written back when it was writing) and the request
// list is emptied; open text files are dropped unwritten.
void FileCloseAllBinary();
void CloseTextFileSlots();

// Slots 1..31 of each table; slot 0 is never handed out.
constexpr int32_t FILE_SLOT_COUNT = 32;

// [SECTION] Command line
int32_t ParameterCount();
// Parameter i, or nothing outside 0..count-1.
std::optional<std::string> ParameterCopy(int32_t i);

// [SECTION] Built-ins
#define FILE_BUILTIN(name) void F_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

FILE_BUILTIN(file_bin_open);
FILE_BUILTIN(file_bin_rewrite);
FILE_BUILTIN(file_bin_close);
FILE_BUILTIN(file_bin_position);
FILE_BUILTIN(file_bin_size);
FILE_BUILTIN(file_bin_seek);
FILE_BUILTIN(file_bin_read_byte);
FILE_BUILTIN(file_bin_write_byte);
FILE_BUILTIN(file_text_open_read);
FILE_BUILTIN(file_text_open_write);
FILE_BUILTIN(file_text_open_append);
FILE_BUILTIN(file_text_open_from_string);
FILE_BUILTIN(file_text_close);
FILE_BUILTIN(file_text_read_string);
FILE_BUILTIN(file_text_read_real);
FILE_BUILTIN(file_text_readln);
FILE_BUILTIN(file_text_eof);
FILE_BUILTIN(file_text_eoln);
FILE_BUILTIN(file_text_write_string);
FILE_BUILTIN(file_text_write_real);
FILE_BUILTIN(file_text_writeln);
FILE_BUILTIN(file_exists);
FILE_BUILTIN(file_delete);
FILE_BUILTIN(file_rename);
FILE_BUILTIN(file_copy);
FILE_BUILTIN(directory_exists);
FILE_BUILTIN(directory_create);
FILE_BUILTIN(directory_destroy);
FILE_BUILTIN(file_find_first);
FILE_BUILTIN(file_find_next);
FILE_BUILTIN(file_find_close);
FILE_BUILTIN(file_attributes);
FILE_BUILTIN(filename_name);
FILE_BUILTIN(filename_path);
FILE_BUILTIN(filename_dir);
FILE_BUILTIN(filename_drive);
FILE_BUILTIN(filename_ext);
FILE_BUILTIN(filename_change_ext);
FILE_BUILTIN(parameter_count);
FILE_BUILTIN(parameter_string);
FILE_BUILTIN(environment_get_variable);
FILE_BUILTIN(load_csv);

#undef FILE_BUILTIN
