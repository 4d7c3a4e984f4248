// FormData: a multipart/form-data body built in a buffer from text fields
// and files, in the order they were added. The boundary starts from the
// time of day and grows by one safe character whenever a file's bytes come
// within one character of holding it.
//
// [SECTION] Globals of the form file
// [SECTION] Boundary
// [SECTION] Parts
// [SECTION] Body
// [SECTION] Constructor

#include <string>

#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(ADD_FILE_OPTIONS_DEFAULT);
VSL_VAR(ADD_FILE_OPTIONS_KEYS);
VSL_VAR(bound_char_set);

namespace {

// Buffer kinds and value types as scripts name them.
constexpr int32_t SEEK_RELATIVE = 1;

bool is_empty_text(const Value& v) { return !v.is_string() || v.as_string().empty(); }

}  // namespace

// [SECTION] Globals of the form file
VSL_GLOBAL_SCRIPT(form_data) {
    Value defaults = app::new_struct();
    defaults.set_member("file_is_buffer", Value::boolean(false));
    defaults.set_member("keep_buffer", Value::boolean(false));
    defaults.set_member("filename", Value::string(""));
    defaults.set_member("mimetype", Value::string(""));
    vsl::set_global(vsl::vars::ADD_FILE_OPTIONS_DEFAULT, defaults);
    vsl::set_global(vsl::vars::ADD_FILE_OPTIONS_KEYS, vsl::variable_struct_get_names(defaults));

    static constexpr char SAFE[] = "-_1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static_assert(sizeof(SAFE) - 1 == 64);
    const Value set = vsl::array_create(0, Value{});
    for (size_t i = 0; i < 64; ++i) vsl::array_push(set, std::string_view(&SAFE[i], 1));
    vsl::set_global(vsl::vars::bound_char_set, set);
    return result;
}

// [SECTION] Boundary
VSL_SCRIPT(form_get_bound_safe_char) {
    const Value set = vsl::global(vsl::vars::bound_char_set);
    const Value index = vsl::irandom(vsl::array_length(set).to_real() - 1);
    return app::give(result, vsl::array_get(set, index));
}

namespace {

// Lengthens the boundary while the file's bytes run along it; the byte that
// breaks a run is not compared with the first character again.
void scan_for_boundary(const Value& form, const Value& buffer) {
    std::string boundary = app::string_of(form.member("boundary"));
    const int64_t size = vsl::buffer_get_size(buffer).to_int64();
    size_t match = 1;
    for (int64_t offset = 0; offset < size; ++offset) {
        const int64_t byte = vsl::buffer_peek(buffer, static_cast<double>(offset), BUFFER_U8).to_int64();
        if (byte != static_cast<unsigned char>(boundary[match - 1])) {
            match = 1;
            continue;
        }
        ++match;
        if (match == boundary.size()) boundary += app::string_of(vsl::run_script(vsl_Script_form_get_bound_safe_char));
    }
    form.set_member("boundary", Value::string(boundary));
}

}  // namespace

// [SECTION] Parts
// add_file(name, file, options): options are completed in the caller's
// struct. A path that cannot be read adds nothing and raises a script error.
VSL_SCRIPT(form_add_file) {
    const Value form = app::self_value(self);
    const Value name = app::arg_value(argc, args, 0);
    const Value file = app::arg_value(argc, args, 1);
    Value options = app::arg_value(argc, args, 2);
    if (options.is_undefined()) options = app::new_struct();
    const Value defaults = vsl::global(vsl::vars::ADD_FILE_OPTIONS_DEFAULT);
    const Value keys = vsl::global(vsl::vars::ADD_FILE_OPTIONS_KEYS);
    const int64_t keyCount = vsl::array_length(keys).to_int64();
    for (int64_t i = 0; i < keyCount; ++i) {
        const Value key = vsl::array_get(keys, static_cast<double>(i));
        if (vsl::variable_struct_get(options, key).is_undefined())
            vsl::variable_struct_set(options, key, vsl::variable_struct_get(defaults, key));
    }

    const bool isBuffer = options.member("file_is_buffer").to_bool();
    Value filename = file;
    Value buffer;
    if (isBuffer) {
        buffer = file;
        const Value given = options.member("filename");
        filename = is_empty_text(given) ? Value::string("unknown") : given;
    } else {
        buffer = vsl::buffer_load(file);
        if (buffer.to_real() < 0) {
            ReportRuntimeError("add_file: cannot read %s", app::string_of(file).c_str());
            return result;
        }
    }
    if (file.is_string() && !isBuffer && is_empty_text(options.member("mimetype"))) {
        if (is_empty_text(options.member("filename")))
            options.set_member("filename", vsl::filename_name(file));
        const Value ext = vsl::filename_ext(options.member("filename"));
        options.set_member("mimetype", vsl::run_script(vsl_Script_get_mime_from_extension, ext));
    }
    const bool keep = isBuffer && options.member("keep_buffer").to_bool();

    Value part = app::new_struct();
    part.set_member("type", Value::string("file"));
    part.set_member("name", name);
    part.set_member("buffer", buffer);
    part.set_member("keep_buffer", Value::real(keep ? 1 : 0));
    part.set_member("mimetype", options.member("mimetype"));
    part.set_member("filename", filename);
    vsl::array_push(form.member("fields"), part);
    scan_for_boundary(form, buffer);
    return result;
}

VSL_SCRIPT(form_add_data) {
    Value part = app::new_struct();
    part.set_member("type", Value::string("text"));
    part.set_member("name", app::arg_value(argc, args, 0));
    part.set_member("data", app::arg_value(argc, args, 1));
    vsl::array_push(app::self_value(self).member("fields"), part);
    return result;
}

VSL_SCRIPT(form_cleanup) {
    const Value fields = app::self_value(self).member("fields");
    const int64_t count = vsl::array_length(fields).to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const Value part = vsl::array_get(fields, static_cast<double>(i));
        if (app::string_of(part.member("type")) != "file") continue;
        if (part.member("keep_buffer").to_real() == 1) continue;
        vsl::buffer_delete(part.member("buffer"));
    }
    return result;
}

// [SECTION] Body
VSL_SCRIPT(form_post_body) {
    const Value form = app::self_value(self);
    const std::string boundary = app::string_of(form.member("boundary"));
    const Value body = vsl::buffer_create(4, buffer_grow, 1);
    auto write = [&](const std::string& s) { vsl::buffer_write(body, BUFFER_TEXT, s); };

    const Value fields = form.member("fields");
    const int64_t count = vsl::array_length(fields).to_int64();
    for (int64_t i = 0; i < count; ++i) {
        const Value part = vsl::array_get(fields, static_cast<double>(i));
        const std::string name = app::string_of(part.member("name"));
        write("--" + boundary + "\r\n");
        if (app::string_of(part.member("type")) == "text") {
            write("Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n");
            write(app::string_of(part.member("data")) + "\r\n");
            continue;
        }
        // Defaults filled here stay in the part record.
        if (is_empty_text(part.member("filename"))) part.set_member("filename", Value::string(name));
        if (is_empty_text(part.member("mimetype")))
            part.set_member("mimetype", Value::string("text/plain"));
        write("Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
              app::string_of(part.member("filename")) + "\"\r\n");
        write("Content-Type: " + app::string_of(part.member("mimetype")) + "\r\n\r\n");
        const Value content = part.member("buffer");
        const Value size = vsl::buffer_get_size(content);
        vsl::buffer_copy(content, 0, size, body, vsl::buffer_tell(body));
        vsl::buffer_seek(body, SEEK_RELATIVE, size);
        write("\r\n");
    }
    write("--" + boundary + "--\r\n");

    const Value out = vsl::array_create(0, Value{});
    vsl::array_push(out, body);
    vsl::array_push(out, boundary);
    return app::give(result, out);
}

// [SECTION] Constructor
VSL_CONSTRUCTOR(FormData) {
    const Value form = app::self_value(self);
    // The digest of the date and time text, through a scratch buffer.
    const std::string now = app::string_of(vsl::date_datetime_string(vsl::date_current_datetime()));
    const Value scratch = vsl::buffer_create(static_cast<double>(now.size() + 1), buffer_grow, 1);
    vsl::buffer_write(scratch, BUFFER_TEXT, now);
    const Value digest = vsl::buffer_sha1(scratch, 0, static_cast<double>(now.size()));
    vsl::buffer_delete(scratch);
    form.set_member("boundary", Value::string("----" + app::string_of(digest)));
    form.set_member("fields", vsl::array_create(0, Value{}));
    form.set_member("add_file", vsl::method_value(vsl_Script_form_add_file, form));
    form.set_member("add_data", vsl::method_value(vsl_Script_form_add_data, form));
    form.set_member("cleanup", vsl::method_value(vsl_Script_form_cleanup, form));
    form.set_member("post_body", vsl::method_value(vsl_Script_form_post_body, form));
    return result;
}
