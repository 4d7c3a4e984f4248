// The file services application code needs beyond the built-ins.
#include "engine/vsl/vsl_system.h"

#include "engine/Files/Support/Support_Sandbox.h"
#include "host/secret.h"

#include <filesystem>
#include <system_error>

namespace vsl {

bool same_secret(std::string_view a, std::string_view b) { return host::same_secret(a, b); }

bool save_file(std::string_view path, std::string_view bytes) { return SaveFileToSaveArea(path, bytes); }

void add_private_file(std::string_view path) { AddPrivateSaveFile(path); }

std::string canonical_save_path(std::string_view path) {
    const std::string resolved = ResolveSavePath(path);
    if (resolved.empty()) return {};
    // Links in the part that exists are followed; the rest is only tidied.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(resolved, error);
    return error ? std::filesystem::path(resolved).lexically_normal().string() : canonical.string();
}

}  // namespace vsl
