#pragma once
// Accessors of the built-in variables. Getters always produce a value;
// setters answer false only after reporting. Variables whose state has no
// home yet read a neutral value, and assigning them reports that.

#include "engine/Files/Code/Code_VariableNames.h"

#include <string>

bool get_alarm(CInstance* self, int32_t index, RValue* result);
bool get_bbox_bottom(CInstance* self, int32_t index, RValue* result);
bool get_bbox_left(CInstance* self, int32_t index, RValue* result);
bool get_bbox_right(CInstance* self, int32_t index, RValue* result);
bool get_bbox_top(CInstance* self, int32_t index, RValue* result);
bool get_depth(CInstance* self, int32_t index, RValue* result);
bool get_direction(CInstance* self, int32_t index, RValue* result);
bool get_empty_string(CInstance* self, int32_t index, RValue* result);
bool get_friction(CInstance* self, int32_t index, RValue* result);
bool get_gravity(CInstance* self, int32_t index, RValue* result);
bool get_gravity_direction(CInstance* self, int32_t index, RValue* result);
bool get_hspeed(CInstance* self, int32_t index, RValue* result);
bool get_id(CInstance* self, int32_t index, RValue* result);
bool get_image_alpha(CInstance* self, int32_t index, RValue* result);
bool get_image_angle(CInstance* self, int32_t index, RValue* result);
bool get_image_blend(CInstance* self, int32_t index, RValue* result);
bool get_image_index(CInstance* self, int32_t index, RValue* result);
bool get_image_speed(CInstance* self, int32_t index, RValue* result);
bool get_image_xscale(CInstance* self, int32_t index, RValue* result);
bool get_image_yscale(CInstance* self, int32_t index, RValue* result);
bool get_in_sequence(CInstance* self, int32_t index, RValue* result);
bool get_infinity(CInstance* self, int32_t index, RValue* result);
bool get_layer(CInstance* self, int32_t index, RValue* result);
bool get_managed(CInstance* self, int32_t index, RValue* result);
bool get_mask_index(CInstance* self, int32_t index, RValue* result);
bool get_minus_one(CInstance* self, int32_t index, RValue* result);
bool get_one(CInstance* self, int32_t index, RValue* result);
// Microseconds between the starts of the last two frames.
bool get_delta_time(CInstance* self, int32_t index, RValue* result);
// The map of the asynchronous event being run; -1 outside one.
bool get_async_load(CInstance* self, int32_t index, RValue* result);
bool get_nan(CInstance* self, int32_t index, RValue* result);
bool get_object_index(CInstance* self, int32_t index, RValue* result);
bool get_path_endaction(CInstance* self, int32_t index, RValue* result);
bool get_path_index(CInstance* self, int32_t index, RValue* result);
bool get_path_orientation(CInstance* self, int32_t index, RValue* result);
bool get_path_position(CInstance* self, int32_t index, RValue* result);
bool get_path_positionprevious(CInstance* self, int32_t index, RValue* result);
bool get_path_scale(CInstance* self, int32_t index, RValue* result);
bool get_path_speed(CInstance* self, int32_t index, RValue* result);
bool get_persistent(CInstance* self, int32_t index, RValue* result);
bool get_pointer_invalid(CInstance* self, int32_t index, RValue* result);
bool get_pointer_null(CInstance* self, int32_t index, RValue* result);
bool get_solid(CInstance* self, int32_t index, RValue* result);
bool get_speed(CInstance* self, int32_t index, RValue* result);
bool get_sprite_index(CInstance* self, int32_t index, RValue* result);
bool get_timeline_index(CInstance* self, int32_t index, RValue* result);
bool get_timeline_loop(CInstance* self, int32_t index, RValue* result);
bool get_timeline_position(CInstance* self, int32_t index, RValue* result);
bool get_timeline_running(CInstance* self, int32_t index, RValue* result);
bool get_timeline_speed(CInstance* self, int32_t index, RValue* result);
bool get_undefined(CInstance* self, int32_t index, RValue* result);
bool get_visible(CInstance* self, int32_t index, RValue* result);
bool get_vspeed(CInstance* self, int32_t index, RValue* result);
bool get_x(CInstance* self, int32_t index, RValue* result);
bool get_xprevious(CInstance* self, int32_t index, RValue* result);
bool get_xstart(CInstance* self, int32_t index, RValue* result);
bool get_y(CInstance* self, int32_t index, RValue* result);
bool get_yprevious(CInstance* self, int32_t index, RValue* result);
bool get_ystart(CInstance* self, int32_t index, RValue* result);
bool get_zero(CInstance* self, int32_t index, RValue* result);
bool get_os_type(CInstance* self, int32_t index, RValue* result);
// The system's version and the window's client size.
bool get_os_version(CInstance* self, int32_t index, RValue* result);
bool get_browser_width(CInstance* self, int32_t index, RValue* result);
bool get_browser_height(CInstance* self, int32_t index, RValue* result);
// Frames of the previous whole second, the engine clock in milliseconds and
// the parts of the present date.
bool get_fps(CInstance* self, int32_t index, RValue* result);
bool get_current_time(CInstance* self, int32_t index, RValue* result);
bool get_current_year(CInstance* self, int32_t index, RValue* result);
bool get_current_month(CInstance* self, int32_t index, RValue* result);
bool get_current_day(CInstance* self, int32_t index, RValue* result);
bool get_current_weekday(CInstance* self, int32_t index, RValue* result);
bool get_current_hour(CInstance* self, int32_t index, RValue* result);
bool get_current_minute(CInstance* self, int32_t index, RValue* result);
bool get_current_second(CInstance* self, int32_t index, RValue* result);
// The event being performed: type, number, object and action.
bool get_event_type(CInstance* self, int32_t index, RValue* result);
bool get_event_number(CInstance* self, int32_t index, RValue* result);
bool get_event_object(CInstance* self, int32_t index, RValue* result);
bool get_event_action(CInstance* self, int32_t index, RValue* result);
// The current room, -1 without one; the first and last of the room order.
bool get_room(CInstance* self, int32_t index, RValue* result);
bool get_room_first(CInstance* self, int32_t index, RValue* result);
// Asks for a room change, as room_goto does.
bool set_room(CInstance* self, int32_t index, RValue* value);
bool get_room_last(CInstance* self, int32_t index, RValue* result);
// Active instances of the current room: their count, and the id at index.
bool get_instance_count(CInstance* self, int32_t index, RValue* result);
bool get_instance_id(CInstance* self, int32_t index, RValue* result);
// Folders, each ending in a separator.
bool get_program_directory(CInstance* self, int32_t index, RValue* result);
bool get_working_directory(CInstance* self, int32_t index, RValue* result);
bool get_temp_directory(CInstance* self, int32_t index, RValue* result);
// Makes value a string of path ending in a separator (one is added when the
// last character is neither '/' nor a backslash); an empty path gives "./".
void SetDirectoryStringValue(RValue* value, const std::string& path);

bool set_alarm(CInstance* self, int32_t index, RValue* value);
bool set_friction(CInstance* self, int32_t index, RValue* value);
bool set_gravity(CInstance* self, int32_t index, RValue* value);
bool set_gravity_direction(CInstance* self, int32_t index, RValue* value);
bool set_image_alpha(CInstance* self, int32_t index, RValue* value);
bool set_image_angle(CInstance* self, int32_t index, RValue* value);
bool set_image_blend(CInstance* self, int32_t index, RValue* value);
bool set_image_index(CInstance* self, int32_t index, RValue* value);
bool set_image_speed(CInstance* self, int32_t index, RValue* value);
bool set_image_xscale(CInstance* self, int32_t index, RValue* value);
bool set_image_yscale(CInstance* self, int32_t index, RValue* value);
bool set_persistent(CInstance* self, int32_t index, RValue* value);
bool set_solid(CInstance* self, int32_t index, RValue* value);
bool set_visible(CInstance* self, int32_t index, RValue* value);
bool set_x(CInstance* self, int32_t index, RValue* value);
bool set_xprevious(CInstance* self, int32_t index, RValue* value);
bool set_xstart(CInstance* self, int32_t index, RValue* value);
bool set_y(CInstance* self, int32_t index, RValue* value);
bool set_yprevious(CInstance* self, int32_t index, RValue* value);
bool set_ystart(CInstance* self, int32_t index, RValue* value);

// Motion, depth, mask, single image and the path and time-line record.
bool set_hspeed(CInstance* self, int32_t index, RValue* value);
bool set_vspeed(CInstance* self, int32_t index, RValue* value);
bool set_direction(CInstance* self, int32_t index, RValue* value);
bool set_speed(CInstance* self, int32_t index, RValue* value);
bool set_depth(CInstance* self, int32_t index, RValue* value);
bool set_image_single(CInstance* self, int32_t index, RValue* value);
bool set_mask_index(CInstance* self, int32_t index, RValue* value);
bool set_path_position(CInstance* self, int32_t index, RValue* value);
bool set_path_positionprevious(CInstance* self, int32_t index, RValue* value);
bool set_path_speed(CInstance* self, int32_t index, RValue* value);
bool set_path_scale(CInstance* self, int32_t index, RValue* value);
bool set_path_orientation(CInstance* self, int32_t index, RValue* value);
bool set_path_endaction(CInstance* self, int32_t index, RValue* value);
bool set_timeline_index(CInstance* self, int32_t index, RValue* value);
bool set_timeline_position(CInstance* self, int32_t index, RValue* value);
bool set_timeline_speed(CInstance* self, int32_t index, RValue* value);
bool set_timeline_running(CInstance* self, int32_t index, RValue* value);
bool set_timeline_loop(CInstance* self, int32_t index, RValue* value);
bool get_image_single(CInstance* self, int32_t index, RValue* result);

// The classic game state, the current room, transitions and errors.
bool set_transition_kind(CInstance* self, int32_t index, RValue* value);
bool set_transition_steps(CInstance* self, int32_t index, RValue* value);
bool get_score(CInstance* self, int32_t index, RValue* result);
bool set_score(CInstance* self, int32_t index, RValue* value);
bool get_lives(CInstance* self, int32_t index, RValue* result);
bool set_lives(CInstance* self, int32_t index, RValue* value);
bool get_health(CInstance* self, int32_t index, RValue* result);
bool set_health(CInstance* self, int32_t index, RValue* value);
bool get_room_width(CInstance* self, int32_t index, RValue* result);
bool set_room_width(CInstance* self, int32_t index, RValue* value);
bool get_room_height(CInstance* self, int32_t index, RValue* result);
bool set_room_height(CInstance* self, int32_t index, RValue* value);
bool get_room_caption(CInstance* self, int32_t index, RValue* result);
bool set_room_caption(CInstance* self, int32_t index, RValue* value);
bool get_room_speed(CInstance* self, int32_t index, RValue* result);
bool set_room_speed(CInstance* self, int32_t index, RValue* value);
bool get_room_persistent(CInstance* self, int32_t index, RValue* result);
bool set_room_persistent(CInstance* self, int32_t index, RValue* value);
bool get_show_score(CInstance* self, int32_t index, RValue* result);
bool set_show_score(CInstance* self, int32_t index, RValue* value);
bool get_show_lives(CInstance* self, int32_t index, RValue* result);
bool set_show_lives(CInstance* self, int32_t index, RValue* value);
bool get_show_health(CInstance* self, int32_t index, RValue* result);
bool set_show_health(CInstance* self, int32_t index, RValue* value);
bool get_caption_score(CInstance* self, int32_t index, RValue* result);
bool set_caption_score(CInstance* self, int32_t index, RValue* value);
bool get_caption_lives(CInstance* self, int32_t index, RValue* result);
bool set_caption_lives(CInstance* self, int32_t index, RValue* value);
bool get_caption_health(CInstance* self, int32_t index, RValue* result);
bool set_caption_health(CInstance* self, int32_t index, RValue* value);
bool get_error_occurred(CInstance* self, int32_t index, RValue* result);
bool set_error_occurred(CInstance* self, int32_t index, RValue* value);
bool get_error_last(CInstance* self, int32_t index, RValue* result);
bool get_game_display_name(CInstance* self, int32_t index, RValue* result);
bool set_error_last(CInstance* self, int32_t index, RValue* value);
bool get_font_texture_page_size(CInstance* self, int32_t index, RValue* result);
bool set_font_texture_page_size(CInstance* self, int32_t index, RValue* value);
bool get_debug_mode(CInstance* self, int32_t index, RValue* result);
bool get_game_id(CInstance* self, int32_t index, RValue* result);
bool get_game_project_name(CInstance* self, int32_t index, RValue* result);
bool get_game_save_id(CInstance* self, int32_t index, RValue* result);
bool get_view_current(CInstance* self, int32_t index, RValue* result);
bool get_application_surface(CInstance* self, int32_t index, RValue* result);
// The game state back to its start values (start of a run, tests).
void ResetGameStateVariables();

// The current room's backgrounds and views (index 0..7, else 0).
bool get_background_visible(CInstance* self, int32_t index, RValue* result);
bool set_background_visible(CInstance* self, int32_t index, RValue* value);
bool get_background_foreground(CInstance* self, int32_t index, RValue* result);
bool set_background_foreground(CInstance* self, int32_t index, RValue* value);
bool get_background_htiled(CInstance* self, int32_t index, RValue* result);
bool set_background_htiled(CInstance* self, int32_t index, RValue* value);
bool get_background_vtiled(CInstance* self, int32_t index, RValue* result);
bool set_background_vtiled(CInstance* self, int32_t index, RValue* value);
bool get_background_index(CInstance* self, int32_t index, RValue* result);
bool set_background_index(CInstance* self, int32_t index, RValue* value);
bool get_background_blend(CInstance* self, int32_t index, RValue* result);
bool set_background_blend(CInstance* self, int32_t index, RValue* value);
bool get_background_x(CInstance* self, int32_t index, RValue* result);
bool set_background_x(CInstance* self, int32_t index, RValue* value);
bool get_background_y(CInstance* self, int32_t index, RValue* result);
bool set_background_y(CInstance* self, int32_t index, RValue* value);
bool get_background_xscale(CInstance* self, int32_t index, RValue* result);
bool set_background_xscale(CInstance* self, int32_t index, RValue* value);
bool get_background_yscale(CInstance* self, int32_t index, RValue* result);
bool set_background_yscale(CInstance* self, int32_t index, RValue* value);
bool get_background_hspeed(CInstance* self, int32_t index, RValue* result);
bool set_background_hspeed(CInstance* self, int32_t index, RValue* value);
bool get_background_vspeed(CInstance* self, int32_t index, RValue* result);
bool set_background_vspeed(CInstance* self, int32_t index, RValue* value);
bool get_background_alpha(CInstance* self, int32_t index, RValue* result);
bool set_background_alpha(CInstance* self, int32_t index, RValue* value);
bool get_view_visible(CInstance* self, int32_t index, RValue* result);
bool set_view_visible(CInstance* self, int32_t index, RValue* value);
bool get_view_xview(CInstance* self, int32_t index, RValue* result);
bool set_view_xview(CInstance* self, int32_t index, RValue* value);
bool get_view_yview(CInstance* self, int32_t index, RValue* result);
bool set_view_yview(CInstance* self, int32_t index, RValue* value);
bool get_view_wview(CInstance* self, int32_t index, RValue* result);
bool set_view_wview(CInstance* self, int32_t index, RValue* value);
bool get_view_hview(CInstance* self, int32_t index, RValue* result);
bool set_view_hview(CInstance* self, int32_t index, RValue* value);
bool get_view_angle(CInstance* self, int32_t index, RValue* result);
bool set_view_angle(CInstance* self, int32_t index, RValue* value);
bool get_view_xport(CInstance* self, int32_t index, RValue* result);
bool set_view_xport(CInstance* self, int32_t index, RValue* value);
bool get_view_yport(CInstance* self, int32_t index, RValue* result);
bool set_view_yport(CInstance* self, int32_t index, RValue* value);
bool get_view_wport(CInstance* self, int32_t index, RValue* result);
bool set_view_wport(CInstance* self, int32_t index, RValue* value);
bool get_view_hport(CInstance* self, int32_t index, RValue* result);
bool set_view_hport(CInstance* self, int32_t index, RValue* value);
bool get_view_hborder(CInstance* self, int32_t index, RValue* result);
bool set_view_hborder(CInstance* self, int32_t index, RValue* value);
bool get_view_vborder(CInstance* self, int32_t index, RValue* result);
bool set_view_vborder(CInstance* self, int32_t index, RValue* value);
bool get_view_hspeed(CInstance* self, int32_t index, RValue* result);
bool set_view_hspeed(CInstance* self, int32_t index, RValue* value);
bool get_view_vspeed(CInstance* self, int32_t index, RValue* result);
bool set_view_vspeed(CInstance* self, int32_t index, RValue* value);
bool get_view_object(CInstance* self, int32_t index, RValue* result);
bool set_view_object(CInstance* self, int32_t index, RValue* value);
bool get_view_surface_id(CInstance* self, int32_t index, RValue* result);
bool set_view_surface_id(CInstance* self, int32_t index, RValue* value);
bool get_view_camera(CInstance* self, int32_t index, RValue* result);
bool set_view_camera(CInstance* self, int32_t index, RValue* value);
bool get_background_color(CInstance* self, int32_t index, RValue* result);
bool set_background_color(CInstance* self, int32_t index, RValue* value);
bool get_background_showcolor(CInstance* self, int32_t index, RValue* result);
bool set_background_showcolor(CInstance* self, int32_t index, RValue* value);
bool get_view_enabled(CInstance* self, int32_t index, RValue* result);
bool set_view_enabled(CInstance* self, int32_t index, RValue* value);

// Sprites and layers of instances.
bool set_sprite_index(CInstance* self, int32_t index, RValue* value);
bool get_image_number(CInstance* self, int32_t index, RValue* result);
bool get_sprite_width(CInstance* self, int32_t index, RValue* result);
bool get_sprite_height(CInstance* self, int32_t index, RValue* result);
bool get_sprite_xoffset(CInstance* self, int32_t index, RValue* result);
bool get_sprite_yoffset(CInstance* self, int32_t index, RValue* result);
bool get_in_collision_tree(CInstance* self, int32_t index, RValue* result);
bool set_layer(CInstance* self, int32_t index, RValue* value);
// The sprite changes: frame count unknown, an image index past the new
// sprite's frames back to 0, the box dirty.
void SetInstanceSprite(CInstance* inst, int32_t index);

// The running script's arguments; argument0..argument15 read undefined
// past the count, and an index picks an element of an array argument.
bool get_argument_count(CInstance* self, int32_t index, RValue* result);
bool get_argument(CInstance* self, int32_t index, RValue* result);
bool set_argument(CInstance* self, int32_t index, RValue* value);
bool GetNumberedArgument(int32_t k, CInstance* self, int32_t index, RValue* result);
bool SetNumberedArgument(int32_t k, CInstance* self, int32_t index, RValue* value);
template <int32_t K>
bool get_argument_k(CInstance* self, int32_t index, RValue* result) {
    return GetNumberedArgument(K, self, index, result);
}
template <int32_t K>
bool set_argument_k(CInstance* self, int32_t index, RValue* value) {
    return SetNumberedArgument(K, self, index, value);
}

// The cursor sprite, -1 when none; the real frame rate of the last frame.
bool get_cursor_sprite(CInstance* self, int32_t index, RValue* result);
bool set_cursor_sprite(CInstance* self, int32_t index, RValue* value);
bool get_fps_real(CInstance* self, int32_t index, RValue* result);

// Physics: no instance has a body and no room a world.
bool get_physics(CInstance* self, int32_t index, RValue* result);
bool get_phy_collision_x(CInstance* self, int32_t index, RValue* result);
bool get_phy_collision_y(CInstance* self, int32_t index, RValue* result);
bool get_phy_col_normal_x(CInstance* self, int32_t index, RValue* result);
bool get_phy_col_normal_y(CInstance* self, int32_t index, RValue* result);
bool set_phy_position_x(CInstance* self, int32_t index, RValue* value);
bool set_phy_position_y(CInstance* self, int32_t index, RValue* value);
bool set_phy_linear_velocity_x(CInstance* self, int32_t index, RValue* value);
bool set_phy_linear_velocity_y(CInstance* self, int32_t index, RValue* value);
bool set_phy_speed_x(CInstance* self, int32_t index, RValue* value);
bool set_phy_speed_y(CInstance* self, int32_t index, RValue* value);
bool set_phy_rotation(CInstance* self, int32_t index, RValue* value);
bool set_phy_angular_velocity(CInstance* self, int32_t index, RValue* value);
bool set_phy_angular_damping(CInstance* self, int32_t index, RValue* value);
bool set_phy_linear_damping(CInstance* self, int32_t index, RValue* value);
bool set_phy_bullet(CInstance* self, int32_t index, RValue* value);
bool set_phy_fixed_rotation(CInstance* self, int32_t index, RValue* value);
bool set_phy_active(CInstance* self, int32_t index, RValue* value);

// Reports "<name> is not available yet" and answers false.
bool ReportVariableUnavailable(const char* name);

// Keyboard and mouse, kept by the input state.
bool get_mouse_x(CInstance* self, int32_t index, RValue* result);
bool get_mouse_y(CInstance* self, int32_t index, RValue* result);
bool get_mouse_button(CInstance* self, int32_t index, RValue* result);
bool set_mouse_button(CInstance* self, int32_t index, RValue* value);
bool get_mouse_lastbutton(CInstance* self, int32_t index, RValue* result);
bool set_mouse_lastbutton(CInstance* self, int32_t index, RValue* value);
bool get_keyboard_key(CInstance* self, int32_t index, RValue* result);
bool set_keyboard_key(CInstance* self, int32_t index, RValue* value);
bool get_keyboard_lastkey(CInstance* self, int32_t index, RValue* result);
bool set_keyboard_lastkey(CInstance* self, int32_t index, RValue* value);
bool get_keyboard_lastchar(CInstance* self, int32_t index, RValue* result);
bool set_keyboard_lastchar(CInstance* self, int32_t index, RValue* value);
bool get_keyboard_string(CInstance* self, int32_t index, RValue* result);
bool set_keyboard_string(CInstance* self, int32_t index, RValue* value);
