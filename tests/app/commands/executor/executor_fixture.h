#pragma once
// Executor tests: a struct stands in for the running button, the catalogue
// is built, the engine clock is a fake one, and alerts and message boxes are
// recorded instead of shown. Frames are explicit step() calls.

#include <string>
#include <vector>

#include "app/commands/catalogue/catalogue.h"
#include "app/commands/executor/executor.h"
#include "app/commands/expressions/expression_fixture.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_json.h"
#include "host/clock.h"

VSL_VAR(action_list);
VSL_VAR(transition_list);
VSL_VAR(ms_offset);
VSL_VAR(next_ms);
VSL_VAR(wait_until);
VSL_VAR(value1);
VSL_VAR(value2);
VSL_VAR(value3);
VSL_VAR(object);
VSL_VAR(vari);
VSL_VAR(array_value);
VSL_VAR(waitForVar);
VSL_VAR(waitForVarName);
VSL_VAR(waitForVarTimeoutAfter);
VSL_VAR(button_id);
VSL_VAR(main_json);
VSL_VAR(error_type);
VSL_VAR(error_data);

namespace executor_test {

inline std::vector<std::string> g_boxes;
inline void record_box(RValue&, CInstance*, CInstance*, int, RValue* args) { g_boxes.emplace_back(StringValueText(args[0])); }

// Note cards run nothing and leave: the lines a walk ran are the ones gone.
inline constexpr double NOTE = 4;

class ExecutorTest : public expression_test::ExpressionTest {
protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        host::set_clock(&clock);
        g_boxes.clear();
        ReplaceBuiltinHandler("show_message_async", record_box);
        // The catalogue reads its defaults from the open settings file, as at start-up.
        vsl::ini_open(path("settings.ini"));
        vsl::run_script(vsl_Script_scr_command_list);
        vsl::ini_close();
        ZBObjectBase* run = base();
        vsl::set_member(run, vsl::vars::action_list, vsl::ds_list_create());
        vsl::set_member(run, vsl::vars::transition_list, vsl::ds_list_create());
        vsl::set_member(run, vsl::vars::ms_offset, now());
        vsl::set_member(run, vsl::vars::next_ms, 0);
        vsl::set_member(run, vsl::vars::wait_until, 0);
        vsl::set_member(run, vsl::vars::waitForVar, false);
        vsl::set_member(run, vsl::vars::waitForVarName, "");
        vsl::set_member(run, vsl::vars::waitForVarTimeoutAfter, -1);
        vsl::set_member(run, vsl::vars::button_id, "B1");
    }
    void TearDown() override {
        host::set_clock(nullptr);
        ExpressionTest::TearDown();
    }

    ZBObjectBase* base() const { return reinterpret_cast<ZBObjectBase*>(self()); }
    double now() const { return static_cast<double>(clock_ms); }
    // One frame `ms` milliseconds after the last.
    void frame(int64_t ms) {
        clock.advance_us(ms * 1000);
        clock_ms += ms;
        executor::step(base());
    }
    Value line(double cmd, double ms, double pos) {
        const Value l = vsl::ds_map_create();
        vsl::ds_map_set(l, "cmd", cmd);
        vsl::ds_map_set(l, "ms", ms);
        vsl::ds_map_set(l, "pos", pos);
        vsl::ds_list_add(actions(), l);
        return l;
    }
    Value actions() const { return vsl::member(base(), vsl::vars::action_list); }
    Value get(const vsl::VariableLink& var) const { return vsl::member(base(), var); }
    // The `pos` of every line still waiting, in order.
    std::vector<int> left() const {
        std::vector<int> out;
        const int n = static_cast<int>(vsl::ds_list_size(actions()).to_real());
        for (int i = 0; i < n; ++i) out.push_back(static_cast<int>(vsl::ds_map_find_value(vsl::ds_list_find_value(actions(), i), "pos").to_real()));
        return out;
    }

    host::FakeClock clock{1000000};
    int64_t clock_ms = 1000;
};

}  // namespace executor_test
