#pragma once
// The command catalogue `command_list`: one definition map per command id,
// 0 to 348, built once at start-up and read by the command editor, the
// creation of command lines and the executor.
//
//     Value def = vsl::ds_list_find_value(vsl::global(vsl::vars::command_list), 7);
//     Value boxes = vsl::ds_map_find_value(def, "amount");   // 83

#include "engine/vsl/vsl_register.h"

VSL_VAR(command_list);

// scr_command_list(): creates `command_list` and fills it with every
// definition, in id order, then closes each with its box count.
VSL_DECLARE_SCRIPT(scr_command_list);
// add_command(name, colour, height, allow-OBS flag, async pair) -> the new
// definition, appended at the list's current size.
VSL_DECLARE_SCRIPT(add_command);
// add_command_box(definition, label key, kind, slot, default, width, options):
// appends the next box to a definition.
VSL_DECLARE_SCRIPT(add_command_box);

namespace catalogue {

// The number of command ids; extension commands count from 100000 instead.
constexpr int COMMAND_COUNT = 349;

}  // namespace catalogue
