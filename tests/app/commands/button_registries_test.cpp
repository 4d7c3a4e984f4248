// The registry rebuild: timers queued at the next multiple of their interval,
// duplicate identifiers renumbered, hotkeys grouped, persistent locals, and
// trigger fields that cannot be served.
#include "button_fixture.h"

#include "engine/vsl/vsl_vars.h"
#include "host/clock.h"

VSL_VAR(failed_start_up);

namespace {

using button_test::ButtonTest;

class RegistriesTest : public ButtonTest {
protected:
    void rebuild(const char* decksJson) {
        m_decks = json(decksJson);
        vsl::set_global(vsl::vars::main_json, get(m_decks, "default"));
        vsl::set_global(vsl::vars::timer_action_list, vsl::ds_priority_create());
        vsl::run_script(vsl_Script_scr_setbutton_list);
    }
    static Value registry(const vsl::VariableLink& var) { return vsl::global(var); }
    static double size(const Value& list) { return vsl::ds_list_size(list).to_real(); }
    // The queued timer entries as (due, interval, trigger count).
    static std::vector<std::array<double, 3>> timers() {
        std::vector<std::array<double, 3>> out;
        const Value queue = vsl::global(vsl::vars::timer_action_list);
        while (!vsl::ds_priority_empty(queue).to_bool()) {
            const Value entry = vsl::ds_priority_find_min(queue);
            const double due = vsl::ds_priority_find_priority(queue, entry).to_real();
            vsl::ds_priority_delete_min(queue);
            EXPECT_EQ(vsl::ds_queue_dequeue(entry).to_real(), 3);
            const Value generation = vsl::ds_queue_dequeue(entry);
            EXPECT_EQ(generation.to_real(), vsl::global(vsl::vars::repeat_on_a_timer_id).to_real());
            const Value list = vsl::ds_queue_dequeue(entry);
            out.push_back({due, vsl::ds_queue_dequeue(entry).to_real(), vsl::ds_list_size(list).to_real()});
        }
        return out;
    }
    Value m_decks;
};

constexpr const char* TIMER_DECKS = R"({"default":[{"deck_name":"A","button_list":[
    {"button_id":"T1","persistent":false,"group_id":"","triggers":[{"trg":8,"timer":1000},{"trg":8,"timer":5000}]},
    {"button_id":"T2","persistent":false,"group_id":"","triggers":[{"trg":8,"timer":1000}]}]}]})";

TEST_F(RegistriesTest, TimersAreDueAtTheNextMultipleOfTheirInterval) {
    host::FakeClock clock(12'345'000);  // microseconds: current_time reads 12345
    host::set_clock(&clock);
    struct Case {
        bool failed;
        double due1000;
        double due5000;
    };
    constexpr Case CASES[] = {{false, 13000, 15000}, {true, 43000, 45000}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.failed);
        vsl::set_global(vsl::vars::failed_start_up, c.failed);
        rebuild(TIMER_DECKS);
        const std::vector<std::array<double, 3>> want = {{c.due1000, 1000, 2}, {c.due5000, 5000, 1}};
        EXPECT_EQ(timers(), want);
        EXPECT_EQ(size(at(registry(vsl::vars::truckers), 8)), 0);
    }
    EXPECT_EQ(vsl::global(vsl::vars::repeat_on_a_timer_id).to_real(), 2);
    host::set_clock(nullptr);
}

TEST_F(RegistriesTest, LaterDuplicateIdentifiersAreRenumberedWithTheirTriggers) {
    rebuild(R"({"default":[
        {"deck_name":"A","button_list":[{"button_id":"ID1","persistent":true,"group_id":"g","init_variable":"{\"count\":7}",
            "triggers":[{"trg":7,"key":116},{"trg":9,"updatetype":"SceneChanged"},{"trg":7,"key":116}]}]},
        {"deck_name":"B","button_list":[{"button_id":"ID1","persistent":true,"group_id":"","triggers":[{"trg":0}]},
                                        {"button_id":"ID5","persistent":false,"group_id":"","triggers":[{"trg":7,"key":65}]}]}]})");
    const Value decks = vsl::global(vsl::vars::main_json);
    const Value first = at(get(at(decks, 0), "button_list"), 0);
    const Value later = at(get(at(decks, 1), "button_list"), 0);
    EXPECT_EQ(get(first, "button_id").as_string(), "ID1");
    EXPECT_EQ(get(later, "button_id").as_string(), "ID2");
    EXPECT_EQ(get(later, "deck").to_real(), 1);
    const Value general = at(registry(vsl::vars::truckers), 0);
    ASSERT_EQ(size(general), 1);
    EXPECT_EQ(get(at(general, 0), "button_id").as_string(), "ID2");
    EXPECT_EQ(vsl::ds_map_find_value(registry(vsl::vars::button_id_list), "ID2").to_real(), later.to_real());
    // Hotkeys grouped by key, each switched off; types 7 and 8 served elsewhere.
    const Value hotkeys = registry(vsl::vars::trigger_hotkey_list);
    ASSERT_EQ(size(hotkeys), 2);
    double grouped = 0;
    for (double i = 0; i < 2; ++i) grouped += size(at(hotkeys, i));
    EXPECT_EQ(grouped, 3);
    EXPECT_EQ(get(at(at(hotkeys, 0), 0), "on").to_real(), 0);
    EXPECT_EQ(size(at(registry(vsl::vars::truckers), 7)), 0);
    EXPECT_TRUE(vsl::ds_map_find_value(registry(vsl::vars::obs_trigger_list), "SceneChanged").to_bool());
    // The persistent step runs with the old identifier: the renumbered button has no map of its own.
    const Value locals = registry(vsl::vars::persistent_local);
    EXPECT_EQ(vsl::ds_map_size(locals).to_real(), 1);
    const Value vars = vsl::ds_map_find_value(locals, "ID1");
    EXPECT_EQ(get(vars, "count").to_real(), 7);
    EXPECT_EQ(get(vars, "local").to_real(), vars.to_real());
    EXPECT_EQ(get(vars, "global").to_real(), vsl::global(vsl::vars::global_variable).to_real());
}

TEST_F(RegistriesTest, TriggersThatCannotBeServedAreRefusedWithAnAlert) {
    rebuild(R"({"default":[{"deck_name":"A","button_list":[{"button_id":"B","persistent":false,"group_id":"","triggers":[
        {"trg":8,"timer":0},{"trg":8,"timer":-5},{"trg":8},{"trg":50},{"trg":-1},{"trg":"7"},{"trg":3}]}]}]})");
    EXPECT_TRUE(timers().empty());
    const Value truckers = registry(vsl::vars::truckers);
    double filed = 0;
    for (double t = 0; t < size(truckers); ++t) filed += size(at(truckers, t));
    EXPECT_EQ(filed, 1);
    EXPECT_EQ(size(at(truckers, 3)), 1);
    EXPECT_EQ(button_test::g_messages.size(), 6u);
    EXPECT_NE(button_test::g_messages[0].find("interval of 0 ms"), std::string::npos) << button_test::g_messages[0];
}

TEST_F(RegistriesTest, PersistentMapsFollowThePersistentFlag) {
    rebuild(R"({"default":[{"deck_name":"A","button_list":[
        {"button_id":"P","persistent":true,"group_id":"","triggers":[],"init_variable":"{\"n\":1}"},
        {"button_id":"Bad","persistent":true,"group_id":"","triggers":[],"init_variable":"[1,"}]}]})");
    const Value locals = registry(vsl::vars::persistent_local);
    const Value bad = vsl::ds_map_find_value(locals, "Bad");
    EXPECT_EQ(vsl::ds_map_size(bad).to_real(), 3);  // {"default": text} plus global and local
    const Value first = vsl::ds_map_find_value(locals, "P");
    vsl::ds_map_set(first, "n", 5);
    const Value button = at(get(at(vsl::global(vsl::vars::main_json), 0), "button_list"), 0);
    vsl::run_script(vsl_Script_scr_setbutton_list);
    EXPECT_EQ(get(vsl::ds_map_find_value(locals, "P"), "n").to_real(), 5);  // kept across rebuilds
    vsl::ds_map_set(button, "persistent", false);
    vsl::run_script(vsl_Script_scr_setbutton_list);
    EXPECT_FALSE(vsl::ds_map_exists(locals, "P").to_bool());
    vsl::ds_map_set(button, "persistent", true);
    vsl::run_script(vsl_Script_scr_setbutton_list);
    EXPECT_EQ(get(vsl::ds_map_find_value(locals, "P"), "n").to_real(), 1);
}

}  // namespace
