#include "host/native_library.h"

#include <dlfcn.h>

namespace host {

Result<NativeLibraryHandle*> open_native_library(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath[0] != '/') return Error("a native library is loaded by absolute path only");
    dlerror();
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return Error(std::string(why != nullptr ? why : "the library did not load"));
    }
    return static_cast<NativeLibraryHandle*>(handle);
}

void* native_library_symbol(NativeLibraryHandle* library, const char* name)
{
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library, name);
}

void close_native_library(NativeLibraryHandle* library)
{
    if (library != nullptr) dlclose(library);
}

} // namespace host
