#pragma once
// Facade entries of the game, instance, window and keyboard built-ins the
// main object calls, and a test of whether a built-in has its handler yet.

#include "engine/vsl/vsl.h"

namespace vsl {

// False while the built-in's row still raises "not available yet": callers
// that can run without it check first instead of failing the frame.
inline bool is_available(const BuiltinLink& link) {
    if (link.id < 0 || link.id >= g_BuiltinFunctionCount) return false;
    return g_BuiltinFunctions[link.id].handler != F_BuiltinNotAvailable;
}

VSL_BUILTIN_LINK(alarm_get);
inline Value alarm_get(const Arg& alarm) { return call(link_alarm_get, alarm); }
VSL_BUILTIN_LINK(alarm_set);
inline Value alarm_set(const Arg& alarm, const Arg& frames) { return call(link_alarm_set, alarm, frames); }
VSL_BUILTIN_LINK(display_mouse_get_x);
inline Value display_mouse_get_x() { return call(link_display_mouse_get_x); }
VSL_BUILTIN_LINK(display_mouse_get_y);
inline Value display_mouse_get_y() { return call(link_display_mouse_get_y); }
VSL_BUILTIN_LINK(audio_stop_all);
inline Value audio_stop_all() { return call(link_audio_stop_all); }
VSL_BUILTIN_LINK(display_get_height);
inline Value display_get_height() { return call(link_display_get_height); }
VSL_BUILTIN_LINK(display_get_width);
inline Value display_get_width() { return call(link_display_get_width); }
VSL_BUILTIN_LINK(draw_enable_drawevent);
inline Value draw_enable_drawevent(const Arg& on) { return call(link_draw_enable_drawevent, on); }
VSL_BUILTIN_LINK(event_user);
inline Value event_user(const Arg& number) { return call(link_event_user, number); }
VSL_BUILTIN_LINK(game_set_speed);
inline Value game_set_speed(const Arg& speed, const Arg& type) { return call(link_game_set_speed, speed, type); }
VSL_BUILTIN_LINK(instance_create_depth);
inline Value instance_create_depth(const Arg& x, const Arg& y, const Arg& depth, const Arg& object) {
    return call(link_instance_create_depth, x, y, depth, object);
}
VSL_BUILTIN_LINK(instance_destroy);
inline Value instance_destroy(const Arg& target) { return call(link_instance_destroy, target); }
VSL_BUILTIN_LINK(instance_exists);
inline Value instance_exists(const Arg& object) { return call(link_instance_exists, object); }
VSL_BUILTIN_LINK(instance_find);
inline Value instance_find(const Arg& object, const Arg& n) { return call(link_instance_find, object, n); }
VSL_BUILTIN_LINK(instance_number);
inline Value instance_number(const Arg& object) { return call(link_instance_number, object); }
VSL_BUILTIN_LINK(keyboard_check_direct);
// The key's state in the whole desktop, also while another window has focus.
inline Value keyboard_check_direct(const Arg& key) { return call(link_keyboard_check_direct, key); }
VSL_BUILTIN_LINK(randomize);
inline Value randomize() { return call(link_randomize); }
VSL_BUILTIN_LINK(sprite_delete);
inline Value sprite_delete(const Arg& sprite) { return call(link_sprite_delete, sprite); }
VSL_BUILTIN_LINK(window_center);
inline Value window_center() { return call(link_window_center); }
VSL_BUILTIN_LINK(window_get_height);
inline Value window_get_height() { return call(link_window_get_height); }
VSL_BUILTIN_LINK(window_get_width);
inline Value window_get_width() { return call(link_window_get_width); }
VSL_BUILTIN_LINK(window_get_x);
inline Value window_get_x() { return call(link_window_get_x); }
VSL_BUILTIN_LINK(window_get_y);
inline Value window_get_y() { return call(link_window_get_y); }
VSL_BUILTIN_LINK(window_has_focus);
inline Value window_has_focus() { return call(link_window_has_focus); }
VSL_BUILTIN_LINK(window_mouse_get_x);
inline Value window_mouse_get_x() { return call(link_window_mouse_get_x); }
VSL_BUILTIN_LINK(window_mouse_get_y);
inline Value window_mouse_get_y() { return call(link_window_mouse_get_y); }
VSL_BUILTIN_LINK(window_set_caption);
inline Value window_set_caption(const Arg& caption) { return call(link_window_set_caption, caption); }
VSL_BUILTIN_LINK(window_set_position);
inline Value window_set_position(const Arg& x, const Arg& y) { return call(link_window_set_position, x, y); }
VSL_BUILTIN_LINK(window_set_size);
inline Value window_set_size(const Arg& w, const Arg& h) { return call(link_window_set_size, w, h); }
VSL_BUILTIN_LINK(window_set_cursor);
inline Value window_set_cursor(const Arg& cursor) { return call(link_window_set_cursor, cursor); }

}  // namespace vsl
