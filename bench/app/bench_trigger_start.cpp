// From an event handed to the trigger dispatcher to the first command line
// of the button it starts: 500 registered chat triggers, the last one
// matching, the run stepped once on the next frame's clock.
#include "app/commands/executor/executor.h"
#include "app/commands/executor/running_button.h"
#include "app/commands/triggers/triggers.h"
#include "app/core/script_values.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_GC.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"
#include "host/clock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

VSL_VAR(button_id_list);
VSL_VAR(main_json);
VSL_VAR(disabled_deck_list);
VSL_VAR(blocked_button);
VSL_VAR(ongoing_button);
VSL_VAR(button_queue_list);
VSL_VAR(persistent_local);
VSL_VAR(global_variable);
VSL_VAR(truckers);
VSL_VAR(command_list);
VSL_VAR(action_list);

namespace {

constexpr int TRIGGERS = 500;
constexpr double CHAT = 0;
constexpr double NOTE = 4;

bool links_ready() {
    static const bool ready = [] {
        FreeBuiltinFunctionTable();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
        InitBuiltinVariables();
        const auto resolved = vsl::ResolveCompiledApplicationLinks();
        if (resolved.is_error()) fprintf(stderr, "%.*s\n", static_cast<int>(resolved.error().message().size()), resolved.error().message().data());
        return !resolved.is_error();
    }();
    return ready;
}

std::vector<Value> g_runs;
Value make_run() {
    Value run = app::new_struct();
    running_button::create(run.raw().obj);
    g_runs.push_back(run);
    return run;
}

void word_rule(triggers::MatchContext& context, const Value& payload, const Value& trigger) {
    if (app::script_equals(vsl::ds_map_find_value(trigger, "word").raw(), vsl::ds_map_find_value(payload, "message").raw()))
        triggers::match(context, trigger, Value::real(-1));
}

Value map_of(std::initializer_list<std::pair<const char*, Value>> entries) {
    const Value m = vsl::ds_map_create();
    for (const auto& [k, v] : entries) vsl::ds_map_set(m, k, v);
    return m;
}

void set_up_registries() {
    const Value commands = vsl::ds_list_create();
    for (int id = 0; id < executor::COMMAND_COUNT; ++id) vsl::ds_list_add(commands, map_of({{"name", Value::string("command " + std::to_string(id))}}));
    vsl::set_global(vsl::vars::command_list, commands);
    const Value decks = vsl::ds_list_create();
    vsl::ds_list_add(decks, map_of({{"unique_id", Value::string("D0")}, {"on", Value::boolean(true)}}));
    vsl::set_global(vsl::vars::main_json, decks);
    vsl::set_global(vsl::vars::disabled_deck_list, app::new_struct());
    for (const vsl::VariableLink* map : {&vsl::vars::blocked_button, &vsl::vars::ongoing_button, &vsl::vars::button_queue_list, &vsl::vars::persistent_local,
                                         &vsl::vars::global_variable, &vsl::vars::button_id_list})
        vsl::set_global(*map, vsl::ds_map_create());
    const Value truckers = vsl::ds_list_create();
    for (int t = 0; t < triggers::RULE_TYPE_COUNT; ++t) vsl::ds_list_add(truckers, vsl::ds_list_create());
    vsl::set_global(vsl::vars::truckers, truckers);
    const Value chat = vsl::ds_list_find_value(truckers, CHAT);
    for (int i = 0; i < TRIGGERS; ++i) {
        const std::string id = "B" + std::to_string(i);
        const Value button = map_of({{"deck", Value::real(0)}, {"group_id", Value::string("")}, {"overlappable", Value::boolean(true)}});
        const Value lines = vsl::ds_list_create();
        vsl::ds_list_add(lines, map_of({{"cmd", Value::real(NOTE)}, {"ms", Value::real(0)}, {"pos", Value::real(0)}}));
        vsl::ds_map_add_list(button, "command_list", lines);
        vsl::ds_map_add_map(vsl::global(vsl::vars::button_id_list), id, button);
        vsl::ds_list_add(chat, map_of({{"button_id", Value::string(id)}, {"word", Value::string(i == TRIGGERS - 1 ? "go" : "w" + std::to_string(i))}}));
    }
    triggers::set_rule(static_cast<int32_t>(CHAT), word_rule);
    triggers::use_run_factory_for_tests(make_run);
}

void BM_TriggerToFirstCommand(benchmark::State& state) {
    if (!links_ready()) {
        state.SkipWithError("application links did not resolve");
        return;
    }
    Value globals = app::new_struct();
    GCAttachGlobals(globals.raw().obj);
    host::FakeClock clock{1000000};
    host::set_clock(&clock);
    set_up_registries();
    for (auto _ : state) {
        Value payload = map_of({{"message", Value::string("go")}});
        vsl::ds_map_add_map(payload, "trigger_data", map_of({{"message", Value::string("go")}}));
        triggers::trigger_system(CHAT, std::move(payload));
        clock.advance_us(16000);  // the run's first Step
        ZBObjectBase* run = g_runs.back().raw().obj;
        executor::step(run);
        if (vsl::ds_list_size(vsl::member(run, vsl::vars::action_list)).to_real() != 0) state.SkipWithError("the first line did not run");
        state.PauseTiming();
        running_button::end_run(run);
        g_runs.clear();
        state.ResumeTiming();
    }
    triggers::use_run_factory_for_tests(nullptr);
    host::set_clock(nullptr);
    GCDetachGlobals();
}
BENCHMARK(BM_TriggerToFirstCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
