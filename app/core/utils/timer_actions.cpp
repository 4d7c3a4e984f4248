// The timed action queue and the one blocking wait of the application.
#include "app/core/utils/timer_actions.h"

#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_date.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(timer_action_list);

// Adds an entry: the action number and a2 to a6 in a queue, its priority the
// due time. Places the caller left out hold undefined.
VSL_SCRIPT(scr_add_priority_queue) {
    const Value queue = vsl::global(vsl::vars::timer_action_list);
    const Value entry = vsl::ds_queue_create();
    vsl::ds_queue_enqueue(entry, app::arg_value(argc, args, 0));
    vsl::ds_priority_add(queue, entry, app::arg_value(argc, args, 1));
    for (int i = 2; i < 7; ++i) vsl::ds_queue_enqueue(entry, app::arg_value(argc, args, i));
    return app::give(result, Value{});
}

// A busy wait on the microsecond clock: nothing else runs meanwhile.
VSL_SCRIPT(scr_sleep) {
    const double end = vsl::get_timer().to_real() + ValueToReal(app::arg(argc, args, 0)) * 1000;
    while (!(vsl::get_timer().to_real() > end)) {
    }
    return app::give(result, Value{});
}

namespace app {

void run_due_timer_actions(double now, TimerActionRunner run) {
    const Value queue = vsl::global(vsl::vars::timer_action_list);
    while (!vsl::ds_priority_empty(queue).to_bool()) {
        const Value entry = vsl::ds_priority_find_min(queue);
        // Due times compare as script numbers: equal within 0.00001.
        if (vsl::ds_priority_find_priority(queue, entry).to_real() - now > 0.00001) return;
        vsl::ds_priority_delete_min(queue);
        const Value action = vsl::ds_queue_dequeue(entry);
        run(action.to_real(), entry);
        vsl::ds_queue_destroy(entry);
    }
}

}  // namespace app
