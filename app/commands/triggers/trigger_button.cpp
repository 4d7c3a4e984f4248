// The button start: whether a button runs now, waits in its key's queue or
// is refused, and, when it runs, the new run's variables and first lines.
//
// Decision table (block value b from blocked_button, group before button):
//   overlappable      b false -> start          b true -> refuse
//   not overlappable  idle and b false -> start
//                     busy or blocked: queueable and b != 2 -> queue, else refuse
//                     (b == 2 also drops the queue under the bare button id)

#include "app/commands/triggers/triggers.h"

#include "app/commands/buttons.h"
#include "app/commands/executor/running_button.h"
#include "app/core/main/main_objects.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "app/decks/deck_hooks.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(main_json);
VSL_VAR(disabled_deck_list);
VSL_VAR(blocked_button);
VSL_VAR(ongoing_button);
VSL_VAR(button_queue_list);
VSL_VAR(global_variable);
VSL_VAR(trigger_data);
VSL_VAR(wildcard);
VSL_VAR(button_id);
VSL_VAR(group_id);
VSL_VAR(overlappable);
VSL_VAR(persist);
VSL_VAR(local_variable);
VSL_VAR(release);
VSL_VAR(button_duration);
VSL_VAR(full_list);
VSL_VAR(action_list);

namespace triggers {

namespace {

constexpr double DS_MAP = 1;
constexpr double DS_LIST = 2;

RunFactory g_runFactory = nullptr;

bool is_handle(const Value& v, double kind) { return v.is_number() && !v.is_bool() && vsl::ds_exists(v, kind).to_bool(); }
bool is_map(const Value& v) { return is_handle(v, DS_MAP); }
void drop_wildcard(const Value& wildcard) {
    if (is_map(wildcard)) vsl::ds_map_destroy(wildcard);
}
std::string text(const Value& v) { return v.is_string() ? std::string(v.as_string()) : std::string(); }
Value copy_map(const Value& data) { return is_map(data) ? vsl::run_script(vsl_Script_scr_copy_json, data, 1) : Value::real(-1); }

bool deck_disabled(const Value& button) {
    const Value deck = vsl::ds_list_find_value(vsl::global(vsl::vars::main_json), vsl::ds_map_find_value(button, "deck"));
    const Value disabled = vsl::global(vsl::vars::disabled_deck_list);
    const Value id = vsl::ds_map_find_value(deck, "unique_id");
    if (app::is_struct(disabled.raw()) && id.is_string()) {
        const Value flag = disabled.member(id.as_string());
        if (!flag.is_undefined()) return flag.to_bool();
    }
    return !vsl::ds_map_find_value(deck, "on").to_bool();
}

Value block_value(const std::string& buttonID, const std::string& group) {
    const Value blocked = vsl::global(vsl::vars::blocked_button);
    if (!is_map(blocked)) return Value::real(0);
    Value value = Value::real(0);
    if (!group.empty() && vsl::ds_map_exists(blocked, group).to_bool()) value = vsl::ds_map_find_value(blocked, group);
    if (!value.to_bool() && vsl::ds_map_exists(blocked, buttonID).to_bool()) value = vsl::ds_map_find_value(blocked, buttonID);
    return value;
}

void queue_start(const std::string& key, const Value& buttonID, const Value& data, const Value& wildcard, const Value& release) {
    const Value queues = vsl::global(vsl::vars::button_queue_list);
    if (!vsl::ds_map_exists(queues, key).to_bool()) vsl::ds_map_add_list(queues, key, vsl::ds_list_create());
    const Value list = vsl::ds_map_find_value(queues, key);
    const Value start = vsl::ds_map_create();
    vsl::ds_map_set(start, "button_id", buttonID);
    vsl::ds_map_set(start, "release", release);
    if (is_map(data))
        vsl::ds_map_add_map(start, "data", copy_map(data));
    else
        vsl::ds_map_set(start, "data", -1);
    if (is_map(wildcard))
        vsl::ds_map_add_map(start, "wildcard", wildcard);
    else
        vsl::ds_map_set(start, "wildcard", -1);
    vsl::ds_list_add(list, start);
    vsl::ds_list_mark_as_map(list, vsl::ds_list_size(list).to_real() - 1);
}

Value new_local_map() {
    const Value map = vsl::ds_map_create();
    vsl::ds_map_set(map, "global", vsl::global(vsl::vars::global_variable));
    vsl::ds_map_set(map, "local", map);
    return map;
}

// The top-level enabled lines; block bodies wait in full_list until their
// block line runs.
Value first_lines(const Value& full) {
    const Value actions = vsl::ds_list_create();
    const double n = is_handle(full, DS_LIST) ? vsl::ds_list_size(full).to_real() : 0;
    for (double i = 0; i < n; ++i) {
        const Value line = vsl::ds_list_find_value(full, i);
        const Value cmd = vsl::ds_map_find_value(line, "cmd");
        const bool disabled = vsl::ds_map_find_value(line, "dis").to_bool();
        if (!buttons::is_statement(cmd.raw())) {
            if (!disabled) vsl::ds_list_add(actions, line);
        } else if (cmd.to_real() <= 6) {
            if (disabled) i += vsl::ds_map_find_value(line, "v0").to_real();
        } else {
            i += vsl::ds_map_find_value(line, "v0").to_real();
            if (app::script_equals(cmd.raw(), 7)) i += vsl::ds_map_find_value(line, "v1").to_real();
            if (!disabled) vsl::ds_list_add(actions, line);
        }
    }
    // Neighbour swaps keep lines of equal time in list order.
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(actions).to_real());
    for (int32_t pass = 0; pass < size; ++pass) {
        bool swapped = false;
        for (int32_t j = 0; j < size - 1 - pass; ++j) {
            const Value a = vsl::ds_list_find_value(actions, j);
            const Value b = vsl::ds_list_find_value(actions, j + 1);
            const Value ma = vsl::ds_map_find_value(a, "ms");
            const Value mb = vsl::ds_map_find_value(b, "ms");
            if (ma.is_number() && mb.is_number() && ma.to_real() > mb.to_real()) {
                vsl::ds_list_set(actions, j, b);
                vsl::ds_list_set(actions, j + 1, a);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    return actions;
}

Value new_run() {
    if (g_runFactory != nullptr) return g_runFactory();
    return vsl::instance_create_depth(0, 0, 0, main_objects::OBJ_ACTIVE_BUTTON);
}

ZBObjectBase* object_of(const Value& run) {
    if (app::is_struct(run.raw())) return run.raw().obj;
    return vsl::instance_of_id(run.to_real());
}

Value start(const Value& buttonID, const Value& button, const Value& data, const Value& wildcard, bool isRelease) {
    const Value run = new_run();
    ZBObjectBase* self = object_of(run);
    const std::string group = text(vsl::ds_map_find_value(button, "group_id"));
    vsl::set_member(self, vsl::vars::trigger_data, copy_map(data));
    vsl::set_member(self, vsl::vars::wildcard, is_map(wildcard) ? wildcard : Value::real(-1));
    vsl::set_member(self, vsl::vars::button_id, buttonID);
    vsl::set_member(self, vsl::vars::group_id, vsl::ds_map_find_value(button, "group_id"));
    const Value overlappable = vsl::ds_map_find_value(button, "overlappable");
    vsl::set_member(self, vsl::vars::overlappable, overlappable);
    if (vsl::ds_map_find_value(button, "persistent").to_bool()) {
        vsl::set_member(self, vsl::vars::persist, 1);
        const Value persistent = vsl::global(vsl::vars::persistent_local);
        if (!vsl::ds_map_exists(persistent, buttonID).to_bool()) vsl::ds_map_set(persistent, buttonID, new_local_map());
        vsl::set_member(self, vsl::vars::local_variable, vsl::ds_map_find_value(persistent, buttonID));
    } else {
        vsl::set_member(self, vsl::vars::persist, 0);
        vsl::set_member(self, vsl::vars::local_variable, new_local_map());
    }
    vsl::set_member(self, vsl::vars::release, isRelease);
    const char* suffix = isRelease ? " r" : "";
    const Value duration = vsl::ds_map_find_value(button, isRelease ? "release_duration" : "button_duration");
    const Value full = vsl::ds_map_find_value(button, isRelease ? "release_list" : "command_list");
    vsl::set_member(self, vsl::vars::button_duration, duration);
    vsl::set_member(self, vsl::vars::full_list, full);
    if (!overlappable.to_bool()) {
        const Value ongoing = vsl::global(vsl::vars::ongoing_button);
        vsl::ds_map_set(ongoing, text(buttonID) + suffix, run);
        if (!group.empty()) vsl::ds_map_set(ongoing, group + suffix, run);
    }
    Value event = app::new_struct();
    event.set_member("buttonId", buttonID);
    event.set_member("groupId", vsl::ds_map_find_value(button, "group_id"));
    event.set_member("overlappable", Value::boolean(overlappable.to_bool()));
    event.set_member("duration", duration);
    decks::hooks::send_deck_app_event(isRelease ? "ReleaseTriggered" : "ButtonTriggered", event);
    vsl::set_member(self, vsl::vars::action_list, first_lines(full));
    return run;
}

}  // namespace

void use_run_factory_for_tests(RunFactory factory) { g_runFactory = factory; }

Value trigger_button(const Value& buttonID, const Value& data, const Value& wildcard, const Value& release) {
    const Value registry = vsl::global(vsl::vars::button_id_list);
    if (!is_map(registry) || !vsl::ds_map_exists(registry, buttonID).to_bool()) {
        drop_wildcard(wildcard);
        return {};
    }
    const Value button = vsl::ds_map_find_value(registry, buttonID);
    if (deck_disabled(button)) {
        drop_wildcard(wildcard);
        return {};
    }
    const bool isRelease = release.to_bool();
    if (isRelease) {
        const Value list = vsl::ds_map_find_value(button, "release_list");
        if (!is_handle(list, DS_LIST) || vsl::ds_list_size(list).to_real() == 0) {
            drop_wildcard(wildcard);
            return Value::real(-1);
        }
    }
    const std::string id = text(buttonID);
    const std::string group = text(vsl::ds_map_find_value(button, "group_id"));
    const Value block = block_value(id, group);
    if (vsl::ds_map_find_value(button, "overlappable").to_bool()) {
        if (!block.to_bool()) return start(buttonID, button, data, wildcard, isRelease);
        drop_wildcard(wildcard);
        return Value::real(-1);
    }
    const std::string suffix = isRelease ? " r" : "";
    const std::string groupKey = (group.empty() ? id : group) + suffix;
    const Value ongoing = vsl::global(vsl::vars::ongoing_button);
    const bool busy = is_map(ongoing) && (vsl::ds_map_exists(ongoing, groupKey).to_bool() || vsl::ds_map_exists(ongoing, id + suffix).to_bool());
    if (!busy && !block.to_bool()) return start(buttonID, button, data, wildcard, isRelease);
    const bool blockedHard = app::script_equals(block.raw(), 2);
    if (vsl::ds_map_find_value(button, "queueable").to_bool() && !blockedHard) {
        queue_start(groupKey, buttonID, data, wildcard, release);
        return Value::real(-1);
    }
    drop_wildcard(wildcard);
    const Value queues = vsl::global(vsl::vars::button_queue_list);
    if (blockedHard && is_map(queues) && vsl::ds_map_exists(queues, id).to_bool()) {
        vsl::ds_list_destroy(vsl::ds_map_find_value(queues, id));
        vsl::ds_map_delete(queues, id);
    }
    return Value::real(-1);
}

}  // namespace triggers

VSL_SCRIPT(scr_trigger_button) {
    return app::give(result, triggers::trigger_button(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2),
                                                      app::arg_value(argc, args, 3)));
}
