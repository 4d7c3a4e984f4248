#pragma once
// What application code needs of the system beyond the built-ins.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/Files/Code/Code_ValueWrapper.h"

namespace vsl {

// [SECTION] Processes and the shell
// The calls the application makes of its native support library, through
// the extension call path; without the library loaded they do nothing. A
// Windows "cmd /c TEXT" line runs as /bin/sh -c TEXT; any other line goes
// to /bin/sh -c whole.

// The native support library's function `name` through the extension call
// path; undefined, doing nothing, when no loaded package declares it.
Value call_library(const char* name, std::initializer_list<Value> arguments);

// Runs the command line with its output captured. When it has ended, a
// Social asynchronous event (subtype 70) carries a map with "Type" 12,
// "uuid" = id and "Data" = the process handle. False when it could not start
// (no event follows).
bool dll_ProcessExecuteAsync(std::string_view id, std::string_view commandLine);
// The captured output of a finished process; empty for an unknown handle.
std::string dll_ExecutedProcessReadOutput(double handle);
// Releases a process handle, once; unknown handles are ignored.
void dll_TerminateExecutedProcess(double handle);
// Runs the command line without waiting and without capturing its output.
void dll_ProcessExecute(std::string_view commandLine);
// Starts a program with its parameters (an argument vector, no shell) in
// `directory`, or opens a document, folder or http, https or mailto address
// with xdg-open. verbAndShow is "verb|show"; neither has a meaning here.
void dllraw_ExecuteShell(std::string_view file, std::string_view parameters, std::string_view directory,
                         std::string_view verbAndShow);
// Releases a simulated mouse button (1 left, 2 right, 3 middle, 4 back,
// 5 forward).
void Mouse_Release(double button);
// Handles not yet released, for tests and the end of the game; 0 without
// the library.
size_t executed_process_count();

// True when the program runs with the system's full rights.
bool is_elevated();
// The running program's own file, absolute; "" when it cannot be told.
std::string program_path();

// The text with the values of passwords, OAuth tokens, bearer and
// Authorization headers and token fields replaced by "***".
std::string redact_secrets(std::string_view text);

// Random bytes from the system, for salts and identifiers that act as
// secrets (the script generator is seeded and predictable).
void system_random_bytes(uint8_t* out, size_t count);
// Equal secrets, compared in time that does not depend on where they
// differ.
bool same_secret(std::string_view a, std::string_view b);

// [SECTION] Containers
// The serial number of the map at `handle`, never the same for two maps of
// one run; 0 when no map is there. A handle kept across frames is checked
// against it before use, so a reused slot is never written by mistake.
uint64_t ds_map_serial(double handle);

// [SECTION] Files
// Writes the whole file where the file built-ins would: the old file is
// replaced only once the new bytes are on disk (a rename over it, so the
// name never goes missing) and keeps its permissions. False, with a debug
// line, when refused or failed.
bool save_file(std::string_view path, std::string_view bytes);
// A file that holds passwords or tokens: from now on it is written readable
// by its owner only, whatever its old mode.
void add_private_file(std::string_view path);
// The path as the file built-ins would write it, with "." and ".." parts,
// repeated separators and links resolved, for comparing two names of one
// file; "" when the path is refused.
std::string canonical_save_path(std::string_view path);

}  // namespace vsl
