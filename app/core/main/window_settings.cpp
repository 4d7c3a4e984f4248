// The window's saved size and place, the interface globals and the block of
// reserved container handles, all set once at start-up.

#include <cmath>

#include "app/core/main/main_object.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(real_directory);
VSL_VAR(windowAutoSizePosition);
VSL_VAR(windowWidth);
VSL_VAR(windowHeight);
VSL_VAR(windowPosX);
VSL_VAR(windowPosY);
VSL_VAR(loaded_sprites);
VSL_VAR(current_cursor);
VSL_VAR(slider_id);
VSL_VAR(sprite_resize_length);
VSL_VAR(text_box_tab);
VSL_VAR(text_box_tab_min);
VSL_VAR(text_box_tab_max);
VSL_VAR(update_visual);
VSL_VAR(i_rep);
VSL_VAR(i_ll);
VSL_VAR(i_mm);

namespace {

constexpr double DEFAULT_WIDTH = 1280;
constexpr double DEFAULT_HEIGHT = 960;

// Null outside an instance's event (a script run directly).
ZBObjectBase* self_object(CInstance* self) { return reinterpret_cast<ZBObjectBase*>(self); }

}  // namespace

namespace main_object {

double fitted_window_side(double saved, double display, double fallback) {
    // Without a display to measure, only a non-positive side falls back.
    if (saved <= 0 || (display > 0 && display < saved)) return fallback;
    return saved;
}

void adjust_window_settings(ZBObjectBase* main) {
    const bool hasWindow = vsl::is_available(vsl::link_window_get_x);
    if (hasWindow) {
        vsl::set_member(main, vsl::vars::windowPosX, vsl::window_get_x());
        vsl::set_member(main, vsl::vars::windowPosY, vsl::window_get_y());
    }
    vsl::ini_open(app::string_of(vsl::global(vsl::vars::real_directory)) + "settings.ini");
    const Value autoSize = vsl::ini_read_real("settings", "windowAutoSizePosition", 0);
    vsl::set_member(main, vsl::vars::windowAutoSizePosition, autoSize);
    if (autoSize.to_bool()) {
        const double width = vsl::ini_read_real("settings", "windowWidth", DEFAULT_WIDTH).to_real();
        const double height = vsl::ini_read_real("settings", "windowHeight", DEFAULT_HEIGHT).to_real();
        vsl::set_member(main, vsl::vars::windowPosX, vsl::ini_read_real("settings", "windowPosX", 0));
        vsl::set_member(main, vsl::vars::windowPosY, vsl::ini_read_real("settings", "windowPosY", 0));
        const bool measured = vsl::is_available(vsl::link_display_get_width);
        const double displayWidth = measured ? vsl::display_get_width().to_real() : 0;
        const double displayHeight = measured ? vsl::display_get_height().to_real() : 0;
        const double w = fitted_window_side(width, displayWidth, DEFAULT_WIDTH);
        const double h = fitted_window_side(height, displayHeight, DEFAULT_HEIGHT);
        vsl::set_member(main, vsl::vars::windowWidth, w);
        vsl::set_member(main, vsl::vars::windowHeight, h);
        if (vsl::is_available(vsl::link_window_set_size)) vsl::window_set_size(w, h);
    }
    vsl::ini_close();
}

}  // namespace main_object

// scr_adjust_window_settings(): run by the start-up with the main object as self.
VSL_SCRIPT(scr_adjust_window_settings) {
    if (ZBObjectBase* main = self_object(self)) main_object::adjust_window_settings(main);
    return result;
}

// init_ui_variables(): the interface globals' start values.
VSL_SCRIPT(init_ui_variables) {
    vsl::set_global(vsl::vars::loaded_sprites, vsl::ds_map_create());
    vsl::set_global(vsl::vars::current_cursor, 0);
    vsl::set_global(vsl::vars::slider_id, -1);
    vsl::set_global(vsl::vars::sprite_resize_length, 256);
    vsl::set_global(vsl::vars::text_box_tab, -1);
    vsl::set_global(vsl::vars::text_box_tab_min, 0);
    vsl::set_global(vsl::vars::text_box_tab_max, 0);
    vsl::set_global(vsl::vars::update_visual, 1);
    return result;
}

namespace main_object {

void reserve_handles(ZBObjectBase* main) {
    const double count = 1000 + std::floor(vsl::random(1000).to_real());
    const Value lists = vsl::array_create(count);
    const Value maps = vsl::array_create(count);
    for (double i = 0; i < count; ++i) {
        vsl::array_set(lists, i, vsl::ds_list_create());
        vsl::array_set(maps, i, vsl::ds_map_create());
    }
    vsl::set_member(main, vsl::vars::i_rep, count);
    vsl::set_member(main, vsl::vars::i_ll, lists);
    vsl::set_member(main, vsl::vars::i_mm, maps);
}

}  // namespace main_object

// init_generate_random_arrays(): run by the start-up with the main object as self.
VSL_SCRIPT(init_generate_random_arrays) {
    if (ZBObjectBase* main = self_object(self)) main_object::reserve_handles(main);
    return result;
}
