// The run-time registries rebuilt from all decks: buttons by identifier,
// triggers by type, hotkeys by key, OBS update types, timers as repeating
// timed actions, and the persistent local variables of persistent buttons.
#include "app/commands/buttons.h"

#include "app/commands/alert_texts.h"
#include "app/commands/editor_links.h"
#include "app/core/language/language.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <cmath>
#include <string>

VSL_VAR(main_json);
VSL_VAR(global_variable);
VSL_VAR(current_time);

namespace {

constexpr double FAILED_START_DELAY = 30000;

bool is_list(const Value& v) { return v.is_number() && vsl::ds_exists(v, 2).to_bool(); }

// The registries, made empty the first time a rebuild finds them missing.
void ensure_registries() {
    if (!is_list(vsl::global(vsl::vars::truckers))) {
        const Value truckers = vsl::ds_list_create();
        for (int t = 0; t < buttons::TRIGGER_TYPE_COUNT; ++t) vsl::ds_list_add(truckers, vsl::ds_list_create());
        vsl::set_global(vsl::vars::truckers, truckers);
    }
    auto ensure_map = [](const vsl::VariableLink& var) {
        if (vsl::global(var).is_undefined()) vsl::set_global(var, vsl::ds_map_create());
    };
    ensure_map(vsl::vars::button_id_list);
    ensure_map(vsl::vars::obs_trigger_list);
    ensure_map(vsl::vars::persistent_local);
    if (vsl::global(vsl::vars::trigger_hotkey_list).is_undefined()) vsl::set_global(vsl::vars::trigger_hotkey_list, vsl::ds_list_create());
    if (vsl::global(vsl::vars::repeat_on_a_timer_id).is_undefined()) vsl::set_global(vsl::vars::repeat_on_a_timer_id, 0);
}

// A trigger field from a deck that cannot be served: reported and skipped.
void report_bad_trigger(const char* key, const char* english, const Value& buttonId, const Value& field) {
    app::alert(buttons::text_or("generalAlerts", key, english, {buttonId, field}));
}

// Appends t to the list under `key` of `groups`, creating that list.
void add_to_group(const Value& groups, const Value& key, const Value& trigger) {
    if (!vsl::ds_map_exists(groups, key).to_bool()) vsl::ds_map_set(groups, key, vsl::ds_list_create());
    vsl::ds_list_add(vsl::ds_map_find_value(groups, key), trigger);
}

void keep_persistent_locals(const Value& button, const Value& id, const Value& deckName) {
    const Value locals = vsl::global(vsl::vars::persistent_local);
    const bool has = vsl::ds_map_exists(locals, id).to_bool();
    const bool persistent = vsl::ds_map_find_value(button, "persistent").to_bool();
    if (has && !persistent) {
        vsl::ds_map_destroy(vsl::ds_map_find_value(locals, id));
        vsl::ds_map_delete(locals, id);
    } else if (!has && persistent) {
        Value vars = vsl::run_script(vsl_Script_parse_init_variables, vsl::ds_map_find_value(button, "init_variable"), id, deckName);
        if (vars.to_real() == -1) vars = vsl::ds_map_create();
        vsl::ds_map_add_map(locals, id, vars);
        vsl::ds_map_set(vars, "global", vsl::global(vsl::vars::global_variable));
        vsl::ds_map_set(vars, "local", vars);
    }
}

// Files one trigger of a button.
void register_trigger(const Value& t, const Value& button, const Value& id, const Value& intervals, const Value& hotkeys) {
    vsl::ds_map_set(t, "button_id", id);
    vsl::ds_map_set(t, "group_id", vsl::ds_map_find_value(button, "group_id"));
    if (!buttons::check_trigger(t, id)) return;
    const double trg = vsl::ds_map_find_value(t, "trg").to_real();
    if (trg == buttons::TRIGGER_TIMER) {
        add_to_group(intervals, Value::real(static_cast<double>(vsl::ds_map_find_value(t, "timer").to_int64())), t);
    } else if (trg == buttons::TRIGGER_HOTKEY) {
        add_to_group(hotkeys, vsl::ds_map_find_value(t, "key"), t);
        vsl::ds_map_set(t, "on", 0);
    } else if (trg == buttons::TRIGGER_OBS) {
        vsl::ds_map_set(vsl::global(vsl::vars::obs_trigger_list), vsl::ds_map_find_value(t, "updatetype"), true);
    }
    vsl::ds_list_add(vsl::ds_list_find_value(vsl::global(vsl::vars::truckers), trg), t);
}

void register_button(const Value& button, double deckIndex, const Value& deckName, const Value& intervals, const Value& hotkeys) {
    keep_persistent_locals(button, vsl::ds_map_find_value(button, "button_id"), deckName);
    Value id = vsl::ds_map_find_value(button, "button_id");
    vsl::ds_map_set(button, "deck", deckIndex);
    const Value registered = vsl::global(vsl::vars::button_id_list);
    if (vsl::ds_map_exists(registered, id).to_bool()) {
        id = vsl::run_script(vsl_Script_scr_get_new_buttonid);
        vsl::ds_map_set(button, "button_id", id);
    }
    const Value triggers = vsl::ds_map_find_value(button, "triggers");
    const int64_t count = is_list(triggers) ? vsl::ds_list_size(triggers).to_int64() : 0;
    for (int64_t i = 0; i < count; ++i) register_trigger(vsl::ds_list_find_value(triggers, static_cast<double>(i)), button, id, intervals, hotkeys);
    vsl::ds_map_set(registered, id, button);
}

// One repeating timed action per interval, due at its next multiple on the
// engine clock.
void queue_timers(const Value& intervals) {
    const int64_t now = vsl::builtin(vsl::vars::current_time).to_int64();
    const double delay = buttons::start_up_failed() ? FAILED_START_DELAY : 0;
    const Value generation = vsl::global(vsl::vars::repeat_on_a_timer_id);
    const int64_t count = vsl::ds_map_size(intervals).to_int64();
    Value key = vsl::ds_map_find_first(intervals);
    for (int64_t i = 0; i < count; ++i, key = vsl::ds_map_find_next(intervals, key)) {
        const int64_t interval = key.to_int64();
        const double due = static_cast<double>((now / interval + 1) * interval) + delay;
        vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_REPEAT_TRIGGERS, due, generation,
                        vsl::ds_map_find_value(intervals, key), static_cast<double>(interval), Value{}, Value{});
    }
}

}  // namespace

namespace buttons {

bool check_trigger(const Value& trigger, const Value& buttonId) {
    const Value type = vsl::ds_map_find_value(trigger, "trg");
    const double trg = type.is_number() ? type.to_real() : -1;
    if (trg < 0 || trg >= TRIGGER_TYPE_COUNT || trg != std::floor(trg)) {
        report_bad_trigger("triggerTypeInvalid", "Button {buttonId} has a trigger of unknown type {type}; it was ignored.", buttonId, type);
        return false;
    }
    if (trg != TRIGGER_TIMER) return true;
    // The rebuild divides by the interval: a timer needs at least 1 ms.
    const Value interval = vsl::ds_map_find_value(trigger, "timer");
    if (interval.is_number() && interval.to_int64() > 0) return true;
    report_bad_trigger("timerIntervalInvalid", "Button {buttonId} has a timer trigger with an interval of {interval} ms; it was not started.", buttonId, interval);
    return false;
}

}  // namespace buttons

VSL_SCRIPT(scr_setbutton_list) {
    ensure_registries();
    const Value intervals = vsl::ds_map_create();
    const Value hotkeys = vsl::ds_map_create();
    const Value truckers = vsl::global(vsl::vars::truckers);
    vsl::ds_map_clear(vsl::global(vsl::vars::obs_trigger_list));
    for (int64_t t = 0, n = vsl::ds_list_size(truckers).to_int64(); t < n; ++t) vsl::ds_list_clear(vsl::ds_list_find_value(truckers, static_cast<double>(t)));
    vsl::ds_map_clear(vsl::global(vsl::vars::button_id_list));
    const Value decks = vsl::global(vsl::vars::main_json);
    const int64_t deckCount = is_list(decks) ? vsl::ds_list_size(decks).to_int64() : 0;
    for (int64_t d = 0; d < deckCount; ++d) {
        const Value deck = vsl::ds_list_find_value(decks, static_cast<double>(d));
        const Value buttonList = vsl::ds_map_find_value(deck, "button_list");
        const int64_t buttonCount = is_list(buttonList) ? vsl::ds_list_size(buttonList).to_int64() : 0;
        for (int64_t b = 0; b < buttonCount; ++b)
            register_button(vsl::ds_list_find_value(buttonList, static_cast<double>(b)), static_cast<double>(d), vsl::ds_map_find_value(deck, "deck_name"), intervals, hotkeys);
    }
    vsl::ds_list_destroy(vsl::global(vsl::vars::trigger_hotkey_list));
    const Value byKey = vsl::ds_list_create();
    vsl::set_global(vsl::vars::trigger_hotkey_list, byKey);
    Value key = vsl::ds_map_find_first(hotkeys);
    for (int64_t i = 0, n = vsl::ds_map_size(hotkeys).to_int64(); i < n; ++i, key = vsl::ds_map_find_next(hotkeys, key)) {
        vsl::ds_list_add(byKey, vsl::ds_map_find_value(hotkeys, key));
        vsl::ds_list_mark_as_list(byKey, static_cast<double>(i));
    }
    vsl::ds_map_destroy(hotkeys);  // its lists now belong to trigger_hotkey_list
    vsl::set_global(vsl::vars::repeat_on_a_timer_id, vsl::global(vsl::vars::repeat_on_a_timer_id).to_real() + 1);
    queue_timers(intervals);
    vsl::ds_map_destroy(intervals);  // its lists now belong to the queued entries
    vsl::ds_list_clear(vsl::ds_list_find_value(truckers, buttons::TRIGGER_HOTKEY));
    vsl::ds_list_clear(vsl::ds_list_find_value(truckers, buttons::TRIGGER_TIMER));
    return app::give(result, Value{});
}
