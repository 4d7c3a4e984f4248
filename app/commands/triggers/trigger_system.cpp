// The trigger dispatcher: one event, the registered triggers of its type in
// registry order, each button handed to the start at most once. The call
// owns the payload and frees it on every path.

#include "app/commands/triggers/triggers.h"

#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_vars.h"

#include <array>
#include <string_view>

VSL_VAR(truckers);

namespace triggers {

struct MatchContext {
    Value started;  // button id -> 1
    Value triggerData;
};

namespace {

constexpr double DS_MAP = 1;
constexpr double DS_LIST = 2;
constexpr double EXTENSION_TRIGGER = 12;

std::array<Rule, RULE_TYPE_COUNT>& rules() {
    static std::array<Rule, RULE_TYPE_COUNT> table{};
    return table;
}

// Extension events that stand for an outside service are matched as it.
double retyped(double type, const Value& payload) {
    if (type != EXTENSION_TRIGGER) return type;
    struct Retype {
        std::string_view name;
        double type;
    };
    static constexpr Retype RETYPES[] = {
        {"Crowd Control: Effect Success", 30},
        {"Crowd Control: Effect Failure", 30},
        {"Crowd Control: Effect Request", 30},
        {"Crowd Control: Timed Effect Update", 30},
        {"Voicemod: Voice Changed", 31},
        {"Pulsoid: Heartrate", 32},
        {"Elgato Stream Deck: Pressed", 39},
        {"Elgato Stream Deck: Released", 39},
    };
    const Value name = vsl::ds_map_find_value(payload, "trigger");
    if (!name.is_string()) return type;
    for (const Retype& r : RETYPES)
        if (name.as_string() == r.name) return r.type;
    return type;
}

bool is_handle(const Value& v, double kind) { return v.is_number() && !v.is_bool() && vsl::ds_exists(v, kind).to_bool(); }

// Hotkeys and timers start their buttons from the main loop; the others
// of these are retired or start buttons by other means.
bool has_no_rule(int32_t type) {
    for (int32_t t : {7, 8, 14, 23, 24, 25})
        if (t == type) return true;
    return false;
}

}  // namespace

void set_rule(int32_t type, Rule rule) {
    if (type >= 0 && type < RULE_TYPE_COUNT && !has_no_rule(type)) rules()[static_cast<size_t>(type)] = rule;
}

void match(MatchContext& context, const Value& trigger, const Value& wildcard) {
    const Value id = vsl::ds_map_find_value(trigger, "button_id");
    vsl::ds_map_set(context.started, id, 1);
    trigger_button(id, context.triggerData, wildcard, Value::boolean(false));
}

void trigger_system(double type, Value payload, const Value& fromChannelID) {
    type = retyped(type, payload);
    MatchContext context{vsl::ds_map_create(), vsl::ds_map_find_value(payload, "trigger_data")};
    if (is_handle(context.triggerData, DS_MAP)) {
        vsl::ds_map_set(context.triggerData, "trigger_type", type);
        if (!fromChannelID.is_undefined() && !(fromChannelID.is_string() && fromChannelID.as_string().empty()))
            vsl::ds_map_set(context.triggerData, "from_channel_id", vsl::real(fromChannelID));
    }
    const Value registry = vsl::global(vsl::vars::truckers);
    const bool known = is_handle(registry, DS_LIST) && type >= 0 && type < vsl::ds_list_size(registry).to_real();
    const Value triggers = known ? vsl::ds_list_find_value(registry, type) : Value{};
    const Rule rule = type >= 0 && type < RULE_TYPE_COUNT ? rules()[static_cast<size_t>(type)] : nullptr;
    if (is_handle(triggers, DS_LIST)) {
        const double n = vsl::ds_list_size(triggers).to_real();
        for (double i = 0; i < n; ++i) {
            const Value trigger = vsl::ds_list_find_value(triggers, i);
            if (vsl::ds_map_exists(context.started, vsl::ds_map_find_value(trigger, "button_id")).to_bool()) continue;
            if (rule != nullptr) rule(context, payload, trigger);
        }
    }
    vsl::ds_map_destroy(context.started);
    if (is_handle(payload, DS_MAP)) vsl::ds_map_destroy(payload);
}

}  // namespace triggers

VSL_SCRIPT(scr_trigger_system) {
    triggers::trigger_system(app::arg_value(argc, args, 0).to_real(), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2));
    return app::give(result, Value{});
}
