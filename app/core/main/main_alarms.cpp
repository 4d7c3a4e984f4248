// The main object's alarms: the layout pass that follows the window's size,
// the previous version's leftovers, the Wine warning, the end of the
// program, placing the window and switching drawing on, the double-click
// window and pointer input after a window closed.
//
// [SECTION] Layout pass
// [SECTION] Start-up alarms
// [SECTION] Events

#include <cmath>
#include <string>

#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(update_side_menu);

VSL_VAR(real_directory);
VSL_VAR(osType);
VSL_VAR(LMBDoubleTap);
VSL_VAR(windowAutoSizePosition);
VSL_VAR(windowPosX);
VSL_VAR(windowPosY);
VSL_VAR(window_width);
VSL_VAR(window_height);
VSL_VAR(interface_zoom);
VSL_VAR(bigger);
VSL_VAR(position_y);
VSL_VAR(total_height);
VSL_VAR(allow_click);

namespace {

constexpr double ALL_INSTANCES = -3;
constexpr double MINIMISED = -32000;
constexpr double ROW_HEIGHT = 220;

ZBObjectBase* self_object(CInstance* self) { return reinterpret_cast<ZBObjectBase*>(self); }

// A variable another area has not set yet reads as `fallback`.
double number(ZBObjectBase* main, const vsl::VariableLink& var, double fallback = 0) {
    const Value v = vsl::member(main, var);
    return v.is_number() ? v.to_real() : fallback;
}

// Every instance of `object` (or all) in turn, by id.
template <class Fn>
void each_instance(double object, Fn fn) {
    const int32_t count = static_cast<int32_t>(vsl::instance_number(object).to_real());
    for (int32_t i = 0; i < count; ++i) fn(vsl::instance_find(object, i));
}

}  // namespace

namespace main_object {

// [SECTION] Layout pass
void layout_pass(ZBObjectBase* main) {
    vsl::alarm_set(0, 2);
    if (!vsl::is_available(vsl::link_window_get_x)) return;
    // A minimised window reports its edges far off the desktop.
    if (const double x = vsl::window_get_x().to_real(); x > 0) vsl::set_member(main, vsl::vars::windowPosX, x);
    if (const double y = vsl::window_get_y().to_real(); y > 0) vsl::set_member(main, vsl::vars::windowPosY, y);
    const double clientW = vsl::window_get_width().to_real();
    const double clientH = vsl::window_get_height().to_real();
    if (clientW <= 0 || clientH <= 0) return;
    const double zoom = number(main, vsl::vars::interface_zoom, 1);
    const double w = std::round(clientW * zoom);
    const double h = std::round(clientH * zoom);
    if (w == number(main, vsl::vars::window_width) && h == number(main, vsl::vars::window_height)) return;
    vsl::set_member(main, vsl::vars::window_width, w);
    vsl::set_member(main, vsl::vars::window_height, h);
    if (w <= 0 || h <= 0) return;
    // TODO(graphics): the room, view port 0 and the surfaces follow the size
    // once the engine has their built-ins.
    each_instance(ALL_INSTANCES, [](const Value& id) { vsl::perform_user_event(id.to_real(), 14); });
    vsl::set_member(main, vsl::vars::bigger, w > 820 ? 1 : 0);
    vsl::run_script(vsl::scripts::update_side_menu);
    const double rows = number(main, vsl::vars::total_height);
    const double lowest = rows * ROW_HEIGHT - h + 60;
    if (number(main, vsl::vars::position_y) > lowest) vsl::set_member(main, vsl::vars::position_y, lowest);
    if (rows <= std::trunc((h - 55) / ROW_HEIGHT)) vsl::set_member(main, vsl::vars::position_y, 0);
    each_instance(main_objects::OBJ_ALERT, [h](const Value& id) {
        // A toast that never placed itself has nothing to move by.
        const Value placed = vsl::variable_instance_get(id, "original_y");
        const double moved = placed.is_number() ? h - placed.to_real() : 0;
        for (const char* member : {"target_y", "y"}) {
            const Value at = vsl::variable_instance_get(id, member);
            if (at.is_number()) vsl::variable_instance_set(id, member, at.to_real() + moved);
        }
        vsl::variable_instance_set(id, "original_y", h);
    });
}

// [SECTION] Start-up alarms
void delete_leftovers() {
    const std::string folder = app::string_of(vsl::global(vsl::vars::real_directory));
    // Names are matched without regard to case, so the old library's name
    // could reach the library this program runs with: that one is kept.
    const std::string own[] = {vsl::canonical_save_path(folder + "dllextension.dll"),
                               vsl::canonical_save_path(folder + "libdllextension.so")};
    for (const char* name : {"prev_ver_todelete.ini", "prev_ver_todelete.exe", "prev_ver_todelete.dll",
                             "prev_ver_todelete.win", "DLLExtension.dll"}) {
        const std::string path = folder + name;
        const std::string canonical = vsl::canonical_save_path(path);
        if (canonical.empty() || canonical == own[0] || canonical == own[1]) continue;
        if (vsl::file_exists(path).to_bool()) vsl::file_delete(path);
    }
}

void warn_under_wine() {
    const Value os = vsl::global(vsl::vars::osType);
    if (os.is_string() && app::string_of(os).find("Wine") != std::string::npos)
        app::alert(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "notSupportedOnOtherOS"));
}

void place_window(ZBObjectBase* main) {
    const Value x = vsl::member(main, vsl::vars::windowPosX);
    const Value y = vsl::member(main, vsl::vars::windowPosY);
    const auto unset = [](const Value& v) { return v.is_undefined() || (v.is_string() && app::string_of(v).empty()); };
    if (vsl::member(main, vsl::vars::windowAutoSizePosition).to_bool() && !unset(x) && !unset(y) &&
        vsl::is_available(vsl::link_window_set_position)) {
        if (number(main, vsl::vars::windowPosX, -1) == 0 && number(main, vsl::vars::windowPosY, -1) == 0) {
            vsl::window_center();
            vsl::set_member(main, vsl::vars::windowPosX, vsl::window_get_x());
            vsl::set_member(main, vsl::vars::windowPosY, vsl::window_get_y());
        }
        if (number(main, vsl::vars::windowPosX) == MINIMISED) vsl::set_member(main, vsl::vars::windowPosX, 0);
        if (number(main, vsl::vars::windowPosY) == MINIMISED) vsl::set_member(main, vsl::vars::windowPosY, 30);
        vsl::window_set_position(vsl::member(main, vsl::vars::windowPosX), vsl::member(main, vsl::vars::windowPosY));
    }
    vsl::alarm_set(6, 10);
}

}  // namespace main_object

// [SECTION] Events
VSL_OBJECT_EVENT(obj_main, Alarm, 0) {
    main_object::layout_pass(self_object(self));
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 1) {
    main_object::delete_leftovers();
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 2) {
    main_object::warn_under_wine();
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 3) {
    vsl::game_end();
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 5) {
    main_object::place_window(self_object(self));
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 6) {
    if (vsl::is_available(vsl::link_draw_enable_drawevent)) vsl::draw_enable_drawevent(true);
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 10) {
    vsl::set_global(vsl::vars::LMBDoubleTap, false);
    return result;
}
VSL_OBJECT_EVENT(obj_main, Alarm, 11) {
    vsl::set_member(self_object(self), vsl::vars::allow_click, 1);
    return result;
}
