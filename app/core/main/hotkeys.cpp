// Hotkey polling: each frame the hotkey triggers' keys and the three
// modifiers are read from the desktop's key state, so a hotkey fires while
// another window has focus. A press starts the button once; letting the key
// go runs its release list.

#include "app/core/main/hotkeys.h"

#include <cstdint>

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_trigger_button);

VSL_VAR(trigger_hotkey_list);
VSL_VAR(keyboard_buttons);
VSL_VAR(hold_extra_button);

namespace {

constexpr int32_t KEY_SHIFT = 16;
constexpr int32_t KEY_CTRL = 17;
constexpr int32_t KEY_ALT = 18;
constexpr int TRIGGER_HOTKEY = 7;

bool is_down(const vsl::Arg& key) { return vsl::keyboard_check_direct(key).to_bool(); }

void press(const Value& trigger) {
    vsl::ds_map_set(trigger, "on", 1);
    const Value data = vsl::ds_map_create();
    vsl::ds_map_set(data, "trigger_type", TRIGGER_HOTKEY);
    const Value names = vsl::global(vsl::vars::keyboard_buttons);
    const Value key = vsl::ds_map_find_value(trigger, "key");
    vsl::ds_map_set(data, "key", names.is_number() ? vsl::ds_map_find_value(names, key) : Value{});
    for (const char* modifier : {"alt", "ctrl", "shift"})
        vsl::ds_map_set(data, modifier, vsl::ds_map_find_value(trigger, modifier));
    vsl::run_script(vsl::scripts::scr_trigger_button, vsl::ds_map_find_value(trigger, "button_id"), data, -1, false);
    vsl::ds_map_destroy(data);
}

void release(const Value& trigger) {
    vsl::ds_map_set(trigger, "on", 0);
    const Value data = vsl::ds_map_create();
    vsl::ds_map_set(data, "Trigger Type", TRIGGER_HOTKEY);
    vsl::run_script(vsl::scripts::scr_trigger_button, vsl::ds_map_find_value(trigger, "button_id"), data, -1, true);
    vsl::ds_map_destroy(data);
}

}  // namespace

namespace hotkeys {

void poll() {
    const Value list = vsl::global(vsl::vars::trigger_hotkey_list);
    if (!list.is_number() || !vsl::ds_exists(list, 2).to_bool()) return;
    const int32_t count = static_cast<int32_t>(vsl::ds_list_size(list).to_real());
    if (count == 0) return;
    if (!vsl::is_available(vsl::link_keyboard_check_direct)) {
        // Said once: without the desktop's key state no hotkey can fire.
        static bool said = false;
        if (!said) vsl::show_debug_message("hotkeys: the desktop key state is not available; hotkeys are off");
        said = true;
        return;
    }
    ZBObjectBase* main = vsl::first_instance_of("obj_main");
    const int64_t held = (is_down(KEY_CTRL) ? 1 : 0) + (is_down(KEY_ALT) ? 2 : 0) + (is_down(KEY_SHIFT) ? 4 : 0);
    if (main != nullptr) vsl::set_member(main, vsl::vars::hold_extra_button, Value::int64(held));
    for (int32_t i = 0; i < count; ++i) {
        const Value triggers = vsl::ds_list_find_value(list, i);
        const int32_t size = static_cast<int32_t>(vsl::ds_list_size(triggers).to_real());
        if (size == 0) continue;
        const bool down = is_down(vsl::ds_map_find_value(vsl::ds_list_find_value(triggers, 0), "key"));
        for (int32_t t = 0; t < size; ++t) {
            const Value trigger = vsl::ds_list_find_value(triggers, t);
            const bool on = vsl::ds_map_find_value(trigger, "on").to_bool();
            if (down) {
                if (!on && app::script_equals(vsl::ds_map_find_value(trigger, "extrakeys").raw(), static_cast<double>(held)))
                    press(trigger);
            } else if (on) {
                release(trigger);
            }
        }
    }
}

}  // namespace hotkeys
