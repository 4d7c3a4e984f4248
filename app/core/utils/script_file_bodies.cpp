// The bodies of the utility script files: run once at start-up, each binds
// its functions to global variables of their names as method values, so any
// script can call them by name. The shared utility file binds its 29 in the
// order callers have always seen them bound.
#include "app/core/global_functions.h"

VSL_VAR(GetStringWidth);
VSL_VAR(_is_digit);
VSL_VAR(arrayToList);
VSL_VAR(arrayToNumList);
VSL_VAR(array_sort_custom);
VSL_VAR(check_email_scope);
VSL_VAR(date_from_timestamp);
VSL_VAR(dec_to_hex);
VSL_VAR(destroyOriginalObjectOrArray);
VSL_VAR(draw_horizontal_line);
VSL_VAR(draw_vertical_line);
VSL_VAR(drop_shadow_ext_text_transformed);
VSL_VAR(drop_shadow_text);
VSL_VAR(drop_shadow_text_ext);
VSL_VAR(drop_shadow_text_transformed);
VSL_VAR(ds_list_reverse);
VSL_VAR(exists);
VSL_VAR(file_dropper_init);
VSL_VAR(file_dropper_prepare_buffer);
VSL_VAR(file_dropper_set_allow);
VSL_VAR(file_dropper_set_default_allow);
VSL_VAR(file_dropper_set_default_effect);
VSL_VAR(file_dropper_set_effect);
VSL_VAR(gamepad_force_focus);
VSL_VAR(gamepad_force_focus_prepare_buffer);
VSL_VAR(getConnectInfo);
VSL_VAR(ini_to_struct);
VSL_VAR(isAnyParamUndefined);
VSL_VAR(isAnyParamWrongType);
VSL_VAR(isSettingsINI);
VSL_VAR(is_array_object);
VSL_VAR(json_validate_bool);
VSL_VAR(log);
VSL_VAR(map_to_struct);
VSL_VAR(move_windows);
VSL_VAR(natural_compare);
VSL_VAR(remark_project_lists);
VSL_VAR(scr_add_priority_queue);
VSL_VAR(scr_copy_json);
VSL_VAR(scr_count_insensitive);
VSL_VAR(scr_dig_to_hex);
VSL_VAR(scr_get_sum);
VSL_VAR(scr_getfilepath);
VSL_VAR(scr_hex_to_num);
VSL_VAR(scr_json_decode);
VSL_VAR(scr_position_insensitive);
VSL_VAR(scr_readfile);
VSL_VAR(scr_real);
VSL_VAR(scr_remap);
VSL_VAR(scr_replace_all_insensitive);
VSL_VAR(scr_replace_insensitive);
VSL_VAR(scr_sleep);
VSL_VAR(scr_true_alphaorder);
VSL_VAR(sort_ds_list_by_key);
VSL_VAR(src_get_timezone);
VSL_VAR(src_get_timezone_str);
VSL_VAR(string_all_pos);
VSL_VAR(string_capitalize);
VSL_VAR(string_get_line);
VSL_VAR(string_pos_count);
VSL_VAR(string_split);
VSL_VAR(string_word_wrap);
VSL_VAR(struct_to_ini);
VSL_VAR(struct_to_map);
VSL_VAR(swap_hex_digits);
VSL_VAR(trim);
VSL_VAR(unix_timestamp);
VSL_VAR(unix_timestamp2);
VSL_VAR(verifyJson);

#define BIND(name) \
    app::GlobalFunction { vsl::vars::name, "vsl_Script_" #name }

VSL_GLOBAL_SCRIPT(scr_custom_functions) {
    app::bind_global_functions({
        BIND(scr_position_insensitive),
        BIND(scr_count_insensitive),
        BIND(scr_replace_insensitive),
        BIND(scr_replace_all_insensitive),
        BIND(getConnectInfo),
        BIND(log),
        BIND(ini_to_struct),
        BIND(struct_to_ini),
        BIND(unix_timestamp),
        BIND(unix_timestamp2),
        BIND(date_from_timestamp),
        BIND(src_get_timezone),
        BIND(src_get_timezone_str),
        BIND(draw_horizontal_line),
        BIND(draw_vertical_line),
        BIND(drop_shadow_text),
        BIND(drop_shadow_text_ext),
        BIND(drop_shadow_text_transformed),
        BIND(drop_shadow_ext_text_transformed),
        BIND(move_windows),
        BIND(check_email_scope),
        BIND(is_array_object),
        BIND(trim),
        BIND(isAnyParamUndefined),
        BIND(isAnyParamWrongType),
        BIND(verifyJson),
        BIND(exists),
        BIND(GetStringWidth),
        BIND(isSettingsINI),
    });
    return result;
}

VSL_GLOBAL_SCRIPT(destroyOriginalObjectArray) {
    app::bind_global_functions({BIND(destroyOriginalObjectOrArray)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_copy_json) {
    app::bind_global_functions({BIND(scr_copy_json)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_map_to_struct) {
    app::bind_global_functions({BIND(map_to_struct)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_struct_to_map) {
    app::bind_global_functions({BIND(struct_to_map)});
    return result;
}

VSL_GLOBAL_SCRIPT(arrayToList) {
    app::bind_global_functions({BIND(arrayToList)});
    return result;
}

VSL_GLOBAL_SCRIPT(arrayToNumList) {
    app::bind_global_functions({BIND(arrayToNumList)});
    return result;
}

VSL_GLOBAL_SCRIPT(ds_list_reverse) {
    app::bind_global_functions({BIND(ds_list_reverse)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_json_decode) {
    app::bind_global_functions({
        BIND(scr_json_decode),
        BIND(json_validate_bool),
    });
    return result;
}

VSL_GLOBAL_SCRIPT(scr_add_priority_queue) {
    app::bind_global_functions({BIND(scr_add_priority_queue)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_sleep) {
    app::bind_global_functions({BIND(scr_sleep)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_dig_to_hex) {
    app::bind_global_functions({BIND(scr_dig_to_hex)});
    return result;
}

VSL_GLOBAL_SCRIPT(dec_to_hex) {
    app::bind_global_functions({BIND(dec_to_hex)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_hex_to_num) {
    app::bind_global_functions({BIND(scr_hex_to_num)});
    return result;
}

VSL_GLOBAL_SCRIPT(swap_hex_digits) {
    app::bind_global_functions({BIND(swap_hex_digits)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_real) {
    app::bind_global_functions({BIND(scr_real)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_remap) {
    app::bind_global_functions({BIND(scr_remap)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_split) {
    app::bind_global_functions({BIND(string_split)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_pos_count) {
    app::bind_global_functions({BIND(string_pos_count)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_all_pos) {
    app::bind_global_functions({BIND(string_all_pos)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_get_line) {
    app::bind_global_functions({BIND(string_get_line)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_word_wrap) {
    app::bind_global_functions({BIND(string_word_wrap)});
    return result;
}

VSL_GLOBAL_SCRIPT(string_capitalize) {
    app::bind_global_functions({BIND(string_capitalize)});
    return result;
}

VSL_GLOBAL_SCRIPT(natural_compare) {
    app::bind_global_functions({
        BIND(sort_ds_list_by_key),
        BIND(remark_project_lists),
        BIND(_is_digit),
        BIND(natural_compare),
    });
    return result;
}

VSL_GLOBAL_SCRIPT(scr_true_alphaorder) {
    app::bind_global_functions({BIND(scr_true_alphaorder)});
    return result;
}

VSL_GLOBAL_SCRIPT(array_sort_custom) {
    app::bind_global_functions({BIND(array_sort_custom)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_getfilepath) {
    app::bind_global_functions({BIND(scr_getfilepath)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_readfile) {
    app::bind_global_functions({BIND(scr_readfile)});
    return result;
}

VSL_GLOBAL_SCRIPT(scr_get_sum) {
    app::bind_global_functions({BIND(scr_get_sum)});
    return result;
}
