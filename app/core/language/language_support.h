#pragma once
// Small helpers shared by the localisation scripts: the program folder,
// file and member lists, and the debug-console routines they print through.

#include "app/core/script_values.h"
#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

#include <string>
#include <string_view>
#include <vector>

VSL_VAR(real_directory);

namespace language {

// The program folder as start-up set it ("" before).
std::string program_folder();

// One line on the debug console, optionally "label: value".
void dMSG(const Value& value);
void dMSG(const Value& value, std::string_view label);

// Linear scan of a list of names.
bool array_contains(const std::vector<std::string>& array, std::string_view value);

// Names, without folder, of the files matching folder + mask + extension, in
// the order the file search gives them.
std::vector<std::string> read_files(std::string_view folder, std::string_view extension, std::string_view mask = "*");

// Member names of a struct, in the engine's order; empty for other values.
std::vector<std::string> member_names(const Value& target);

}  // namespace language
