#pragma once
// Facade entries of the general built-ins (events, debugging, variables,
// dates, the collector).

#include "engine/vsl/vsl.h"

namespace vsl {

VSL_BUILTIN_LINK(audio_destroy_stream);
inline Value audio_destroy_stream(const Arg& stream) { return call(link_audio_destroy_stream, stream); }
VSL_BUILTIN_LINK(clipboard_set_text);
inline Value clipboard_set_text(const Arg& text) { return call(link_clipboard_set_text, text); }
VSL_BUILTIN_LINK(debug_get_callstack);
// The frames of the script call chain, innermost first, ending with 0.
inline Value debug_get_callstack() { return call(link_debug_get_callstack); }
inline Value debug_get_callstack(int32_t maxFrames) { return call(link_debug_get_callstack, maxFrames); }

VSL_BUILTIN_LINK(exception_unhandled_handler);
inline Value exception_unhandled_handler(const Arg& handler) { return call(link_exception_unhandled_handler, handler); }
VSL_BUILTIN_LINK(game_end);
inline Value game_end() { return call(link_game_end); }
VSL_BUILTIN_LINK(get_string);
inline Value get_string(const Arg& prompt, const Arg& fallback) { return call(link_get_string, prompt, fallback); }
VSL_BUILTIN_LINK(instanceof);
inline Value instanceof(const Arg& value) { return call(link_instanceof, value); }
VSL_BUILTIN_LINK(is_struct);
inline Value is_struct(const Arg& value) { return call(link_is_struct, value); }
VSL_BUILTIN_LINK(method);
inline Value method(const Arg& target, const Arg& function) { return call(link_method, target, function); }
VSL_BUILTIN_LINK(object_get_name);
inline Value object_get_name(const Arg& index) { return call(link_object_get_name, index); }
VSL_BUILTIN_LINK(os_get_language);
inline Value os_get_language() { return call(link_os_get_language); }
VSL_BUILTIN_LINK(show_debug_message);
inline Value show_debug_message(const Arg& value) { return call(link_show_debug_message, value); }
VSL_BUILTIN_LINK(show_message);
inline Value show_message(const Arg& text) { return call(link_show_message, text); }
VSL_BUILTIN_LINK(show_message_async);
inline Value show_message_async(const Arg& text) { return call(link_show_message_async, text); }
VSL_BUILTIN_LINK(show_question);
inline Value show_question(const Arg& text) { return call(link_show_question, text); }
VSL_BUILTIN_LINK(url_open);
inline Value url_open(const Arg& address) { return call(link_url_open, address); }
VSL_BUILTIN_LINK(variable_instance_exists);
inline Value variable_instance_exists(const Arg& instance, const Arg& name) { return call(link_variable_instance_exists, instance, name); }
VSL_BUILTIN_LINK(variable_instance_get);
inline Value variable_instance_get(const Arg& instance, const Arg& name) { return call(link_variable_instance_get, instance, name); }
VSL_BUILTIN_LINK(variable_instance_set);
inline Value variable_instance_set(const Arg& instance, const Arg& name, const Arg& value) { return call(link_variable_instance_set, instance, name, value); }
VSL_BUILTIN_LINK(variable_struct_exists);
inline Value variable_struct_exists(const Arg& target, const Arg& name) { return call(link_variable_struct_exists, target, name); }
VSL_BUILTIN_LINK(variable_struct_get);
inline Value variable_struct_get(const Arg& target, const Arg& name) { return call(link_variable_struct_get, target, name); }
VSL_BUILTIN_LINK(variable_struct_get_names);
inline Value variable_struct_get_names(const Arg& target) { return call(link_variable_struct_get_names, target); }
VSL_BUILTIN_LINK(variable_struct_names_count);
inline Value variable_struct_names_count(const Arg& target) { return call(link_variable_struct_names_count, target); }
VSL_BUILTIN_LINK(variable_struct_remove);
inline Value variable_struct_remove(const Arg& target, const Arg& name) { return call(link_variable_struct_remove, target, name); }
VSL_BUILTIN_LINK(variable_struct_set);
inline Value variable_struct_set(const Arg& target, const Arg& name, const Arg& value) { return call(link_variable_struct_set, target, name, value); }
VSL_BUILTIN_LINK(window_handle);
inline Value window_handle() { return call(link_window_handle); }

}  // namespace vsl
