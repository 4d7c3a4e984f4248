// The wait commands: each either finds its condition met and lets the run
// go on, or leaves a wait code that the Step polls from the next frame on.

#include "app/commands/executor/executor.h"

#include "app/commands/expressions/expressions.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

VSL_VAR(object);
VSL_VAR(vari);
VSL_VAR(array_value);
VSL_VAR(value1);
VSL_VAR(value3);
VSL_VAR(pos2);
VSL_VAR(current_time);

namespace executor {

namespace {

// A timeout that tests false waits this long (about 11.6 days).
constexpr double NO_TIMEOUT_MS = 1000000000;

CInstance* as_instance(ZBObjectBase* self) { return reinterpret_cast<CInstance*>(self); }
double now() { return vsl::builtin(vsl::vars::current_time).to_real(); }
Value slot(const LineContext& line, const char* key) { return vsl::ds_map_find_value(line.line, key); }
Value text_box(const LineContext& line, const char* key) { return expressions::parse_box(as_instance(line.self), slot(line, key)); }
Value value_box(const LineContext& line, const char* key) { return expressions::parse_parameters(as_instance(line.self), slot(line, key)); }
double timeout(const Value& ms) { return ms.to_real() > 0.5 ? ms.to_real() : NO_TIMEOUT_MS; }
bool is_map(const Value& v) { return v.is_number() && !v.is_bool() && vsl::ds_exists(v, 1).to_bool(); }

Outcome until_exists(LineContext& line) {
    expressions::prepare_variable(as_instance(line.self), text_box(line, "b0"));
    const Value object = vsl::member(line.self, vsl::vars::object);
    if (is_map(object) && vsl::ds_map_exists(object, vsl::member(line.self, vsl::vars::vari)).to_bool()) return Outcome::Done;
    return begin_wait(line.self, 1, timeout(value_box(line, "b1")) + now());
}

Outcome until_is(LineContext& line) {
    ZBObjectBase* self = line.self;
    expressions::prepare_variable(as_instance(self), text_box(line, "b0"));
    const Value wanted = value_box(line, "b2");
    vsl::set_member(self, vsl::vars::value1, wanted);
    std::string name = app::string_of(vsl::member(self, vsl::vars::vari));
    bool indexed = false;
    if (!name.empty() && name.back() == ']') {
        const size_t open = name.find('[');
        if (open != std::string::npos) {
            indexed = true;
            vsl::set_member(self, vsl::vars::pos2, static_cast<double>(open + 1));
            const std::string index = name.substr(open + 1, name.size() - open - 2);
            vsl::set_member(self, vsl::vars::array_value, expressions::parse_parameters(as_instance(self), Value::string("(" + index + ")")));
            name = name.substr(0, open);
            vsl::set_member(self, vsl::vars::vari, name);
            vsl::set_member(self, vsl::vars::object, vsl::ds_map_find_value(vsl::member(self, vsl::vars::object), name));
        }
    }
    static constexpr const char* OPERATORS[] = {"==", "!=", ">", "<", ">=", "<="};
    const std::string op = app::string_of(slot(line, "b1"));
    int32_t which = -1;
    for (int32_t i = 0; i < 6; ++i)
        if (op == OPERATORS[i]) which = i;
    const Value object = vsl::member(self, vsl::vars::object);
    const Value current = indexed ? vsl::ds_list_find_value(object, vsl::member(self, vsl::vars::array_value)) : vsl::ds_map_find_value(object, name);
    if (which >= 0) {
        vsl::set_member(self, vsl::vars::value3, (indexed ? 7 : 1) + which);
        if (wait_condition_holds_for(current, wanted, which)) {
            vsl::set_member(self, vsl::vars::value3, 0);
            return Outcome::Done;
        }
    }
    const double code = vsl::member(self, vsl::vars::value3).to_real() + 1;
    vsl::set_member(self, vsl::vars::value3, wanted);
    return begin_wait(self, code, timeout(value_box(line, "b3")) + now());
}

Outcome keyboard_status(LineContext& line) {
    const Value key = slot(line, "v0");
    const bool press = slot(line, "v1").to_bool();
    if (vsl::keyboard_check_direct(key).to_bool() == press) return Outcome::Done;
    vsl::set_member(line.self, vsl::vars::value3, key);
    return begin_wait(line.self, press ? 15 : 14, timeout(value_box(line, "b0")) + now());
}

Outcome for_timeout(LineContext& line) {
    const Value ms = value_box(line, "b0");
    if (!(ms.to_real() > 0.5)) return Outcome::Done;
    return begin_wait(line.self, 16, ms.to_real() + now());
}

}  // namespace

void bind_wait_commands(DispatchTable& table) {
    table[153] = until_exists;
    table[156] = until_is;
    table[157] = keyboard_status;
    table[190] = for_timeout;
}

}  // namespace executor
