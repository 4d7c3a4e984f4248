#pragma once
// Native libraries opened by absolute path: the dynamic linker never
// searches for them, so only the file named is ever loaded.

#include <string>

#include "host/result.h"

namespace host {

// An opaque handle of a loaded library.
struct NativeLibraryHandle;

// The path must be absolute. The error holds the linker's own text.
Result<NativeLibraryHandle*> open_native_library(const std::string& absolutePath);
// Null when the library does not export the name.
void* native_library_symbol(NativeLibraryHandle* library, const char* name);
void close_native_library(NativeLibraryHandle* library);

} // namespace host
