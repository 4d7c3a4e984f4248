// The main object's user events (deck pictures, soft reset, shutdown
// request) and the events that end its life (Game End, Destroy). Nothing
// here writes the decks, the account files or the global variable file.
//
// [SECTION] Deck pictures
// [SECTION] Soft reset
// [SECTION] Shutdown
// [SECTION] Events

#include <string>

#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_graphics.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(panel_send_event);
VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(destroy_all_sockets);
VSL_SCRIPT_LINK(parse_init_variables);

VSL_VAR(real_directory);
VSL_VAR(main_json);
VSL_VAR(global_variable);
VSL_VAR(modified_button_list);
VSL_VAR(button_queue_list);
VSL_VAR(persistent_local);
VSL_VAR(sound_list);
VSL_VAR(CSV_grid_list);
VSL_VAR(buffer_list);
VSL_VAR(deck_picture);
VSL_VAR(windowAutoSizePosition);
VSL_VAR(windowPosX);
VSL_VAR(windowPosY);
VSL_VAR(window_width);
VSL_VAR(window_height);
VSL_VAR(aboutPageCache);
VSL_VAR(aboutIcons);
VSL_VAR(aboutPics);

namespace {

constexpr double PLACEHOLDER_PICTURE = 6;

ZBObjectBase* self_object(CInstance* self) { return reinterpret_cast<ZBObjectBase*>(self); }

bool is_map(const Value& v) { return v.is_number() && vsl::ds_exists(v, 1).to_bool(); }
bool is_list(const Value& v) { return v.is_number() && vsl::ds_exists(v, 2).to_bool(); }
double size_of(const Value& list) { return is_list(list) ? vsl::ds_list_size(list).to_real() : 0; }

// Each value of a registry map in turn.
template <class Fn>
void each_value(const Value& map, Fn fn) {
    if (!is_map(map)) return;
    for (Value key = vsl::ds_map_find_first(map); !key.is_undefined(); key = vsl::ds_map_find_next(map, key))
        fn(vsl::ds_map_find_value(map, key));
}

// The global's map destroyed and replaced by a new empty one.
void renew(const vsl::VariableLink& global) {
    const Value old = vsl::global(global);
    if (is_map(old)) vsl::ds_map_destroy(old);
    vsl::set_global(global, vsl::ds_map_create());
}

void clear(const vsl::VariableLink& global) {
    const Value map = vsl::global(global);
    if (is_map(map)) vsl::ds_map_clear(map);
}

void program_trigger(const char* code) {
    vsl::run_script(vsl::scripts::createKovlaTrigger, code, Value{}, Value{});
}

// Persistent variables of every persistent button, from its initial ones;
// of two buttons with one identifier the first keeps its map.
void rebuild_persistent_variables() {
    const Value registry = vsl::global(vsl::vars::persistent_local);
    const Value decks = vsl::global(vsl::vars::main_json);
    for (double d = 0; d < size_of(decks); ++d) {
        const Value deck = vsl::ds_list_find_value(decks, d);
        if (!is_map(deck)) continue;
        const Value buttons = vsl::ds_map_find_value(deck, "button_list");
        for (double b = 0; b < size_of(buttons); ++b) {
            const Value button = vsl::ds_list_find_value(buttons, b);
            const Value persistent = vsl::ds_map_find_value(button, "persistent");
            if (!is_map(button) || !persistent.is_number() || !persistent.to_bool()) continue;
            const Value id = vsl::ds_map_find_value(button, "button_id");
            Value variables = vsl::run_script(vsl::scripts::parse_init_variables, vsl::ds_map_find_value(button, "init_variable"),
                                              id, vsl::ds_map_find_value(deck, "deck_name"));
            if (!is_map(variables)) variables = vsl::ds_map_create();
            if (vsl::ds_map_exists(registry, id).to_bool()) {
                vsl::ds_map_destroy(variables);
            } else {
                vsl::ds_map_add_map(registry, id, variables);
            }
            const Value kept = vsl::ds_map_find_value(registry, id);
            vsl::ds_map_set(kept, "global", vsl::global(vsl::vars::global_variable));
            vsl::ds_map_set(kept, "local", kept);
        }
    }
}

}  // namespace

namespace main_object {

// [SECTION] Deck pictures
void rebuild_deck_pictures(ZBObjectBase* main) {
    const Value pictures = vsl::member(main, vsl::vars::deck_picture);
    if (!is_list(pictures)) return;
    for (double i = 0; i < size_of(pictures); ++i) {
        const Value sprite = vsl::ds_list_find_value(pictures, i);
        if (sprite.is_number() && sprite.to_real() != PLACEHOLDER_PICTURE && vsl::sprite_exists(sprite).to_bool())
            vsl::sprite_delete(sprite);
    }
    vsl::ds_list_clear(pictures);
    const std::string folder = app::string_of(vsl::global(vsl::vars::real_directory)) + "thumbnail/";
    const Value decks = vsl::global(vsl::vars::main_json);
    for (double d = 0; d < size_of(decks); ++d) {
        const Value deck = vsl::ds_list_find_value(decks, d);
        const std::string path = folder + app::string_of(vsl::ds_map_find_value(deck, "unique_id")) + ".png";
        Value picture = Value::real(PLACEHOLDER_PICTURE);
        if (vsl::file_exists(path).to_bool()) picture = vsl::sprite_add(path, 0, 0, 0, 0, 0);
        vsl::ds_list_add(pictures, picture);
    }
}

// [SECTION] Soft reset
void soft_reset() {
    if (vsl::is_available(vsl::link_audio_stop_all)) vsl::audio_stop_all();
    renew(vsl::vars::modified_button_list);
    vsl::run_script(vsl::scripts::panel_send_event, "KOVLAReset", app::new_struct(), Value{});
    renew(vsl::vars::button_queue_list);
    // Each running button ends its run in its own Destroy event; the queue
    // is already empty, so none starts another.
    vsl::instance_destroy(main_objects::OBJ_ACTIVE_BUTTON);
    renew(vsl::vars::persistent_local);
    rebuild_persistent_variables();
    each_value(vsl::global(vsl::vars::sound_list), [](const Value& stream) { vsl::audio_destroy_stream(stream); });
    clear(vsl::vars::sound_list);
    each_value(vsl::global(vsl::vars::CSV_grid_list), [](const Value& table) {
        if (!is_list(table)) return;
        const Value grid = vsl::ds_list_find_value(table, 0);
        if (grid.is_number() && vsl::ds_exists(grid, 5).to_bool()) vsl::ds_grid_destroy(grid);
        vsl::ds_list_destroy(table);
    });
    clear(vsl::vars::CSV_grid_list);
    each_value(vsl::global(vsl::vars::buffer_list), [](const Value& buffer) {
        if (vsl::buffer_exists(buffer).to_bool()) vsl::buffer_delete(buffer);
    });
    clear(vsl::vars::buffer_list);
    program_trigger("Quillfen Reset");
    app::alert(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "allReset"));
}

// [SECTION] Shutdown
void shutdown_request() {
    if (vsl::alarm_get(3).to_real() != -1) return;  // already ending
    vsl::alarm_set(3, 5);
    program_trigger("Quillfen Shutdown");
}

void game_end(ZBObjectBase* main) {
    vsl::call_library("DeleteIcon", {});
    const Value autoSize = vsl::member(main, vsl::vars::windowAutoSizePosition);
    if (autoSize.is_number() && autoSize.to_bool()) {
        const bool hasWindow = vsl::is_available(vsl::link_window_get_x);
        const double clientW = hasWindow ? vsl::window_get_width().to_real() : 0;
        const double clientH = hasWindow ? vsl::window_get_height().to_real() : 0;
        const double left = hasWindow ? vsl::window_get_x().to_real() : 0;
        const double top = hasWindow ? vsl::window_get_y().to_real() : 0;
        const auto or_kept = [main](double seen, bool usable, const vsl::VariableLink& var) {
            return usable ? Value::real(seen) : vsl::member(main, var);
        };
        vsl::ini_open(app::string_of(vsl::global(vsl::vars::real_directory)) + "settings.ini");
        vsl::ini_write_real("settings", "windowWidth", or_kept(clientW, clientW != 0, vsl::vars::window_width));
        vsl::ini_write_real("settings", "windowHeight", or_kept(clientH, clientH != 0, vsl::vars::window_height));
        vsl::ini_write_real("settings", "windowPosX", or_kept(left, left > 0, vsl::vars::windowPosX));
        vsl::ini_write_real("settings", "windowPosY", or_kept(top, top > 0, vsl::vars::windowPosY));
        vsl::ini_close();
    }
    try {
        vsl::run_script(vsl::scripts::destroy_all_sockets);
    } catch (const ZBVSLException&) {
        // The program is ending either way.
    }
}

}  // namespace main_object

// [SECTION] Events
VSL_OBJECT_EVENT(obj_main, Other, 10) {
    main_object::rebuild_deck_pictures(self_object(self));
    return result;
}
VSL_OBJECT_EVENT(obj_main, Other, 12) {
    main_object::soft_reset();
    return result;
}
VSL_OBJECT_EVENT(obj_main, Other, 13) {
    main_object::shutdown_request();
    return result;
}
VSL_OBJECT_EVENT(obj_main, Other, 3) {
    main_object::game_end(self_object(self));
    return result;
}
VSL_OBJECT_EVENT(obj_main, Destroy, 0) {
    ZBObjectBase* main = self_object(self);
    const Value cached = vsl::member(main, vsl::vars::aboutPageCache);
    if (!cached.is_number() || !cached.to_bool()) return result;
    const auto drop = [](const Value& sprite) {
        if (sprite.is_number() && vsl::sprite_exists(sprite).to_bool()) vsl::sprite_delete(sprite);
    };
    const Value icons = vsl::member(main, vsl::vars::aboutIcons);
    for (int32_t i = 0; i < app::array_length_of(icons.raw()); ++i) {
        const Value entry = app::array_element(icons.raw(), i);
        if (app::array_length_of(entry.raw()) > 2) drop(app::array_element(entry.raw(), 2));
    }
    const Value pics = vsl::member(main, vsl::vars::aboutPics);
    for (int32_t i = 0; i < app::array_length_of(pics.raw()); ++i) drop(app::array_element(pics.raw(), i));
    return result;
}
