// The timed actions on a fake clock: the repeating timers with their
// generation rule and next due time, the delayed button run, the delayed
// start trigger and the numbers that name no action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/startup/startup.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_misc.h"
#include "host/clock.h"
#include "main_fixture.h"

VSL_SCRIPT_LINK(scr_trigger_button);
VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_VAR(timer_action_list);
VSL_VAR(repeat_on_a_timer_id);
VSL_VAR(ongoing_button);

namespace {

// What scr_trigger_button was asked: the button and its trigger data.
struct Start {
    std::string button;
    double type;
    std::string buttonId;  // "unset" when the data has it undefined
    std::string instanceId;
};
std::vector<Start> g_starts;
std::vector<std::string> g_shown;
int g_startTriggers = 0;

std::string or_unset(const Value& v) { return v.is_undefined() ? "unset" : app::string_of(v); }

RValue& fake_trigger_button(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    const Value data = app::arg_value(argc, args, 1);
    g_starts.push_back({app::string_of(app::arg_value(argc, args, 0)),
                        vsl::ds_map_find_value(data, "trigger_type").to_real(),
                        or_unset(vsl::ds_map_find_value(data, "button_id")),
                        or_unset(vsl::ds_map_find_value(data, "instance_id"))});
    return result;
}
RValue& fake_kovla_trigger(CInstance*, CInstance*, RValue& result, int argc, RValue** args) {
    if (app::string_of(app::arg_value(argc, args, 0)) == "Quillfen Startup") ++g_startTriggers;
    return result;
}
void keep_shown(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_shown.push_back(app::string_of(Value::copy_of(args[0])));
}

class TimedActionsTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        vsl::set_global(vsl::vars::repeat_on_a_timer_id, 1);
        vsl::set_global(vsl::vars::ongoing_button, vsl::ds_map_create());
        swap(vsl::scripts::scr_trigger_button, fake_trigger_button);
        swap(vsl::scripts::createKovlaTrigger, fake_kovla_trigger);
        ReplaceBuiltinHandler("show_debug_message", keep_shown);
        host::set_clock(&clock);
        g_starts.clear();
        g_shown.clear();
        g_startTriggers = 0;
    }
    void TearDown() override {
        host::set_clock(nullptr);
        vsl::scripts::scr_trigger_button.resolve();
        vsl::scripts::createKovlaTrigger.resolve();
        MainObjectTest::TearDown();
    }
    static void swap(vsl::ScriptLink& link, TCompiledFunction fake) {
        link.found = fake;
        link.looked = true;
    }
    void at(double ms) { clock.advance_us(static_cast<int64_t>(ms * 1000) - clock.now_us()); }
    template <class... Args>
    static void add(double action, double due, const Args&... args) {
        vsl::run_script(vsl_Script_scr_add_priority_queue, action, due, args...);
    }
    static Value queue() { return vsl::global(vsl::vars::timer_action_list); }
    static double queued() { return vsl::ds_priority_size(queue()).to_real(); }
    static Value timer_list(const std::vector<const char*>& buttons) {
        const Value list = vsl::ds_list_create();
        for (const char* b : buttons) {
            const Value trigger = vsl::ds_map_create();
            vsl::ds_map_set(trigger, "button_id", b);
            vsl::ds_list_add(list, trigger);
        }
        return list;
    }

    host::FakeClock clock;
};

TEST_F(TimedActionsTest, RepeatingTimersStartTheirButtonsAndQueueTheNextMultiple) {
    struct Case {
        const char* name;
        double now;
        double interval;
        std::vector<const char*> buttons;
        double wantNext;
    };
    const Case cases[] = {
        {"the rule's example", 12345, 1000, {"a", "b"}, 13000},
        {"exactly on a multiple", 14000, 1000, {"a"}, 15000},
        {"empty list still repeats", 20500, 3000, {}, 21000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_starts.clear();
        vsl::ds_priority_clear(queue());
        at(c.now);
        const Value list = timer_list(c.buttons);
        add(app::TIMER_REPEAT_TRIGGERS, c.now, 1.0, list, c.interval);
        main_object::drain_timed_actions(c.now);
        ASSERT_EQ(g_starts.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(g_starts[i].button, c.buttons[i]);
            EXPECT_EQ(g_starts[i].type, 8);
        }
        ASSERT_EQ(queued(), 1);
        const Value next = vsl::ds_priority_find_min(queue());
        EXPECT_EQ(vsl::ds_priority_find_priority(queue(), next).to_real(), c.wantNext);
        EXPECT_EQ(vsl::ds_queue_head(next).to_real(), app::TIMER_REPEAT_TRIGGERS);
        EXPECT_TRUE(vsl::ds_exists(list, 2).to_bool()) << "the list is handed on, not copied";
    }
}

TEST_F(TimedActionsTest, StaleGenerationDestroysItsListAndStartsNothing) {
    at(5000);
    const Value stale = timer_list({"old"});
    const Value current = timer_list({"new"});
    add(app::TIMER_REPEAT_TRIGGERS, 5000, 0.0, stale, 1000.0);
    add(app::TIMER_REPEAT_TRIGGERS, 5000, 1.0, current, 1000.0);
    main_object::drain_timed_actions(5000);
    ASSERT_EQ(g_starts.size(), 1u);
    EXPECT_EQ(g_starts[0].button, "new");
    EXPECT_FALSE(vsl::ds_exists(stale, 2).to_bool());
    EXPECT_EQ(queued(), 1);
}

TEST_F(TimedActionsTest, DelayedButtonRun) {
    const Value running = vsl::global(vsl::vars::ongoing_button);
    vsl::ds_map_set(running, "busy", 1);
    const Value empty = vsl::ds_map_create();
    const Value full = vsl::ds_map_create();
    vsl::ds_map_set(full, "button_id", "caller");
    vsl::ds_map_set(full, "instance_id", "");
    struct Case {
        const char* name;
        const char* button;
        Value asking;
        bool wantStart;
        const char* wantButtonId;
        const char* wantInstanceId;
    };
    const Case cases[] = {
        {"running, no data: nothing", "busy", Value::boolean(false), false, "", ""},
        {"running, empty data map", "busy", empty, true, "unset", "unset"},
        {"idle, no data", "idle", Value{}, true, "unset", "unset"},
        {"empty text is not copied", "idle", full, true, "caller", "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_starts.clear();
        add(app::TIMER_DELAYED_BUTTON, 0, c.button, c.asking);
        main_object::drain_timed_actions(0);
        ASSERT_EQ(g_starts.size(), c.wantStart ? 1u : 0u);
        if (!c.wantStart) continue;
        EXPECT_EQ(g_starts[0].button, c.button);
        EXPECT_EQ(g_starts[0].type, 25);
        EXPECT_EQ(g_starts[0].buttonId, c.wantButtonId);
        EXPECT_EQ(g_starts[0].instanceId, c.wantInstanceId);
    }
    EXPECT_TRUE(vsl::ds_exists(full, 1).to_bool()) << "the caller's map stays";
}

TEST_F(TimedActionsTest, DelayedStartTriggerAndUnknownNumbers) {
    for (double action : {10.0, 13.0, 14.0, 99.0, 2.5}) add(action, 100);
    add(app::TIMER_RESUME_TRIGGERS, 30000);
    main_object::drain_timed_actions(29999);
    EXPECT_EQ(g_startTriggers, 0);
    EXPECT_EQ(queued(), 1) << "entries with no action are gone";
    main_object::drain_timed_actions(30000);
    EXPECT_EQ(g_startTriggers, 1);
    EXPECT_EQ(g_shown, std::vector<std::string>{"Repeat Interval and KOVLA Startup triggers have been resumed."});
    EXPECT_EQ(queued(), 0);
}

}  // namespace
