#pragma once
// Parameter boxes turned into values: the arithmetic evaluator and the older
// parameter parser, which call each other (operands go to the parser, a text
// starting with "(" and every list index go to the evaluator).
//
//     Value v = expressions::evaluate_string(self, Value::string("(1 + 2 << 3)"));   // 24
//     Value s = expressions::parse_parameters(self, Value::string("global.score"));
//
// The older parser reads from the calling instance's `local_variable`.

#include <optional>
#include <string>
#include <string_view>

#include "engine/vsl/vsl.h"
#include "engine/vsl/vsl_register.h"

// (text) -> the value of an arithmetic box "(...)".
VSL_DECLARE_SCRIPT(scr_evaluate_string);
// (text) -> the value of a parameter text: a literal, arithmetic or a reference.
VSL_DECLARE_SCRIPT(scr_parse_parameters);
// (text, [start map]) -> the value of a yellow box.
VSL_DECLARE_SCRIPT(parseYellowBox);
// (text, [start map]) -> [value, type name]; getParsedValueAndType copies nested containers.
VSL_DECLARE_SCRIPT(parseYellowBoxRevised);
VSL_DECLARE_SCRIPT(getParsedValueAndType);
// (list, index, type name): marks the slot for "object" and "array".
VSL_DECLARE_SCRIPT(markArrayValueAsObjectOrArray);
// (path, [start map]) -> [container, last key].
VSL_DECLARE_SCRIPT(getObjectFromString);
// (map, key) -> the value, or the persistent variables of the button key.
VSL_DECLARE_SCRIPT(getObjectValueOrButton);
// (name, [start map]) -> the variable's value.
VSL_DECLARE_SCRIPT(getVariable);
// (text, [start map]) -> the text with /$name$/ replaced by the values.
VSL_DECLARE_SCRIPT(parseWhiteBox);
// (text) -> the same, names read by the older parser.
VSL_DECLARE_SCRIPT(scr_parse_box);
// (reference, value, [start map], [nesting kind 1 map / 2 list])
VSL_DECLARE_SCRIPT(setVariable);
// (reference, command context) -> the list, or undefined after an alert.
VSL_DECLARE_SCRIPT(getArrayOrReturnError);
// (map, key, index, operator, operand, type, context); the older form lacks the type.
VSL_DECLARE_SCRIPT(performBoxOperationRevised);
VSL_DECLARE_SCRIPT(performBoxOperation);
// (reference): sets the caller's object and vari.
VSL_DECLARE_SCRIPT(scr_prepare_variable);
// (reference) -> value; (reference, value).
VSL_DECLARE_SCRIPT(scr_get_variable);
VSL_DECLARE_SCRIPT(scr_set_variable);
// (key, values array, command context)
VSL_DECLARE_SCRIPT(handle_user_command_error);
// (command id) -> true when the command heads a block of lines.
VSL_DECLARE_SCRIPT(is_statement);

namespace expressions {

// Groups and indexes nest at most this deep; deeper text raises a runtime
// error (the command's error report) instead of exhausting the stack.
constexpr int MAX_NESTING = 200;

Value evaluate_string(CInstance* self, const Value& text);
Value parse_parameters(CInstance* self, const Value& text);

// The literal forms both box readers share, by the first character: quoted
// text, "$" hex, numbers, arithmetic, true and false; undefined for no text
// and, with an alert, for a leading space. Nothing for a reference.
std::optional<Value> read_literal(CInstance* self, const Value& text);

// A yellow box from start (self's `local_variable` when undefined).
Value parse_yellow_box(CInstance* self, const Value& text, const Value& start = Value{});

// A yellow box with the name of its type: "undefined", "string", "hex",
// "real", "boolean", "object" (a marked nested map), "array" (a marked
// nested list) or "" (a plain value reached by a path).
struct TypedValue {
    Value value;
    std::string type;
};
TypedValue parse_yellow_box_revised(CInstance* self, const Value& text, const Value& start = Value{});
// As the scripts return it: a new array [value, type].
Value typed_array(const TypedValue& typed);
// The same; an "object" or "array" value is a deep copy the caller owns.
TypedValue get_parsed_value_and_type(CInstance* self, const Value& text, const Value& start = Value{});
// Marks list slot index as a nested map ("object") or list ("array").
void mark_array_value(const Value& list, const Value& index, std::string_view type);

// The container that holds the variable a reference names (undefined when
// the way to it does not exist) and the last key, index still attached.
struct ObjectAndKey {
    Value container;
    std::string key;
};
ObjectAndKey get_object_from_string(CInstance* self, const Value& path, const Value& start = Value{});
// The value under key in map, else the persistent map of the button key names.
Value get_object_value_or_button(const Value& map, const Value& key);
// A variable's value by reference, an index on the last key included.
Value get_variable(CInstance* self, const Value& name, const Value& start = Value{});

// White boxes: names between "/$" and "$/" replaced by their values as
// text, read as yellow boxes from start, or by the older parser.
Value parse_white_box(CInstance* self, const Value& text, const Value& start = Value{});
Value parse_box(CInstance* self, const Value& text);

// Writes value where reference points (from start); kind 1 or 2 makes the
// container own it as a nested map or list. A list grows through an index
// to at most MAX_GROWN_LIST elements; past that it raises.
constexpr double MAX_GROWN_LIST = 1000000;
void set_variable(CInstance* self, const Value& reference, const Value& value, const Value& start = Value{}, const Value& kind = Value{});
// The list the reference names, or undefined after the "arrayInvalid2" error.
Value get_array_or_return_error(CInstance* self, const Value& reference, const Value& context = Value{});

// One of the 18 operators ("+=", "-=", ..., "=", "sqrt") on the variable
// under key in map, or on element index of the list the key owns. owning:
// the revised form (destroys what the variable owned, "=" of an "object" or
// "array" stores a marked deep copy); else the older form's plain writes.
void perform_box_operation(const Value& map, const Value& key, const Value& index, const Value& operation, const Value& operand, const Value& type,
                           const Value& context, bool owning);

// The older access: the walk from self's `local_variable` leaves the
// container in self's `object` and the last segment in `vari`; a read or
// write applies an index on it (its value left in `array_value`).
void prepare_variable(CInstance* self, const Value& reference);
Value get_older_variable(CInstance* self, const Value& reference);
void set_older_variable(CInstance* self, const Value& reference, const Value& value);

// handle_user_command_error: the "CommandsAlerts" text of key filled from
// values (an array), then the button and line from context when a struct.
void command_error(const char* key, const Value& values, const Value& context);

// self's `local_variable`: the start map when a caller gives none.
Value start_map(CInstance* self, const Value& given);

// Shows the "CommandsAlerts" text of key with its placeholders filled.
void alert_command_text(const char* key, const Value& value = Value{});

// Counts one level of evaluation or parsing. Past MAX_NESTING it raises; a
// caller that goes on (error reports suppressed) sees refused() and stops.
class NestingGuard {
public:
    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
};

}  // namespace expressions
