#pragma once
// Starting buttons: the one start operation every source goes through, and
// the dispatcher that matches an event's payload against the registered
// triggers of its type.
//
//     triggers::trigger_button(Value::string("B1"), data, -1, false);  // start, queue or refuse
//     triggers::trigger_system(0, std::move(payload));               // the payload is consumed

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

struct ZBObjectBase;

// (button id, trigger data or -1, wildcard or -1, release) -> the run, -1
// when queued or refused, undefined for an unknown button or disabled deck.
VSL_DECLARE_SCRIPT(scr_trigger_button);
// (type, payload, [from channel id]): consumes the payload.
VSL_DECLARE_SCRIPT(scr_trigger_system);

namespace triggers {

inline constexpr int32_t RULE_TYPE_COUNT = 50;

Value trigger_button(const Value& buttonID, const Value& triggerData, const Value& wildcard, const Value& release);

// A rule declines, or calls match() with its wildcard (a map or -1).
struct MatchContext;
using Rule = void (*)(MatchContext& match, const Value& payload, const Value& trigger);
void match(MatchContext& context, const Value& trigger, const Value& wildcard);
// The rule families register their rules by type; a type with none matches nothing.
void set_rule(int32_t type, Rule rule);

void trigger_system(double type, Value payload, const Value& fromChannelID = Value{});

// The running-button instance a start creates: a new obj_active_button whose
// Create event has run. Tests put struct stand-ins in its place.
using RunFactory = Value (*)();
void use_run_factory_for_tests(RunFactory factory);

}  // namespace triggers
