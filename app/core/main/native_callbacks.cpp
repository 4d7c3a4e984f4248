// The main object's Social event: what the native support library reports
// (tray icon and menu, close requests, finished programs) takes effect here
// and nowhere else.

#include <cmath>
#include <string>

#include "app/core/async/async.h"
#include "app/core/language/language.h"
#include "app/core/main/main_object.h"
#include "app/core/main/main_objects.h"
#include "app/core/script_values.h"
#include "app/core/startup/startup.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_system.h"
#include "engine/vsl/vsl_vars.h"

VSL_SCRIPT_LINK(scr_open_flipwren);

VSL_VAR(async_load);
VSL_VAR(minimize_totray);
VSL_VAR(window_visible);
VSL_VAR(error_type);

namespace {

constexpr double ALL_INSTANCES = -3;
constexpr const char* BALLOON_TITLE = "KOVLA Core";
constexpr const char* DOCUMENTATION_URL = "https://kovla.example/docs/";
constexpr const char* PROGRAM_VERSION = "2026.1.1.0";
constexpr double ERROR_SHELL_RESULT = 4;

enum class Callback { TOGGLE = 2,
                      CLOSE = 4,
                      INFO = 6,
                      EXIT = 7,
                      UPDATE = 8,
                      DOCS = 9,
                      SHOW = 10,
                      DECK_APP = 11,
                      PROGRAM_ENDED = 12 };

main_object::NativeCall g_native = &vsl::call_library;

Value native(const char* name, std::initializer_list<Value> arguments) { return g_native(name, arguments); }

Value window_id() { return vsl::is_available(vsl::link_window_handle) ? vsl::window_handle() : Value{}; }

// Every active instance keeps its visibility and disappears.
void hide_instances() {
    const int32_t count = static_cast<int32_t>(vsl::instance_number(ALL_INSTANCES).to_real());
    for (int32_t i = 0; i < count; ++i) {
        const Value id = vsl::instance_find(ALL_INSTANCES, i);
        vsl::variable_instance_set(id, "prev_visibility", vsl::variable_instance_get(id, "visible"));
        vsl::variable_instance_set(id, "visible", false);
    }
}

// An instance made while hidden has no stored visibility and is shown.
void restore_instances() {
    const int32_t count = static_cast<int32_t>(vsl::instance_number(ALL_INSTANCES).to_real());
    for (int32_t i = 0; i < count; ++i) {
        const Value id = vsl::instance_find(ALL_INSTANCES, i);
        Value kept = Value::boolean(true);
        if (vsl::variable_instance_exists(id, "prev_visibility").to_bool()) kept = vsl::variable_instance_get(id, "prev_visibility");
        // Something else may have stored a non-number there; visible takes only numbers.
        if (!kept.is_number()) kept = Value::boolean(true);
        vsl::variable_instance_set(id, "visible", kept);
    }
}

void balloon() {
    native("ShowBubbleInfo", {Value::string(BALLOON_TITLE),
                              vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "minimizedToTray")});
}

bool truthy(const Value& v) { return v.is_number() && v.to_bool(); }
bool is_shown(ZBObjectBase* main) { return truthy(vsl::member(main, vsl::vars::window_visible)); }
bool to_tray(ZBObjectBase* main) { return truthy(vsl::member(main, vsl::vars::minimize_totray)); }

void toggle(ZBObjectBase* main) {
    const int64_t now = is_shown(main) ? 0 : 1;
    vsl::set_member(main, vsl::vars::window_visible, Value::int64(now));
    native("window_hide", {Value::real(static_cast<double>(now))});
    if (now == 0) {
        hide_instances();
        balloon();
    } else {
        restore_instances();
    }
    native("window_top", {window_id()});
}

void hide_to_tray(ZBObjectBase* main) {
    hide_instances();
    vsl::set_member(main, vsl::vars::window_visible, Value::int64(0));
    native("window_hide", {Value::real(0)});
    balloon();
}

void show_window(ZBObjectBase* main) {
    if (!is_shown(main)) {
        restore_instances();
        vsl::set_member(main, vsl::vars::window_visible, Value::int64(1));
        native("window_hide", {Value::real(1)});
    }
    native("window_top", {window_id()});
}

// With the deck editor open the user may keep the program running.
void quit_request() {
    if (vsl::instance_exists(main_objects::OBJ_DECK_EDITOR).to_bool()) {
        const Value question = vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "quitWithoutSaving");
        if (!vsl::show_question(question).to_bool()) return;
    }
    vsl::event_user(3);
}

void program_ended(const Value& event) {
    vsl::set_global(vsl::vars::error_type, ERROR_SHELL_RESULT);
    vsl::run_script(vsl_Script_shell_request_finished, event);
    vsl::set_global(vsl::vars::error_type, -1);
}

}  // namespace

namespace main_object {

NativeCall replace_native_call(NativeCall call) {
    const NativeCall old = g_native;
    g_native = call;
    return old;
}

void native_callback(const Value& event, ZBObjectBase* main) {
    if (!event.is_real() || !vsl::ds_exists(event, 1).to_bool() || main == nullptr) return;
    const Value type = vsl::ds_map_find_value(event, "Type");
    if (!type.is_number() || type.to_real() != std::floor(type.to_real()) || std::abs(type.to_real()) > 1000) return;
    switch (static_cast<Callback>(static_cast<int32_t>(type.to_real()))) {
    case Callback::TOGGLE:
        if (to_tray(main)) toggle(main);
        break;
    case Callback::CLOSE:
        if (to_tray(main)) hide_to_tray(main);
        else quit_request();
        break;
    case Callback::INFO:
        vsl::show_message_async(vsl::run_script(vsl_Script_src_lan_message, "generalAlerts", "info", PROGRAM_VERSION));
        break;
    case Callback::EXIT:
        quit_request();
        break;
    case Callback::UPDATE:
        show_window(main);
        vsl::run_script(vsl_Script_scr_get_version);
        break;
    case Callback::DOCS:
        vsl::url_open(DOCUMENTATION_URL);
        break;
    case Callback::SHOW:
        show_window(main);
        break;
    case Callback::DECK_APP:
        vsl::run_script(vsl::scripts::scr_open_flipwren);
        break;
    case Callback::PROGRAM_ENDED:
        program_ended(event);
        break;
    }
}

}  // namespace main_object

VSL_OBJECT_EVENT(obj_main, Other, 70) {
    main_object::native_callback(vsl::builtin(vsl::vars::async_load), reinterpret_cast<ZBObjectBase*>(self));
    return result;
}
