// Copying, pasting and deleting command lines with their block counts kept
// right: a block command's v0 (and v1 of If) count the lines of its block.
#include "app/commands/buttons.h"

#include "app/commands/editor_links.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

namespace {

double number_at(const Value& map, const char* key) {
    const Value v = vsl::ds_map_find_value(map, key);
    return v.is_undefined() ? 0 : v.to_real();
}

Value line_at(const Value& list, double i) { return vsl::ds_list_find_value(list, i); }

bool is_selected(const Value& line) {
    const Value sel = vsl::ds_map_find_value(line, "sel");
    return !sel.is_undefined() && sel.to_bool();
}

// The selected lines among positions [from, from + count).
double count_selected(const Value& list, double from, double count) {
    double n = 0;
    for (double j = from; j < from + count; ++j)
        if (is_selected(line_at(list, j))) ++n;
    return n;
}

}  // namespace

// (list, pos, count): every block before pos whose block reaches pos grows by
// count (shrinks when negative); an If's else part when pos lies in it.
VSL_SCRIPT(scr_expand_statement) {
    const Value list = app::arg_value(argc, args, 0);
    const double pos = app::arg_value(argc, args, 1).to_real();
    const double count = app::arg_value(argc, args, 2).to_real();
    for (double i = 0; i < pos; ++i) {
        const Value line = line_at(list, i);
        const double cmd = number_at(line, "cmd");
        if (!buttons::is_statement(cmd)) continue;
        const double v0 = number_at(line, "v0");
        if (pos <= i + v0) {
            vsl::ds_map_set(line, "v0", v0 + count);
        } else if (cmd == buttons::IF_STATEMENT && pos <= i + v0 + number_at(line, "v1")) {
            vsl::ds_map_set(line, "v1", number_at(line, "v1") + count);
        }
    }
    return app::give(result, Value{});
}

VSL_SCRIPT(scr_copy_selected) {
    const Value list = app::arg_value(argc, args, 0);
    const Value copies = app::arg_value(argc, args, 1);
    for (int64_t i = 0, n = vsl::ds_list_size(copies).to_int64(); i < n; ++i) vsl::ds_map_destroy(line_at(copies, static_cast<double>(i)));
    vsl::ds_list_clear(copies);
    const double size = vsl::ds_list_size(list).to_real();
    for (double i = 0; i < size; ++i) {
        const Value line = line_at(list, i);
        if (!is_selected(line)) continue;
        const Value copy = vsl::run_script(vsl_Script_scr_copy_json, line, 1);
        vsl::ds_map_set(copy, "sel", 0);
        vsl::ds_map_set(copy, "pos", -1);
        const double cmd = number_at(copy, "cmd");
        if (buttons::is_statement(cmd)) {
            const double ifLines = number_at(line, "v0");
            vsl::ds_map_set(copy, "v0", count_selected(list, i + 1, ifLines));
            if (cmd == buttons::IF_STATEMENT) vsl::ds_map_set(copy, "v1", count_selected(list, i + 1 + ifLines, number_at(line, "v1")));
        }
        vsl::ds_list_add(copies, copy);
        vsl::ds_list_mark_as_map(copies, vsl::ds_list_size(copies).to_real() - 1);
    }
    app::alert(vsl::run_script(vsl_Script_src_lan_message, "ButtonEdit", "commandsCopied"));
    return app::give(result, Value{});
}

// (copy list, list, pos, mode): mode 0 inserts at pos, 1 at the end of the
// block of the line at pos, 2 at the end of its If's else part.
VSL_SCRIPT(scr_paste_commands) {
    const Value copies = app::arg_value(argc, args, 0);
    const Value list = app::arg_value(argc, args, 1);
    const double pos = app::arg_value(argc, args, 2).to_real();
    const double mode = app::arg_value(argc, args, 3).to_real();
    const double n = vsl::ds_list_size(copies).to_real();
    double at = pos;
    if (mode == 1 || mode == 2) {
        const Value target = line_at(list, pos);
        const double v0 = number_at(target, "v0");
        if (mode == 1) {
            at = pos + v0 + 1;
            vsl::ds_map_set(target, "v0", v0 + n);
        } else {
            const double v1 = number_at(target, "v1");
            at = pos + v0 + v1 + 1;
            vsl::ds_map_set(target, "v1", v1 + n);
        }
    }
    vsl::run_script(vsl_Script_scr_expand_statement, list, pos, n);
    for (double i = n - 1; i >= 0; --i) {
        vsl::ds_list_insert(list, at, vsl::run_script(vsl_Script_scr_copy_json, line_at(copies, i), 1));
        vsl::ds_list_mark_as_map(list, at);
    }
    buttons::command_editor_update_selection();
    return app::give(result, Value{});
}

VSL_SCRIPT(scr_delete_selected) {
    const Value list = app::arg_value(argc, args, 0);
    const int64_t steps = vsl::ds_list_size(list).to_int64();
    double i = 0;
    for (int64_t step = 0; step < steps; ++step) {
        const Value line = line_at(list, i);
        if (!is_selected(line)) {
            ++i;
            continue;
        }
        vsl::run_script(vsl_Script_scr_expand_statement, list, i, -1);
        vsl::ds_map_destroy(line);
        vsl::ds_list_delete(list, i);
    }
    buttons::command_editor_update_selection();
    return app::give(result, Value{});
}
