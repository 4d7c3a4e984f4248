// Paths under the program's folder, text files read into lines, and the
// image checksum cache.
#include <string>

#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(crc_list);
VSL_VAR(real_directory);

namespace {

std::string program_folder() { return std::string(app::text_of(vsl::global(vsl::vars::real_directory).raw())); }

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A file name alone: no folder part, and not "." or "..".
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

// Lower case, under the program folder unless it holds a colon, with the
// extension added when it is not already there, with "/" separators. The
// file resolver matches the lower-cased components to the names on disk.
VSL_SCRIPT(scr_getfilepath) {
    std::string path(vsl::string_lower(app::arg_value(argc, args, 0)).as_string());
    if (path.find(':') == std::string::npos) path = program_folder() + path;
    const RValue& extension = app::arg(argc, args, 1);
    if (!app::is_undefined(extension)) {
        const std::string ext(vsl::string(Value::copy_of(extension)).as_string());
        if (!ext.empty() && !ends_with(path, "." + ext)) path += "." + ext;
    }
    return app::give(result, app::replace_all(path, "\\", "/"));
}

// The file's lines without their line ends; an empty array when the file
// does not exist.
VSL_SCRIPT(scr_readfile) {
    const Value path = app::arg_value(argc, args, 0);
    Value lines = vsl::array_create(0);
    if (!vsl::file_exists(path).to_bool()) return app::give(result, std::move(lines));
    const Value file = vsl::file_text_open_read(path);
    while (!vsl::file_text_eof(file).to_bool()) {
        vsl::array_push(lines, vsl::file_text_read_string(file));
        vsl::file_text_readln(file);
    }
    vsl::file_text_close(file);
    return app::give(result, std::move(lines));
}

// An image's checksum, read from disk once per name and then kept in
// crc_list; undefined for a missing image. Names come from decks and
// clients: only a plain file name is looked up, so nothing outside the
// image folder is read or cached.
VSL_SCRIPT(scr_get_sum) {
    const Value name = app::arg_value(argc, args, 0);
    if (!is_plain_name(vsl::string(name).as_string())) return app::give(result, Value{});
    const Value cache = vsl::global(vsl::vars::crc_list);
    if (vsl::ds_map_exists(cache, name).to_bool())
        return app::give(result, vsl::ds_map_find_value(cache, name));
    const std::string path = program_folder() + "image\\" + std::string(vsl::string(name).as_string());
    if (!vsl::file_exists(path).to_bool()) return app::give(result, Value{});
    const Value buffer = vsl::buffer_load(path);
    // An image that exists but cannot be read gets no entry.
    if (buffer.to_real() == -1) return app::give(result, Value{});
    vsl::ds_map_set(cache, name, vsl::buffer_crc32(buffer, 0, vsl::buffer_get_size(buffer)));
    vsl::buffer_delete(buffer);
    return app::give(result, vsl::ds_map_find_value(cache, name));
}
