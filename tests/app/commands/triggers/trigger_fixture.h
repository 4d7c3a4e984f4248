#pragma once
// Trigger tests: one deck of buttons in the registries, runs made as struct
// stand-ins for running-button instances, deck-app events recorded.

#include <string>
#include <vector>

#include "app/commands/executor/executor_fixture.h"
#include "app/commands/executor/running_button.h"
#include "app/commands/triggers/triggers.h"
#include "app/decks/deck_hooks.h"

VSL_VAR(disabled_deck_list);
VSL_VAR(blocked_button);
VSL_VAR(ongoing_button);
VSL_VAR(button_queue_list);
VSL_VAR(wildcard);
VSL_VAR(trigger_data);
VSL_VAR(full_list);
VSL_VAR(button_id_list);
VSL_VAR(truckers);

namespace trigger_test {

inline std::vector<Value> g_runs;
inline Value make_run() {
    Value run = app::new_struct();
    running_button::create(run.raw().obj);
    g_runs.push_back(run);
    return run;
}

struct ButtonSpec {
    const char* id;
    const char* group = "";
    bool overlappable = false;
    bool queueable = false;
    bool persistent = false;
    int deck = 0;
};

class TriggerTest : public executor_test::ExecutorTest {
protected:
    void SetUp() override {
        ExecutorTest::SetUp();
        g_runs.clear();
        triggers::use_run_factory_for_tests(make_run);
        decks::hooks::sent_log().clear();
        vsl::set_global(vsl::vars::button_id_list, vsl::ds_map_create());
        const Value decks = vsl::ds_list_create();
        for (const char* id : {"D0", "D1"}) {
            const Value deck = vsl::ds_map_create();
            vsl::ds_map_set(deck, "unique_id", id);
            vsl::ds_map_set(deck, "on", true);
            vsl::ds_list_add(decks, deck);
        }
        vsl::set_global(vsl::vars::main_json, decks);
        vsl::set_global(vsl::vars::disabled_deck_list, app::new_struct());
        for (const vsl::VariableLink* map : {&vsl::vars::blocked_button, &vsl::vars::ongoing_button, &vsl::vars::button_queue_list})
            vsl::set_global(*map, vsl::ds_map_create());
        const Value truckers = vsl::ds_list_create();
        for (int t = 0; t < triggers::RULE_TYPE_COUNT; ++t) vsl::ds_list_add(truckers, vsl::ds_list_create());
        vsl::set_global(vsl::vars::truckers, truckers);
    }
    void TearDown() override {
        for (int t = 0; t < triggers::RULE_TYPE_COUNT; ++t) triggers::set_rule(t, nullptr);
        triggers::use_run_factory_for_tests(nullptr);
        g_runs.clear();
        ExecutorTest::TearDown();
    }

    // A button with one line per ms value (note cards), in its deck.
    Value add_button(const ButtonSpec& spec, std::initializer_list<double> ms = {0}) {
        const Value button = vsl::ds_map_create();
        vsl::ds_map_set(button, "deck", spec.deck);
        vsl::ds_map_set(button, "group_id", spec.group);
        vsl::ds_map_set(button, "overlappable", spec.overlappable);
        vsl::ds_map_set(button, "queueable", spec.queueable);
        vsl::ds_map_set(button, "persistent", spec.persistent);
        vsl::ds_map_set(button, "button_duration", 1500);
        vsl::ds_map_set(button, "release_duration", 0);
        const Value lines = vsl::ds_list_create();
        int pos = 0;
        for (double m : ms) {
            const Value l = vsl::ds_map_create();
            vsl::ds_map_set(l, "cmd", executor_test::NOTE);
            vsl::ds_map_set(l, "ms", m);
            vsl::ds_map_set(l, "pos", pos);
            vsl::ds_list_add(lines, l);
            vsl::ds_list_mark_as_map(lines, pos++);
        }
        vsl::ds_map_add_list(button, "command_list", lines);
        vsl::ds_map_add_list(button, "release_list", vsl::ds_list_create());
        vsl::ds_map_add_map(vsl::global(vsl::vars::button_id_list), spec.id, button);
        return button;
    }
    Value start(const char* id, const Value& data = Value::real(-1), const Value& wildcard = Value::real(-1), bool release = false) {
        return triggers::trigger_button(Value::string(id), data, wildcard, Value::boolean(release));
    }
    static ZBObjectBase* run_object(const Value& run) { return run.raw().obj; }
    static Value map_of(std::initializer_list<std::pair<const char*, Value>> entries) {
        const Value m = vsl::ds_map_create();
        for (const auto& [k, v] : entries) vsl::ds_map_set(m, k, v);
        return m;
    }
    static bool is_map(const Value& v) { return v.is_number() && vsl::ds_exists(v, 1).to_bool(); }
    static double queued(const char* key) {
        const Value queues = vsl::global(vsl::vars::button_queue_list);
        return vsl::ds_map_exists(queues, key).to_bool() ? vsl::ds_list_size(vsl::ds_map_find_value(queues, key)).to_real() : 0;
    }
    // The end of a run, as its Destroy event does it.
    static void end(const Value& run) { running_button::end_run(run_object(run)); }
};

}  // namespace trigger_test
