#pragma once

#include <string>
#include <string_view>

#include "host/result.h"

namespace host {

// Every path the program opens goes through here, so decks written on Windows keep working:
// '\' becomes '/', and a component that does not exist as written is matched against its
// folder ignoring ASCII letter case (an exact name always wins; among several case-insensitive
// matches the byte-wise smallest). From the first component that matches nothing, the rest is
// kept as written, so a file about to be created still gets its existing folders resolved.
std::string resolve_path(std::string_view path);

// Absolute path of the running program, and the folder that holds it.
Result<std::string> executable_path();
Result<std::string> executable_dir();

}
