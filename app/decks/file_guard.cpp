// The gate of the buffer-save and file-delete commands. While enhanced
// protection is on it refuses files outside the program folder, under the
// program's data folders and the program's own files. Inside and outside
// are decided on canonical paths ("." and ".." parts and links resolved),
// never on the text the command gave.
//
// [SECTION] Paths
// [SECTION] Script

#include "app/decks/deck_hooks.h"
#include "app/decks/decks.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

#include <array>

VSL_VAR(enhancedProtection);
VSL_VAR(buffer_list);

namespace {

constexpr std::array<std::string_view, 4> PROTECTED_FOLDERS = {"json\\", "zorezuzaruz\\extensions\\",
                                                               "bridge\\extensions\\", "thumbnail\\"};
constexpr std::array<std::string_view, 7> PROTECTED_FILES = {
    "data.win", "quillfen 2.0.exe", "kovla core.exe", "dllextension.dll", "settings.ini", "zorezuzaruz\\zorezuzaruz.html",
    "bridge\\bridge.html"};

// [SECTION] Paths
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::string out;
    for (size_t at = 0;;) {
        const size_t found = text.find(from, at);
        out += text.substr(at, found == std::string::npos ? std::string::npos : found - at);
        if (found == std::string::npos) return out;
        out += to;
        at = found + from.size();
    }
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "//" to "\", "/" to "\", "\\" to "\": each pass one scan from the left.
std::string normalised(const std::string& path) {
    return replace_all(replace_all(replace_all(path, "//", "\\"), "/", "\\"), "\\\\", "\\");
}

// The file's name relative to the program folder, lower case with
// backslashes; nothing when its canonical path lies outside.
std::optional<std::string> relative_inside(const std::string& normalisedPath) {
    std::string folder = vsl::canonical_save_path(decks::program_folder());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string file = vsl::canonical_save_path(replace_all(normalisedPath, "\\", "/"));
    if (folder.empty() || file.size() <= folder.size() + 1 || file.compare(0, folder.size(), folder) != 0 ||
        file[folder.size()] != '/')
        return std::nullopt;
    return lower(replace_all(file.substr(folder.size() + 1), "/", "\\"));
}

bool protection_on() {
    const Value setting = vsl::global(vsl::vars::enhancedProtection);
    return setting.is_undefined() || setting.to_real() > 0.5;
}

void alert(std::string_view key, const Value& value) {
    decks::hooks::alert(value.is_undefined() ? decks::hooks::message("CommandsAlerts", key)
                                             : decks::hooks::message("CommandsAlerts", key, value));
}

}  // namespace

// [SECTION] Script
// (path, mode "buffer" or "delete", buffer name)
VSL_SCRIPT(protect_save_and_delete_files) {
    const std::string given = app::string_of(app::arg_value(argc, args, 0));
    const std::string mode = app::string_of(app::arg_value(argc, args, 1));
    const Value nameArg = app::arg_value(argc, args, 2);
    const Value bufferName = nameArg.is_undefined() ? Value::real(0) : nameArg;
    const std::string full = normalised(given);
    const std::string folder = decks::program_folder();
    const bool written_inside = lower(full).compare(0, folder.size(), lower(normalised(folder))) == 0;
    const std::string shown = written_inside ? given.substr(std::min(given.size(), folder.size())) : given;
    const std::optional<std::string> relative = relative_inside(full);
    const bool guarded = protection_on();
    if (guarded && !relative) {
        alert("enhancedSecurityOutsideFolder", Value{});
        return app::give(result, Value{});
    }
    const std::string target = replace_all(full, "\\", "/");
    if (mode != "buffer" && !vsl::file_exists(target).to_bool()) {
        alert("fileNoExists", Value::string(shown));
        return app::give(result, Value{});
    }
    if (guarded) {
        for (std::string_view protectedFolder : PROTECTED_FOLDERS) {
            if (relative->find(protectedFolder) == std::string::npos) continue;
            alert("enhancedSecurityInsideFolder", Value::string(protectedFolder));
            return app::give(result, Value{});
        }
        for (std::string_view protectedFile : PROTECTED_FILES) {
            if (*relative != protectedFile) continue;
            alert("enhancedSecurityOutsideFolder", Value::string(shown));
            return app::give(result, Value{});
        }
    }
    if (mode == "delete") {
        vsl::file_delete(target);
        alert("deletedFile", Value::string(relative ? shown : full));
    } else {
        vsl::buffer_save(vsl::ds_map_find_value(vsl::global(vsl::vars::buffer_list), bufferName), target);
    }
    return app::give(result, Value{});
}
