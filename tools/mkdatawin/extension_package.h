#pragma once
// The extension package of the program's native support library.

#include "tools/mkdatawin/data_writer.h"

namespace mkdatawin {

constexpr const char* NATIVE_LIBRARY_FILE = "libdllextension.so";

ExtensionPackageDesc native_support_package();

}  // namespace mkdatawin
