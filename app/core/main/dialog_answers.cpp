// The main object's Dialog event: the answer of a dialog a running button
// waits on goes to the variable its command named, and a yes to the
// language-restart question restarts the program. Other answers are ignored.

#include <string>

#include "app/core/main/main_object.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(relaunch_kovla);

VSL_VAR(async_load);
VSL_VAR(dialog_requests);
VSL_VAR(lan_restart);
VSL_VAR(allow_click);

namespace {

constexpr double ANSWER_ARRIVED = 18;

bool is_map(const Value& v) { return v.is_number() && vsl::ds_exists(v, 1).to_bool(); }

// The map the request was made for, or undefined when it was freed or its
// slot now holds another map.
Value target_map(const Value& request) {
    const Value object = vsl::ds_map_find_value(request, "object");
    const Value serial = vsl::ds_map_find_value(request, "object_serial");
    if (!is_map(object) || !serial.is_number()) return Value{};
    if (vsl::ds_map_serial(object.to_real()) != static_cast<uint64_t>(serial.to_real())) return Value{};
    return object;
}

void store(const Value& request, const Value& answer) {
    const Value object = target_map(request);
    if (object.is_undefined()) {
        vsl::show_debug_message("dialog: the answer's variable no longer exists; dropped");
        return;
    }
    const Value key = vsl::ds_map_find_value(request, "key");
    const Value array = vsl::ds_map_find_value(request, "array");
    const double index = array.is_number() ? array.to_real() : -1;
    if (index == -1) {
        vsl::ds_map_set(object, key, answer);
        return;
    }
    const Value list = vsl::ds_map_find_value(object, key);
    if (!list.is_number() || !vsl::ds_exists(list, 2).to_bool() || index < 0 ||
        index >= vsl::ds_list_size(list).to_real()) {
        vsl::show_debug_message("dialog: the answer's list element does not exist; dropped");
        return;
    }
    vsl::ds_list_set(list, index, answer);
}

void forget(const Value& requests, const Value& id, const Value& request) {
    vsl::ds_map_destroy(request);
    vsl::ds_map_delete(requests, id);
}

}  // namespace

namespace main_object {

void dialog_answer(const Value& event, ZBObjectBase* main) {
    if (!is_map(event)) return;
    const Value id = vsl::ds_map_find_value(event, "id");
    const Value requests = vsl::global(vsl::vars::dialog_requests);
    if (is_map(requests) && vsl::ds_map_exists(requests, id).to_bool()) {
        const Value request = vsl::ds_map_find_value(requests, id);
        const Value button = is_map(request) ? vsl::ds_map_find_value(request, "button_id") : Value{};
        // Instance ids are never reused in a run: an id names this run or none.
        if (!button.is_number() || !vsl::instance_exists(button).to_bool()) {
            if (is_map(request)) forget(requests, id, request);
            else vsl::ds_map_delete(requests, id);
            return;
        }
        vsl::variable_instance_set(button, "wait_until", ANSWER_ARRIVED);
        const Value type = vsl::ds_map_find_value(request, "type");
        const bool isText = type.is_number() && type.to_bool();
        const Value answer = isText ? vsl::ds_map_find_value(event, "result")
                                    : Value::boolean(app::script_equals(vsl::ds_map_find_value(event, "value").raw(), 1));
        store(request, answer);
        forget(requests, id, request);
    }
    const Value restart = vsl::global(vsl::vars::lan_restart);
    if (!restart.is_undefined() && app::script_equals(id.raw(), restart.raw()) &&
        app::string_of(vsl::ds_map_find_value(event, "result")) == "1") {
        vsl::run_script(vsl::scripts::relaunch_kovla);
        if (main != nullptr) vsl::set_member(main, vsl::vars::allow_click, 1);
        vsl::game_end();
    }
}

}  // namespace main_object

VSL_OBJECT_EVENT(obj_main, Other, 63) {
    main_object::dialog_answer(vsl::builtin(vsl::vars::async_load), reinterpret_cast<ZBObjectBase*>(self));
    return result;
}
