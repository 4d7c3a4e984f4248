// The timed action queue: due order, ties, entries added while draining,
// missing arguments, unknown actions; and the busy wait.
#include "app/core/utils/timer_actions.h"

#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(timer_action_list);

namespace {

std::vector<std::string> g_ran;

// Action 1 records its first argument; action 2 also queues an action 1 due
// at the time in its second argument; other numbers do nothing.
void run_action(double action, const Value& entry) {
    const Value a2 = vsl::ds_queue_dequeue(entry);
    if (action == 1 || action == 2) g_ran.emplace_back(a2.is_undefined() ? "undefined" : std::string(a2.as_string()));
    if (action == 2) {
        const Value due = vsl::ds_queue_dequeue(entry);
        vsl::run_script(vsl_Script_scr_add_priority_queue, 1, due, "added");
    }
}

class TimerActionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        vsl::run_script(vsl_Script_init_general_variables);
        g_ran.clear();
    }
    static void add(double action, double due, const char* name) {
        vsl::run_script(vsl_Script_scr_add_priority_queue, action, due, name, Value(), Value(), Value(), Value());
    }
    static int32_t live_queues() {
        int32_t count = 0, length = 0;
        DsResourceCount(DS_KIND_QUEUE, &count, &length);
        return count;
    }
};

TEST_F(TimerActionsTest, DueEntriesRunEarliestFirstAndTiesInOrderOfAdding) {
    add(1, 300, "c");
    add(1, 100, "a1");
    add(1, 200, "b");
    add(1, 100, "a2");
    add(1, 1000, "later");
    app::run_due_timer_actions(300, run_action);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    EXPECT_EQ(live_queues(), 1);
    g_ran.clear();
    app::run_due_timer_actions(999, run_action);
    EXPECT_TRUE(g_ran.empty());
    app::run_due_timer_actions(1000, run_action);
    EXPECT_EQ(g_ran, std::vector<std::string>{"later"});
    EXPECT_EQ(live_queues(), 0);
}

TEST_F(TimerActionsTest, EntriesAddedWhileDrainingRunWhenAlreadyDue) {
    vsl::run_script(vsl_Script_scr_add_priority_queue, 2, 50, "first", 50);
    vsl::run_script(vsl_Script_scr_add_priority_queue, 2, 50, "second", 51);
    app::run_due_timer_actions(50, run_action);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second", "added"}));
    g_ran.clear();
    app::run_due_timer_actions(51, run_action);
    EXPECT_EQ(g_ran, std::vector<std::string>{"added"});
}

TEST_F(TimerActionsTest, MissingArgumentsAreUndefinedAndUnknownActionsVanish) {
    vsl::run_script(vsl_Script_scr_add_priority_queue, 1, 10);
    add(10, 10, "ignored");
    app::run_due_timer_actions(10, run_action);
    EXPECT_EQ(g_ran, std::vector<std::string>{"undefined"});
    EXPECT_EQ(live_queues(), 0);
    EXPECT_TRUE(vsl::ds_priority_empty(vsl::global(vsl::vars::timer_action_list)).to_bool());
}

double g_clock = 0;
int g_reads = 0;
void stepping_timer(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ++g_reads;
    result = MakeReal(g_clock);
    if (g_reads >= 3) g_clock += 1000;  // the clock moves from the third read on
}

TEST_F(TimerActionsTest, SleepReadsTheClockUntilItPassesTheEnd) {
    ReplaceBuiltinHandler("get_timer", stepping_timer);
    struct Case {
        double ms;
        int reads;
    };
    const Case cases[] = {{0, 4}, {2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        g_clock = 0;
        g_reads = 0;
        vsl::run_script(vsl_Script_scr_sleep, c.ms);
        EXPECT_EQ(g_reads, c.reads);
    }
}

}  // namespace
