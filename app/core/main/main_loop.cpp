// The main object's Begin Step: the main loop. Per-frame bookkeeping of the
// windows, the system variables buttons read, the timed actions and the
// hotkeys, in this order.

#include <cmath>
#include <cstdint>

#include "app/core/main/hotkeys.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(doOBSRetryRequests);
VSL_SCRIPT_LINK(window_create);

VSL_VAR(update_visual);
VSL_VAR(fullFPS);
VSL_VAR(text_box_tab);
VSL_VAR(text_box_tab_min);
VSL_VAR(text_box_tab_max);
VSL_VAR(text_box_id);
VSL_VAR(text_cursor);
VSL_VAR(text_left_click);
VSL_VAR(text_right_click);
VSL_VAR(mouseX);
VSL_VAR(mouseY);
VSL_VAR(text_add_char);
VSL_VAR(text_action);
VSL_VAR(global_variable);
VSL_VAR(current_cursor);
VSL_VAR(main_json);
VSL_VAR(LMBDoubleTap);
VSL_VAR(interface_zoom);
VSL_VAR(qf_start_time);
VSL_VAR(last_cursor);
VSL_VAR(bigger);
VSL_VAR(total_height);
VSL_VAR(hasUpdate);
VSL_VAR(current_time);
VSL_VAR(fps);
VSL_VAR(view_wport);

namespace {

bool equals(const Value& v, double d) { return app::script_equals(v.raw(), d); }

void redraw_flag() {
    if (vsl::is_available(vsl::link_window_has_focus) && vsl::window_has_focus().to_bool()) {
        vsl::set_global(vsl::vars::update_visual, 1);
        return;
    }
    const bool due = main_object::redraw_due(vsl::builtin(vsl::vars::current_time).to_real(),
                                             vsl::builtin(vsl::vars::fps).to_real());
    vsl::set_global(vsl::vars::update_visual, due || vsl::global(vsl::vars::fullFPS).to_bool() ? 1 : 0);
}

void tab_between_boxes() {
    if (equals(vsl::global(vsl::vars::text_box_tab), -1) || vsl::global(vsl::vars::text_box_tab).is_undefined()) return;
    const int64_t box = main_object::tab_target(vsl::global(vsl::vars::text_box_tab_min).to_real());
    if (box >= 0) {
        const int64_t id = vsl::global(vsl::vars::text_box_id).to_int64();
        vsl::set_global(vsl::vars::text_box_id, Value::int64((box << 24) | (id & 0xFFFFF)));
        const Value cursor = vsl::global(vsl::vars::text_cursor);
        vsl::array_set(cursor, 0, vsl::global(vsl::vars::text_box_tab_max));
        vsl::array_set(cursor, 1, vsl::global(vsl::vars::text_box_tab_max));
        vsl::set_global(vsl::vars::text_cursor, cursor);
    }
    vsl::set_global(vsl::vars::text_box_tab, -1);
}

void system_variables(ZBObjectBase* main) {
    const double now = vsl::builtin(vsl::vars::current_time).to_real();
    const Value map = vsl::global(vsl::vars::global_variable);
    vsl::ds_map_set(map, "since_2020", vsl::member(main, vsl::vars::qf_start_time).to_real() + std::trunc(now / 1000));
    vsl::ds_map_set(map, "elapsed_time", now / 1000);
    if (vsl::is_available(vsl::link_display_mouse_get_x)) {
        vsl::ds_map_set(map, "mouse_x", vsl::display_mouse_get_x());
        vsl::ds_map_set(map, "mouse_y", vsl::display_mouse_get_y());
    }
}

void cursor_shape(ZBObjectBase* main) {
    // Before the interface globals exist nothing has asked for a shape: the arrow.
    const Value asked = vsl::global(vsl::vars::current_cursor);
    const Value wanted = asked.is_undefined() ? Value::real(0) : asked;
    if (!app::script_equals(vsl::member(main, vsl::vars::last_cursor).raw(), wanted.raw())) {
        vsl::set_member(main, vsl::vars::last_cursor, wanted);
        if (vsl::is_available(vsl::link_window_set_cursor)) vsl::window_set_cursor(wanted);
    }
    vsl::set_global(vsl::vars::current_cursor, 0);
}

void deck_list_rows(ZBObjectBase* main) {
    const Value decks = vsl::global(vsl::vars::main_json);
    const double count = decks.is_real() && vsl::ds_exists(decks, 2).to_bool() ? vsl::ds_list_size(decks).to_real() : 0;
    const double rows = main_object::deck_rows(count, vsl::builtin(vsl::vars::view_wport).to_real(),
                                               vsl::member(main, vsl::vars::bigger).to_real());
    if (rows >= 0) vsl::set_member(main, vsl::vars::total_height, rows);
}

}  // namespace

namespace main_object {

bool redraw_due(double now, double fps) {
    const double t = std::fmod(now, 500) - 1.5 * (1000 / (fps > 0 ? fps : 1));
    return t - 0.00001 <= 0.00001;  // "not greater" under the script tolerance
}

int64_t tab_target(double target) {
    if (target == 999999 || target == -1) return -1;
    return target >= 0 ? static_cast<int64_t>(target) : static_cast<int64_t>(std::abs(target + 2));
}

double deck_rows(double decks, double wport, double bigger) {
    const int64_t w = static_cast<int64_t>(wport - (80 + 120 * bigger) - 200);
    const int64_t columns = w / 200 + 1;
    if (columns <= 0) return -1;  // a view too narrow for one column keeps the last count
    return static_cast<double>(static_cast<int64_t>(decks) / columns + 1);
}

}  // namespace main_object

VSL_OBJECT_EVENT(obj_main, Step, 1) {
    ZBObjectBase* main = reinterpret_cast<ZBObjectBase*>(self);
    redraw_flag();
    tab_between_boxes();
    for (const vsl::VariableLink* click : {&vsl::vars::text_left_click, &vsl::vars::text_right_click})
        if (equals(vsl::global(*click), 2)) vsl::set_global(*click, 1);
    if (vsl::is_available(vsl::link_window_mouse_get_x)) {
        const double zoom = vsl::member(main, vsl::vars::interface_zoom).to_real();
        vsl::set_global(vsl::vars::mouseX, std::round(vsl::window_mouse_get_x().to_real() * zoom));
        vsl::set_global(vsl::vars::mouseY, std::round(vsl::window_mouse_get_y().to_real() * zoom));
    }
    vsl::set_global(vsl::vars::text_add_char, "");
    vsl::set_global(vsl::vars::text_action, 0);
    system_variables(main);
    cursor_shape(main);
    deck_list_rows(main);
    vsl::set_global(vsl::vars::LMBDoubleTap, false);
    vsl::run_script(vsl::scripts::doOBSRetryRequests);
    main_object::drain_timed_actions(vsl::builtin(vsl::vars::current_time).to_real());
    // While the deck editor is open no hotkey fires.
    if (vsl::instance_exists(main_objects::OBJ_DECK_EDITOR).to_bool()) return result;
    hotkeys::poll();
    if (vsl::member(main, vsl::vars::hasUpdate).to_bool() &&
        !vsl::instance_exists(main_objects::OBJ_PATCH_NOTE).to_bool())
        vsl::run_script(vsl::scripts::window_create, main_objects::OBJ_PATCH_NOTE, Value{}, Value{});
    return result;
}
