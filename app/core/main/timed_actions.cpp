// The timed actions the main loop runs when their due time has come: one
// action per number; a chain repeats by queuing its own next link.
//
// [SECTION] Actions
// [SECTION] Dispatch

#include <cmath>
#include <string>

#include "app/core/async/connection_record.h"
#include "app/core/language/language.h"
#include "app/core/main/keep_alives.h"
#include "app/core/main/main_object.h"
#include "app/core/owned_scripts.h"
#include "app/core/script_values.h"
#include "app/core/utils/timer_actions.h"
#include "app/core/utils/utils.h"
#include "app/servers/bridge.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_connect_obs);
VSL_SCRIPT_LINK(scr_trigger_button);
VSL_SCRIPT_LINK(twitch_connect);
VSL_SCRIPT_LINK(createKovlaTrigger);
VSL_SCRIPT_LINK(youtubeapi_main_loop);
VSL_SCRIPT_LINK(scr_open_local_server);
VSL_SCRIPT_LINK(src_open_panel_server);
VSL_SCRIPT_LINK(eventsub_subscribe_to_event);
VSL_SCRIPT_LINK(scr_record_eventsub);

VSL_VAR(repeat_on_a_timer_id);
VSL_VAR(ongoing_button);
VSL_VAR(record_eventsub);
VSL_VAR(current_time);

namespace {

constexpr int TRIGGER_TIMER = 8;
constexpr int TRIGGER_BUTTON_DELAY = 25;

Value take(const Value& entry) { return vsl::ds_queue_dequeue(entry); }

double now_ms() { return vsl::builtin(vsl::vars::current_time).to_real(); }

// [SECTION] Actions
void repeat_timer_triggers(const Value& entry) {
    const Value generation = take(entry);
    const Value list = take(entry);
    if (!app::script_equals(generation.raw(), vsl::global(vsl::vars::repeat_on_a_timer_id).raw())) {
        vsl::ds_list_destroy(list);  // an earlier build of the trigger registry
        return;
    }
    const Value interval = take(entry);
    if (std::trunc(interval.to_real()) < 1) {
        // No next multiple exists: the chain ends rather than spinning.
        vsl::ds_list_destroy(list);
        return;
    }
    const Value data = vsl::ds_map_create();
    vsl::ds_map_set(data, "trigger_type", TRIGGER_TIMER);
    for (int32_t i = 0; i < static_cast<int32_t>(vsl::ds_list_size(list).to_real()); ++i) {
        const Value trigger = vsl::ds_list_find_value(list, i);
        vsl::run_script(vsl::scripts::scr_trigger_button, vsl::ds_map_find_value(trigger, "button_id"), data, -1, false);
    }
    vsl::ds_map_destroy(data);
    vsl::run_script(vsl_Script_scr_add_priority_queue, app::TIMER_REPEAT_TRIGGERS,
                    main_object::next_multiple(now_ms(), interval.to_real()), generation, list, interval);
}

// Copies key unless it holds the empty text; a missing key is copied unset.
void copy_unless_empty(const Value& from, const Value& to, const char* key) {
    const Value v = vsl::ds_map_find_value(from, key);
    if (app::is_string(v.raw()) && app::text_of(v.raw()).empty()) return;
    vsl::ds_map_set(to, key, v);
}

void delayed_button(const Value& entry) {
    const Value button = take(entry);
    const Value asking = take(entry);
    if (!asking.to_bool()) {
        const Value running = vsl::global(vsl::vars::ongoing_button);
        if (running.is_real() && vsl::ds_map_exists(running, button).to_bool()) return;
    }
    const Value data = vsl::ds_map_create();
    if (asking.is_real() && vsl::ds_exists(asking, 1).to_bool()) {
        copy_unless_empty(asking, data, "button_id");
        copy_unless_empty(asking, data, "instance_id");
    } else {
        vsl::ds_map_set(data, "button_id", Value{});
        vsl::ds_map_set(data, "instance_id", Value{});
    }
    vsl::ds_map_set(data, "trigger_type", TRIGGER_BUTTON_DELAY);
    vsl::run_script(vsl::scripts::scr_trigger_button, button, data, -1, 0);
    vsl::ds_map_destroy(data);
}

void resume_start_triggers() {
    vsl::run_script(vsl::scripts::createKovlaTrigger, "Quillfen Startup", Value{}, Value{});
    app::alert(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "triggersResumed"));
}

void reconnect_eventsub() {
    if (vsl::global(vsl::vars::record_eventsub).to_bool())
        vsl::run_script(vsl::scripts::scr_record_eventsub, "Reconnecting to Eventsub.");
    vsl::run_script(vsl::scripts::twitch_connect, 0, 1, Value{});
}

// [SECTION] Dispatch
void run_action(double action, const Value& entry) {
    switch (static_cast<int>(action)) {
    case app::TIMER_CLOSE_SOCKET: vsl::run_script(vsl_Script_scr_close_socket, take(entry), true, Value{}); break;
    case app::TIMER_OBS_RECONNECT: vsl::run_script(vsl::scripts::scr_connect_obs, take(entry)); break;
    case app::TIMER_REPEAT_TRIGGERS: repeat_timer_triggers(entry); break;
    case app::TIMER_BRIDGE_KEEP_ALIVE: {
        const Value socket = take(entry);
        vsl::run_script(vsl_Script_scr_bridge_keep_alive, socket, take(entry));
        break;
    }
    case app::TIMER_AUTH_DEADLINE: {
        const Value socket = take(entry);
        vsl::run_script(vsl_Script_scr_auth_deadline, socket, take(entry));
        break;
    }
    case app::TIMER_DELAYED_BUTTON: delayed_button(entry); break;
    case app::TIMER_CHAT_RECONNECT: vsl::run_script(vsl::scripts::twitch_connect, 1, 0, Value{}); break;
    case app::TIMER_RESUME_TRIGGERS: resume_start_triggers(); break;
    case app::TIMER_YOUTUBE_POLL: vsl::run_script(vsl::scripts::youtubeapi_main_loop, take(entry)); break;
    case app::TIMER_BRIDGE_SERVER_RETRY:
        vsl::run_script(vsl_Script_scr_create_SDBridge_server, false, take(entry));
        break;
    case app::TIMER_LOCAL_SERVER_RETRY: vsl::run_script(vsl::scripts::scr_open_local_server, Value{}, Value{}); break;
    case app::TIMER_PANEL_SERVER_RETRY: vsl::run_script(vsl::scripts::src_open_panel_server, Value{}, Value{}); break;
    case app::TIMER_EVENTSUB_RECONNECT: reconnect_eventsub(); break;
    case app::TIMER_EVENTSUB_SUBSCRIBE: {
        Value a[5];
        for (Value& v : a) v = take(entry);
        vsl::run_script(vsl::scripts::eventsub_subscribe_to_event, a[0], a[1], a[2], a[3], a[4]);
        break;
    }
    case app::TIMER_OBS_KEEP_ALIVE:
    case app::TIMER_CHAT_KEEP_ALIVE:
    case app::TIMER_CHAT_PONG:
    case app::TIMER_PANEL_KEEP_ALIVE:
    case app::TIMER_EVENTSUB_KEEP_ALIVE:
    case app::TIMER_EVENTSUB_CHECK: keep_alive::run(static_cast<int>(action), entry); break;
    default: break;  // numbers without an action
    }
}

}  // namespace

namespace main_object {

double next_multiple(double now, double interval) {
    return interval * (std::trunc(std::trunc(now) / std::trunc(interval)) + 1);
}

void drain_timed_actions(double now) {
    app::run_due_timer_actions(now, [](double action, const Value& entry) {
        // Only whole numbers name an action; 2.5 matches none.
        if (action == std::floor(action) || std::abs(action - std::round(action)) < 0.00001)
            run_action(std::round(action), entry);
    });
}

}  // namespace main_object
