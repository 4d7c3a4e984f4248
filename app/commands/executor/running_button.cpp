// The running button's creation and its private copy of the command list.
// Until a deck change is about to free the deck's own maps, a run works on
// them directly; just before, every run copies them once and owns the copy.

#include "app/commands/executor/running_button.h"

#include "app/core/main/main_objects.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

#include <vector>

VSL_VAR(ms_offset);
VSL_VAR(current_timing_ms);
VSL_VAR(next_ms);
VSL_VAR(transition_list);
VSL_VAR(repeat_stack);
VSL_VAR(destroy);
VSL_VAR(wait_until);
VSL_VAR(waitForVar);
VSL_VAR(waitForVarName);
VSL_VAR(waitForVarTimeoutAfter);
VSL_VAR(start_time);
VSL_VAR(full_list);
VSL_VAR(action_list);
VSL_VAR(current_time);

namespace running_button {

namespace {

// Lines that exist only while a block runs; they have no copy in full_list.
bool is_marker(const Value& cmd) {
    for (double id : {10.0, 13.0, 14.0, 25.0})
        if (app::script_equals(cmd.raw(), id)) return true;
    return false;
}

}  // namespace

void create(ZBObjectBase* self) {
    const Value now = vsl::builtin(vsl::vars::current_time);
    vsl::set_member(self, vsl::vars::ms_offset, now);
    vsl::set_member(self, vsl::vars::current_timing_ms, 0);
    vsl::set_member(self, vsl::vars::next_ms, 0);
    vsl::set_member(self, vsl::vars::transition_list, vsl::ds_list_create());
    vsl::set_member(self, vsl::vars::repeat_stack, vsl::ds_list_create());
    vsl::set_member(self, vsl::vars::destroy, 0);
    vsl::set_member(self, vsl::vars::wait_until, 0);
    vsl::set_member(self, vsl::vars::waitForVar, false);
    vsl::set_member(self, vsl::vars::waitForVarName, "");
    vsl::set_member(self, vsl::vars::waitForVarTimeoutAfter, -1);
    vsl::set_member(self, vsl::vars::start_time, now);
}

void make_private_copy(ZBObjectBase* self) {
    if (vsl::member(self, vsl::vars::destroy).to_bool()) return;
    const Value copy = vsl::run_script(vsl_Script_scr_copy_json, vsl::member(self, vsl::vars::full_list), 2);
    vsl::set_member(self, vsl::vars::full_list, copy);
    const Value actions = vsl::member(self, vsl::vars::action_list);
    const int32_t n = static_cast<int32_t>(vsl::ds_list_size(actions).to_real());
    for (int32_t i = 0; i < n; ++i) {
        const Value line = vsl::ds_list_find_value(actions, i);
        if (is_marker(vsl::ds_map_find_value(line, "cmd"))) continue;
        vsl::ds_list_set(actions, i, vsl::ds_list_find_value(copy, vsl::ds_map_find_value(line, "pos")));
    }
    vsl::set_member(self, vsl::vars::destroy, true);
}

}  // namespace running_button

VSL_OBJECT_EVENT(obj_active_button, Create, 0) {
    running_button::create(reinterpret_cast<ZBObjectBase*>(self));
    return result;
}

VSL_OBJECT_EVENT(obj_active_button, Other, 10) {
    running_button::make_private_copy(reinterpret_cast<ZBObjectBase*>(self));
    return result;
}

// Every running button moves onto its own copy before deck maps go away.
VSL_SCRIPT(scr_detach_running_buttons) {
    // Ids first: the event must reach every run present now, whatever it does.
    const int32_t n = static_cast<int32_t>(vsl::call(vsl::link_instance_number, main_objects::OBJ_ACTIVE_BUTTON).to_real());
    std::vector<double> ids;
    for (int32_t i = 0; i < n; ++i) ids.push_back(vsl::call(vsl::link_instance_find, main_objects::OBJ_ACTIVE_BUTTON, i).to_real());
    for (double id : ids) vsl::perform_user_event(id, 0);
    return result;
}
