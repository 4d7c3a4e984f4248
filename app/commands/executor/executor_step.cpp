// The Step event of a running button: wait poll, the button's clock, the
// walk over due lines and the bookkeeping after each one. A script error in
// a command ends that run with a report and never the program.
//
// Frame table of one Step:
//   waiting, condition false   -> frame ends, clock untouched
//   waiting, condition true    -> ms_offset += time waited, then walk if due
//   dialog answered (code 18)  -> wait ends, clock not moved
//   clock <= next_ms           -> nothing runs
//   walk                       -> every line with ms <= clock, in list order

#include "app/commands/executor/executor.h"

#include "app/commands/expressions/expressions.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_register.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(action_list);
VSL_VAR(transition_list);
VSL_VAR(count);
VSL_VAR(map);
VSL_VAR(ms_offset);
VSL_VAR(current_timing_ms);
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
VSL_VAR(delete_it);
VSL_VAR(button_id);
VSL_VAR(command_list);
VSL_VAR(error_type);
VSL_VAR(error_data);
VSL_VAR(main_json);
VSL_VAR(current_time);
VSL_VAR(id);

namespace executor {

namespace {

using vsl::vars::action_list;

double now() { return vsl::builtin(vsl::vars::current_time).to_real(); }
Value get(ZBObjectBase* self, const vsl::VariableLink& var) { return vsl::member(self, var); }
void put(ZBObjectBase* self, const vsl::VariableLink& var, const vsl::Arg& value) { vsl::set_member(self, var, value); }

constexpr double DS_MAP = 1;
constexpr double DS_LIST = 2;
bool is_list(const Value& v) { return v.is_number() && !v.is_bool() && vsl::ds_exists(v, DS_LIST).to_bool(); }
bool is_map(const Value& v) { return v.is_number() && !v.is_bool() && vsl::ds_exists(v, DS_MAP).to_bool(); }

void delete_current_line(ZBObjectBase* self) { vsl::ds_list_delete(get(self, action_list), get(self, vsl::vars::count)); }

// Codes 2 to 7 and 8 to 13 compare the same way: equal, differs, greater,
// less, greater or equal, less or equal.
bool compare(const Value& a, const Value& b, int32_t op) {
    const int order = CompareValues(&a.raw(), &b.raw(), 0.00001, true);
    switch (op) {
    case 0: return order == 0;
    case 1: return order != 0;
    case 2: return order > 0;
    case 3: return order < 0;
    case 4: return order >= 0;
    default: return order <= 0;
    }
}

Value command_info(ZBObjectBase* self, const Value& definition, const Value& line) {
    Value info = app::new_struct();
    info.set_member("name", vsl::ds_map_find_value(definition, "name"));
    info.set_member("buttonID", get(self, vsl::vars::button_id));
    info.set_member("line", vsl::string(vsl::ds_map_find_value(line, "pos")));
    return info;
}

// After a handler that ended normally: a result wait may begin (and end the
// frame), else the line goes and the cursor stays under the next one.
bool after_command(ZBObjectBase* self, bool keep) {
    if (get(self, vsl::vars::waitForVar).to_bool()) {
        put(self, vsl::vars::waitForVar, false);
        expressions::prepare_variable(reinterpret_cast<CInstance*>(self), get(self, vsl::vars::waitForVarName));
        const Value object = get(self, vsl::vars::object);
        if (!(is_map(object) && vsl::ds_map_exists(object, get(self, vsl::vars::vari)).to_bool())) {
            begin_wait(self, 1, get(self, vsl::vars::waitForVarTimeoutAfter).to_real() + now());
            return false;
        }
    }
    if (!keep && get(self, vsl::vars::delete_it).to_bool()) {
        delete_current_line(self);
        put(self, vsl::vars::count, get(self, vsl::vars::count).to_real() - 1);
    }
    return true;
}

// The wait poll: false when the frame ends here.
bool poll_wait(ZBObjectBase* self) {
    const Value code = get(self, vsl::vars::wait_until);
    if (!(code.to_real() > 0.5)) return true;
    const double t = now();
    const double waited = t - get(self, vsl::vars::value2).to_real();
    if (t > get(self, vsl::vars::value1).to_real()) {
        put(self, vsl::vars::wait_until, 0);
        put(self, vsl::vars::ms_offset, get(self, vsl::vars::ms_offset).to_real() + waited);
        return true;
    }
    double known = 0;
    for (int32_t c = 1; c <= 18; ++c)
        if (app::script_equals(code.raw(), c)) known = c;
    if (known == 0) return true;
    if (known == 18) {
        put(self, vsl::vars::wait_until, 0);
        return true;
    }
    if (!wait_condition_holds(self, known)) return false;
    put(self, vsl::vars::ms_offset, get(self, vsl::vars::ms_offset).to_real() + waited);
    put(self, vsl::vars::wait_until, 0);
    return true;
}

// The walk over due lines; false when the run destroyed itself.
bool walk(ZBObjectBase* self, Value& info) {
    vsl::set_global(vsl::vars::error_type, 0);
    Value errorData = vsl::global(vsl::vars::error_data);
    if (is_map(errorData)) vsl::ds_map_set(errorData, "id", vsl::builtin(vsl::vars::id));
    put(self, vsl::vars::next_ms, Value::int64(NO_PENDING_LINE));
    if (!is_list(get(self, action_list))) put(self, action_list, vsl::ds_list_create());
    const double clock = get(self, vsl::vars::current_timing_ms).to_real();
    const Value commands = vsl::global(vsl::vars::command_list);
    const DispatchTable& table = dispatch_table();
    for (put(self, vsl::vars::count, 0); get(self, vsl::vars::count).to_real() < vsl::ds_list_size(get(self, action_list)).to_real();
         put(self, vsl::vars::count, get(self, vsl::vars::count).to_real() + 1)) {
        const Value line = vsl::ds_list_find_value(get(self, action_list), get(self, vsl::vars::count));
        put(self, vsl::vars::map, line);
        if (app::script_equals(vsl::ds_map_find_value(line, "cmd").raw(), LEGACY_HTTP_ID)) vsl::ds_map_set(line, "cmd", HTTP_ID);
        const Value cmd = vsl::ds_map_find_value(line, "cmd");
        const double id = cmd.to_real();
        const Value definition = (id >= 0 && id < COMMAND_COUNT && is_list(commands)) ? vsl::ds_list_find_value(commands, cmd) : Value{};
        if (!is_map(definition)) continue;
        info = command_info(self, definition, line);
        const Value ms = vsl::ds_map_find_value(line, "ms");
        if (ms.to_real() > clock) {
            if (ms.to_real() < get(self, vsl::vars::next_ms).to_real()) put(self, vsl::vars::next_ms, ms);
            continue;
        }
        if (vsl::ds_map_exists(definition, "async").to_bool() && !vsl::ds_map_exists(line, "async").to_bool()) vsl::ds_map_set(line, "async", 1);
        put(self, vsl::vars::waitForVarTimeoutAfter, RESULT_WAIT_MS);
        put(self, vsl::vars::delete_it, true);
        LineContext context{self, line, info, static_cast<int32_t>(id)};
        switch (table[static_cast<size_t>(id)](context)) {
        case Outcome::Done:
            if (!after_command(self, false)) return true;
            break;
        case Outcome::Keep:
            if (!after_command(self, true)) return true;
            break;
        case Outcome::WaitStarted:
        case Outcome::RetryNextFrame: return true;
        case Outcome::SelfDestroyed: return false;
        }
    }
    vsl::set_global(vsl::vars::error_type, -1);
    return true;
}

// The deck that holds the button, by the last match; "Unknown" when none.
std::string deck_name_of(const Value& buttonID) {
    std::string name = "Unknown";
    const Value decks = vsl::global(vsl::vars::main_json);
    if (!is_list(decks)) return name;
    const int32_t n = static_cast<int32_t>(vsl::ds_list_size(decks).to_real());
    for (int32_t i = 0; i < n; ++i) {
        const Value deck = vsl::ds_list_find_value(decks, i);
        if (!is_map(deck)) continue;
        const Value buttons = vsl::ds_map_find_value(deck, "button_list");
        if (!is_list(buttons)) continue;
        const int32_t m = static_cast<int32_t>(vsl::ds_list_size(buttons).to_real());
        for (int32_t j = 0; j < m; ++j) {
            const Value button = vsl::ds_list_find_value(buttons, j);
            if (is_map(button) && app::script_equals(vsl::ds_map_find_value(button, "button_id").raw(), buttonID.raw()))
                name = app::string_of(vsl::ds_map_find_value(deck, "deck_name"));
        }
    }
    return name;
}

std::string replaced(std::string text, char from, std::string_view to) {
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string command_error_report(const Value& exception, const Value& info) {
    const std::string CR = "\r";
    const bool known = app::is_struct(info.raw());
    const Value buttonID = known ? info.member("buttonID") : Value{};
    std::string text = "Button Command Error" + CR + "Deck Name: " + deck_name_of(buttonID) + CR + "Button ID: " + app::string_of(buttonID) + CR +
                       "Command Name: " + (known ? app::string_of(info.member("name")) : std::string()) + CR +
                       "Command Line: " + (known ? app::string_of(info.member("line")) : std::string()) + CR;
    text += CR + "\n" + replaced(app::string_of(exception.member("longMessage")), '\n', CR) + CR + CR;
    const Value trace = exception.member("stacktrace");
    for (int32_t i = 0; i < app::array_length_of(trace.raw()); ++i) text += replaced(app::string_of(app::array_element(trace.raw(), i)), '\n', "") + CR;
    return text;
}

bool wait_condition_holds_for(const Value& current, const Value& wanted, int32_t op) { return compare(current, wanted, op); }

bool wait_condition_holds(ZBObjectBase* self, double code) {
    const Value object = get(self, vsl::vars::object);
    const Value vari = get(self, vsl::vars::vari);
    const Value operand = get(self, vsl::vars::value3);
    const int32_t c = static_cast<int32_t>(code);
    if (c == 1) return is_map(object) && vsl::ds_map_exists(object, vari).to_bool();
    if (c >= 2 && c <= 7) return is_map(object) && compare(vsl::ds_map_find_value(object, vari), operand, c - 2);
    if (c >= 8 && c <= 13) return is_list(object) && compare(vsl::ds_list_find_value(object, get(self, vsl::vars::array_value)), operand, c - 8);
    if (c == 14) return !vsl::keyboard_check_direct(operand).to_bool();
    if (c == 15) return vsl::keyboard_check_direct(operand).to_bool();
    return c == 18;
}

Outcome begin_wait(ZBObjectBase* self, double code, double deadline) {
    put(self, vsl::vars::wait_until, code);
    put(self, vsl::vars::value1, deadline);
    put(self, vsl::vars::value2, now());
    put(self, vsl::vars::next_ms, 0);
    delete_current_line(self);
    vsl::set_global(vsl::vars::error_type, -1);
    return Outcome::WaitStarted;
}

void step(ZBObjectBase* self) {
    Value info;
    try {
        if (!poll_wait(self)) return;
        put(self, vsl::vars::current_timing_ms, now() - get(self, vsl::vars::ms_offset).to_real());
        if (!(get(self, vsl::vars::current_timing_ms).to_real() > get(self, vsl::vars::next_ms).to_real())) return;
        walk(self, info);
    } catch (const ZBVSLException& e) {
        // Contained per run whatever "Prevent Full Crash" says: the run ends,
        // the program goes on.
        vsl::show_message_async(command_error_report(Value::copy_of(e.value()), info));
        for (const vsl::VariableLink* list : {&action_list, &vsl::vars::transition_list}) {
            const Value l = get(self, *list);
            if (is_list(l)) vsl::ds_list_clear(l);
        }
        put(self, vsl::vars::wait_until, 0);
    }
}

}  // namespace executor

VSL_OBJECT_EVENT(obj_active_button, Step, 0) {
    executor::step(reinterpret_cast<ZBObjectBase*>(self));
    return result;
}
