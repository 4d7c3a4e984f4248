#pragma once
// The utility scripts that other areas of the application call directly.
// Each is registered under its own name, so scripts, method values and
// extensions reach the same function.

#include "engine/vsl/vsl_register.h"

VSL_DECLARE_SCRIPT(scr_dig_to_hex);
VSL_DECLARE_SCRIPT(unix_timestamp);
VSL_DECLARE_SCRIPT(unix_timestamp2);
VSL_DECLARE_SCRIPT(date_from_timestamp);
VSL_DECLARE_SCRIPT(src_get_timezone);
VSL_DECLARE_SCRIPT(src_get_timezone_str);
VSL_DECLARE_SCRIPT(ini_to_struct);
VSL_DECLARE_SCRIPT(exists);
VSL_DECLARE_SCRIPT(log);
VSL_DECLARE_SCRIPT(getConnectInfo);
VSL_DECLARE_SCRIPT(struct_to_ini);

// Hexadecimal and numbers.
VSL_DECLARE_SCRIPT(dec_to_hex);
VSL_DECLARE_SCRIPT(scr_hex_to_num);
VSL_DECLARE_SCRIPT(scr_real);
VSL_DECLARE_SCRIPT(scr_remap);
VSL_DECLARE_SCRIPT(swap_hex_digits);

// Container trees.
VSL_DECLARE_SCRIPT(arrayToList);
VSL_DECLARE_SCRIPT(arrayToNumList);
VSL_DECLARE_SCRIPT(destroyOriginalObjectOrArray);
VSL_DECLARE_SCRIPT(ds_list_reverse);
VSL_DECLARE_SCRIPT(map_to_struct);
VSL_DECLARE_SCRIPT(scr_copy_json);
VSL_DECLARE_SCRIPT(struct_to_map);

// JSON text decoder.
VSL_DECLARE_SCRIPT(json_validate_bool);
VSL_DECLARE_SCRIPT(scr_json_decode);

// Timed action queue (the begin step drains it through timer_actions.h).
VSL_DECLARE_SCRIPT(scr_add_priority_queue);
VSL_DECLARE_SCRIPT(scr_sleep);

// Value and request checks.
VSL_DECLARE_SCRIPT(check_email_scope);
VSL_DECLARE_SCRIPT(isAnyParamUndefined);
VSL_DECLARE_SCRIPT(isAnyParamWrongType);
VSL_DECLARE_SCRIPT(isSettingsINI);
VSL_DECLARE_SCRIPT(is_array_object);
VSL_DECLARE_SCRIPT(verifyJson);

// String functions and case-insensitive search.
VSL_DECLARE_SCRIPT(scr_count_insensitive);
VSL_DECLARE_SCRIPT(scr_position_insensitive);
VSL_DECLARE_SCRIPT(scr_replace_all_insensitive);
VSL_DECLARE_SCRIPT(scr_replace_insensitive);
VSL_DECLARE_SCRIPT(string_all_pos);
VSL_DECLARE_SCRIPT(string_capitalize);
VSL_DECLARE_SCRIPT(string_get_line);
VSL_DECLARE_SCRIPT(string_pos_count);
VSL_DECLARE_SCRIPT(string_split);
VSL_DECLARE_SCRIPT(string_word_wrap);
VSL_DECLARE_SCRIPT(trim);

// Orders and sorting.
VSL_DECLARE_SCRIPT(_is_digit);
VSL_DECLARE_SCRIPT(array_sort_custom);
VSL_DECLARE_SCRIPT(natural_compare);
VSL_DECLARE_SCRIPT(remark_project_lists);
VSL_DECLARE_SCRIPT(scr_true_alphaorder);
VSL_DECLARE_SCRIPT(sort_ds_list_by_key);

// Files.
VSL_DECLARE_SCRIPT(scr_get_sum);
VSL_DECLARE_SCRIPT(scr_getfilepath);
VSL_DECLARE_SCRIPT(scr_readfile);

// Drawing.
VSL_DECLARE_SCRIPT(GetStringWidth);
VSL_DECLARE_SCRIPT(draw_horizontal_line);
VSL_DECLARE_SCRIPT(draw_vertical_line);
VSL_DECLARE_SCRIPT(drop_shadow_ext_text_transformed);
VSL_DECLARE_SCRIPT(drop_shadow_text);
VSL_DECLARE_SCRIPT(drop_shadow_text_ext);
VSL_DECLARE_SCRIPT(drop_shadow_text_transformed);
VSL_DECLARE_SCRIPT(move_windows);

// Native library wrappers.
VSL_DECLARE_SCRIPT(file_dropper_init);
VSL_DECLARE_SCRIPT(file_dropper_prepare_buffer);
VSL_DECLARE_SCRIPT(file_dropper_set_allow);
VSL_DECLARE_SCRIPT(file_dropper_set_default_allow);
VSL_DECLARE_SCRIPT(file_dropper_set_default_effect);
VSL_DECLARE_SCRIPT(file_dropper_set_effect);
VSL_DECLARE_SCRIPT(gamepad_force_focus);
VSL_DECLARE_SCRIPT(gamepad_force_focus_prepare_buffer);
