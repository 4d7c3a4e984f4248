#pragma once
// Facade entries of the file, text-file, file-search, INI and archive built-ins.

#include "engine/vsl/vsl.h"

namespace vsl {

// clang-format off
VSL_BUILTIN_LINK(directory_destroy);
inline Value directory_destroy(const Arg& path) { return call(link_directory_destroy, path); }
VSL_BUILTIN_LINK(directory_exists);
inline Value directory_exists(const Arg& path) { return call(link_directory_exists, path); }
VSL_BUILTIN_LINK(environment_get_variable);
inline Value environment_get_variable(const Arg& name) { return call(link_environment_get_variable, name); }
VSL_BUILTIN_LINK(file_copy);
inline Value file_copy(const Arg& source, const Arg& destination) { return call(link_file_copy, source, destination); }
VSL_BUILTIN_LINK(file_delete);
inline Value file_delete(const Arg& path) { return call(link_file_delete, path); }
VSL_BUILTIN_LINK(file_exists);
inline Value file_exists(const Arg& path) { return call(link_file_exists, path); }
VSL_BUILTIN_LINK(file_find_close);
inline Value file_find_close() { return call(link_file_find_close); }
VSL_BUILTIN_LINK(file_find_first);
inline Value file_find_first(const Arg& mask, const Arg& attributes) { return call(link_file_find_first, mask, attributes); }
VSL_BUILTIN_LINK(file_find_next);
inline Value file_find_next() { return call(link_file_find_next); }
VSL_BUILTIN_LINK(file_rename);
inline Value file_rename(const Arg& from, const Arg& to) { return call(link_file_rename, from, to); }
VSL_BUILTIN_LINK(file_text_close);
inline Value file_text_close(const Arg& file) { return call(link_file_text_close, file); }
VSL_BUILTIN_LINK(file_text_eof);
inline Value file_text_eof(const Arg& file) { return call(link_file_text_eof, file); }
VSL_BUILTIN_LINK(file_text_open_append);
inline Value file_text_open_append(const Arg& path) { return call(link_file_text_open_append, path); }
VSL_BUILTIN_LINK(file_text_open_read);
inline Value file_text_open_read(const Arg& path) { return call(link_file_text_open_read, path); }
VSL_BUILTIN_LINK(file_text_read_string);
inline Value file_text_read_string(const Arg& file) { return call(link_file_text_read_string, file); }
VSL_BUILTIN_LINK(file_text_readln);
inline Value file_text_readln(const Arg& file) { return call(link_file_text_readln, file); }
VSL_BUILTIN_LINK(file_text_write_string);
inline Value file_text_write_string(const Arg& file, const Arg& text) { return call(link_file_text_write_string, file, text); }
VSL_BUILTIN_LINK(filename_ext);
inline Value filename_ext(const Arg& path) { return call(link_filename_ext, path); }
VSL_BUILTIN_LINK(filename_name);
inline Value filename_name(const Arg& path) { return call(link_filename_name, path); }
VSL_BUILTIN_LINK(ini_close);
inline Value ini_close() { return call(link_ini_close); }
VSL_BUILTIN_LINK(ini_key_delete);
inline Value ini_key_delete(const Arg& section, const Arg& key) { return call(link_ini_key_delete, section, key); }
VSL_BUILTIN_LINK(ini_open);
inline Value ini_open(const Arg& path) { return call(link_ini_open, path); }
VSL_BUILTIN_LINK(ini_open_from_string);
inline Value ini_open_from_string(const Arg& text) { return call(link_ini_open_from_string, text); }
VSL_BUILTIN_LINK(ini_read_real);
inline Value ini_read_real(const Arg& section, const Arg& key, const Arg& fallback) { return call(link_ini_read_real, section, key, fallback); }
VSL_BUILTIN_LINK(ini_read_string);
inline Value ini_read_string(const Arg& section, const Arg& key, const Arg& fallback) { return call(link_ini_read_string, section, key, fallback); }
VSL_BUILTIN_LINK(ini_write_real);
inline Value ini_write_real(const Arg& section, const Arg& key, const Arg& value) { return call(link_ini_write_real, section, key, value); }
VSL_BUILTIN_LINK(ini_write_string);
inline Value ini_write_string(const Arg& section, const Arg& key, const Arg& value) { return call(link_ini_write_string, section, key, value); }
VSL_BUILTIN_LINK(parameter_count);
inline Value parameter_count() { return call(link_parameter_count); }
VSL_BUILTIN_LINK(parameter_string);
inline Value parameter_string(const Arg& index) { return call(link_parameter_string, index); }
VSL_BUILTIN_LINK(zip_unzip);
inline Value zip_unzip(const Arg& archive, const Arg& destination) { return call(link_zip_unzip, archive, destination); }
// clang-format on

}  // namespace vsl
