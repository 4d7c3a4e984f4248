// The end of a run (the Destroy event) and the End Step that decides it.
// Ending a run frees its run key first and then may start the next queued
// run of that key inside this very call, so callers that walk the running
// buttons while ending some must not rely on the set staying as it was.
//
// End Step frame table, per transition entry kind:
//   3   key hold      released when current_time >= release time (slot 3)
//   137 overtime      removed when end time (slot 2) <= current_time
//   155 mouse hold    released when current_time >  release time (slot 3)
//   other             left alone (its family advances it)

#include "app/commands/executor/running_button.h"

#include "app/core/script_values.h"
#include "app/decks/deck_hooks.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(transition_list);
VSL_VAR(action_list);
VSL_VAR(repeat_stack);
VSL_VAR(full_list);
VSL_VAR(local_variable);
VSL_VAR(trigger_data);
VSL_VAR(wildcard);
VSL_VAR(destroy);
VSL_VAR(persist);
VSL_VAR(overlappable);
VSL_VAR(release);
VSL_VAR(button_id);
VSL_VAR(group_id);
VSL_VAR(wait_until);
VSL_VAR(count);
VSL_VAR(array);
VSL_VAR(ongoing_button);
VSL_VAR(button_queue_list);
VSL_VAR(current_time);
VSL_SCRIPT_LINK(scr_trigger_button);
VSL_SCRIPT_LINK(draw_reset);

namespace vsl {
VSL_BUILTIN_LINK(keyboard_key_release);
}  // namespace vsl

namespace running_button {

namespace {

constexpr double KEY_HOLD = 3;
constexpr double OVERTIME = 137;
constexpr double MOUSE_HOLD = 155;
constexpr double KEY_CTRL = 17, KEY_ALT = 18, KEY_SHIFT = 16;

MouseRelease g_mouseRelease = nullptr;

Value get(ZBObjectBase* self, const vsl::VariableLink& var) { return vsl::member(self, var); }
double now() { return vsl::builtin(vsl::vars::current_time).to_real(); }
Value slot(const Value& entry, int32_t i) { return i < app::array_length_of(entry.raw()) ? app::array_element(entry.raw(), i) : Value{}; }
bool is_kind(const Value& entry, double kind) { return app::script_equals(slot(entry, 1).raw(), kind); }
bool is_container(const Value& v) { return v.is_number() && !v.is_bool() && !app::script_equals(v.raw(), -1); }

void release_key(const Value& key) { vsl::call(vsl::link_keyboard_key_release, key); }

void release_keys(const Value& entry) {
    if (slot(entry, 4).to_bool()) release_key(slot(entry, 4));
    if (slot(entry, 5).to_bool()) release_key(Value::real(KEY_CTRL));
    if (slot(entry, 6).to_bool()) release_key(Value::real(KEY_ALT));
    if (slot(entry, 7).to_bool()) release_key(Value::real(KEY_SHIFT));
}

void release_mouse(const Value& button) {
    if (g_mouseRelease != nullptr) {
        g_mouseRelease(button.to_real());
        return;
    }
    vsl::Mouse_Release(button.to_real());
}

// Frees the run key and starts the oldest run queued under it.
void next_queued_run(ZBObjectBase* self) {
    const Value group = get(self, vsl::vars::group_id);
    const std::string groupText = app::string_of(group);
    const std::string buttonText = app::string_of(get(self, vsl::vars::button_id));
    const bool isRelease = get(self, vsl::vars::release).to_bool();
    const std::string suffix = isRelease ? " r" : "";
    const std::string runKey = (groupText.empty() ? buttonText : groupText) + suffix;
    const Value ongoing = vsl::global(vsl::vars::ongoing_button);
    if (is_container(ongoing)) {
        vsl::ds_map_delete(ongoing, buttonText + suffix);
        if (!groupText.empty()) vsl::ds_map_delete(ongoing, groupText + suffix);
    }
    const Value queues = vsl::global(vsl::vars::button_queue_list);
    if (!is_container(queues) || !vsl::ds_map_exists(queues, runKey).to_bool()) return;
    const Value queue = vsl::ds_map_find_value(queues, runKey);
    const Value queued = vsl::ds_list_find_value(queue, 0);
    vsl::ds_list_delete(queue, 0);  // unlinks the entry without freeing it
    if (vsl::ds_list_size(queue).to_real() == 0) {
        vsl::ds_list_destroy(queue);
        vsl::ds_map_delete(queues, runKey);
    }
    // The start copies the trigger data and takes the wildcard map over; the
    // entry then lets go of the wildcard and frees itself with its data.
    const Value wildcard = vsl::ds_map_find_value(queued, "wildcard");
    if (vsl::scripts::scr_trigger_button.exists())
        vsl::run_script(vsl::scripts::scr_trigger_button, vsl::ds_map_find_value(queued, "button_id"), vsl::ds_map_find_value(queued, "data"), wildcard,
                        vsl::ds_map_find_value(queued, "release"));
    else if (is_container(wildcard))
        vsl::ds_map_destroy(wildcard);
    vsl::ds_map_set(queued, "wildcard", -1);
    vsl::ds_map_destroy(queued);
}

}  // namespace

void use_mouse_release_for_tests(MouseRelease release) { g_mouseRelease = release; }

void end_run(ZBObjectBase* self) {
    // Held keys and, unlike a plain destroy would, held mouse buttons too:
    // nothing a run pressed stays pressed after it.
    const Value transitions = get(self, vsl::vars::transition_list);
    const int32_t n = is_container(transitions) ? static_cast<int32_t>(vsl::ds_list_size(transitions).to_real()) : 0;
    for (int32_t i = 0; i < n; ++i) {
        const Value entry = vsl::ds_list_find_value(transitions, i);
        if (is_kind(entry, KEY_HOLD)) release_keys(entry);
        if (is_kind(entry, MOUSE_HOLD)) release_mouse(slot(entry, 2));
    }
    const Value overlappable = get(self, vsl::vars::overlappable);
    Value data = app::new_struct();
    data.set_member("buttonId", get(self, vsl::vars::button_id));
    data.set_member("groupId", get(self, vsl::vars::group_id));
    data.set_member("overlappable", Value::boolean(overlappable.to_bool()));
    decks::hooks::send_deck_app_event(get(self, vsl::vars::release).to_bool() ? "ReleaseEnded" : "ButtonEnded", data);
    if (!get(self, vsl::vars::persist).to_bool() && is_container(get(self, vsl::vars::local_variable)))
        vsl::ds_map_destroy(get(self, vsl::vars::local_variable));
    if (!overlappable.to_bool()) next_queued_run(self);
    for (const vsl::VariableLink* list : {&vsl::vars::action_list, &vsl::vars::transition_list, &vsl::vars::repeat_stack})
        if (is_container(get(self, *list))) vsl::ds_list_destroy(get(self, *list));
    for (const vsl::VariableLink* map : {&vsl::vars::wildcard, &vsl::vars::trigger_data})
        if (is_container(get(self, *map))) vsl::ds_map_destroy(get(self, *map));
    if (get(self, vsl::vars::destroy).to_bool() && is_container(get(self, vsl::vars::full_list))) vsl::ds_list_destroy(get(self, vsl::vars::full_list));
    vsl::run_script(vsl::scripts::draw_reset);
}

bool end_step(ZBObjectBase* self) {
    const Value transitions = get(self, vsl::vars::transition_list);
    const int32_t n = static_cast<int32_t>(vsl::ds_list_size(transitions).to_real());
    int32_t count = 0;
    for (int32_t walked = 0; walked < n; ++walked, ++count) {
        const Value entry = vsl::ds_list_find_value(transitions, count);
        bool finished = false;
        if (is_kind(entry, KEY_HOLD) && now() >= slot(entry, 3).to_real()) {
            release_keys(entry);
            finished = true;
        } else if (is_kind(entry, OVERTIME)) {
            finished = slot(entry, 2).to_real() <= now();
        } else if (is_kind(entry, MOUSE_HOLD) && now() > slot(entry, 3).to_real()) {
            release_mouse(slot(entry, 2));
            finished = true;
        }
        if (finished) {
            vsl::ds_list_delete(transitions, count);
            --count;
        }
    }
    vsl::set_member(self, vsl::vars::count, count);
    return vsl::ds_list_size(get(self, vsl::vars::action_list)).to_real() == 0 && vsl::ds_list_size(transitions).to_real() == 0 &&
           !get(self, vsl::vars::wait_until).to_bool();
}

}  // namespace running_button

VSL_OBJECT_EVENT(obj_active_button, Step, 2) {
    if (running_button::end_step(reinterpret_cast<ZBObjectBase*>(self))) vsl::call(vsl::link_instance_destroy);
    return result;
}

VSL_OBJECT_EVENT(obj_active_button, Destroy, 0) {
    running_button::end_run(reinterpret_cast<ZBObjectBase*>(self));
    return result;
}
