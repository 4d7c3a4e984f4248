// The 18 operators of the Set Variable commands on one variable: a map key
// or one element of the list the key owns. The new value replaces the old
// as the variable writer does: what the variable owned is destroyed, and a
// map or list assigned with "=" is stored as the variable's own deep copy.
// Value-model errors leave before the write, so the variable keeps its value.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_ops.h"
#include "engine/vsl/vsl_vars.h"

#include <array>
#include <cmath>
#include <string_view>

namespace expressions {

namespace {

enum class Op { ADD,
                SUB,
                MUL,
                DIV,
                MOD,
                IDIV,
                SIN,
                COS,
                TAN,
                LOG10,
                CONCAT,
                AND,
                XOR,
                OR,
                SHL,
                SHR,
                ASSIGN,
                SQRT };

constexpr std::array<std::string_view, 18> OPERATORS = {"+=", "-=", "*=", "/=", "mod", "div", "sin", "cos", "tan",
                                                        "log10", "concat", "&=", "^=", "|=", "<<", ">>", "=", "sqrt"};

// Only an identical text names an operator; a number never does.
bool find_operator(const Value& text, Op& out) {
    if (!text.is_string()) return false;
    for (size_t i = 0; i < OPERATORS.size(); ++i) {
        if (OPERATORS[i] == text.as_string()) {
            out = static_cast<Op>(i);
            return true;
        }
    }
    return false;
}

std::string text_of(const Value& v) { return app::string_of(v); }

// Tiny sines, cosines and tangents are exactly 0, so cos(pi/2) reads as 0.
Value trig(double r) { return Value::real(std::fabs(r) < 0.00001 ? 0.0 : r); }

int64_t combine(Op op, int64_t a, int64_t b) { return op == Op::AND ? (a & b) : op == Op::XOR ? (a ^ b)
                                                                                              : (a | b); }

// &=, ^= and |= keep the current value's kind.
Value bitwise(Op op, const Value& c, const Value& x) {
    const char* name = op == Op::AND ? "&=" : op == Op::XOR ? "^="
                                                            : "|=";
    if (c.is_real() || c.is_bool()) {
        RValue v = c.is_bool() ? MakeBool(false) : MakeReal(0);
        v.real = static_cast<double>(combine(op, TruncateToInt64(c.as_number()), x.to_int64()));
        return Value::adopt(&v);
    }
    if (c.is_int32()) return Value::int32(static_cast<int32_t>(combine(op, c.to_int32(), x.to_int32())));
    if (c.is_int64()) return Value::int64(combine(op, c.to_int64(), x.to_int64()));
    vsl::operator_type_error(name, c, x);
    return c;
}

Value shift(Op op, const Value& c, const Value& x) {
    const int64_t value = c.to_int64();
    const int64_t count = x.to_int64() & 63;
    return Value::int64(op == Op::SHL ? static_cast<int64_t>(static_cast<uint64_t>(value) << count) : value >> count);
}

// The new value; false when nothing is to be written.
bool new_value(Op op, const Value& current, const Value& x, const std::string& type, const Value& context, Value& out) {
    Value c = current;
    switch (op) {
    case Op::ASSIGN:
        if (type == "object") out = vsl::run_script(vsl_Script_scr_copy_json, x, 1);
        else if (type == "array") out = vsl::run_script(vsl_Script_scr_copy_json, x, 2);
        else out = x;
        return true;
    case Op::ADD:
        if (c.is_string() || x.is_string() || c.is_undefined() || x.is_undefined()) {
            out = Value::string(text_of(c) + text_of(x));
        } else {
            vsl::add_assign(c, x);
            out = c;
        }
        return true;
    case Op::SUB: vsl::sub_assign(c, x); break;
    case Op::MUL: vsl::mul_assign(c, x); break;
    case Op::DIV: vsl::div_assign(c, x); break;
    case Op::MOD: vsl::mod_assign(c, x); break;
    case Op::IDIV: {
        const int64_t divisor = x.to_int64();
        const int64_t dividend = c.to_int64();
        if (divisor == 0) {
            ReportRuntimeErrorText("Divide by zero");
            return false;
        }
        out = Value::real(divisor == -1 ? -static_cast<double>(dividend) : static_cast<double>(dividend / divisor));
        return true;
    }
    case Op::SIN: out = trig(std::sin(x.to_real())); return true;
    case Op::COS: out = trig(std::cos(x.to_real())); return true;
    case Op::TAN: out = trig(std::tan(x.to_real())); return true;
    case Op::LOG10: out = Value::real(std::log10(x.to_real())); return true;
    case Op::SQRT: {
        const double r = x.to_real();
        if (r < -0.00001) {
            command_error("negativeRoots2", Value{}, context);
            return false;
        }
        if (r < 0) {
            ReportRuntimeErrorText("Cannot apply sqrt to negative number.");
            return false;
        }
        out = Value::real(std::sqrt(r));
        return true;
    }
    case Op::CONCAT: out = Value::string(text_of(c) + text_of(x)); return true;
    case Op::AND:
    case Op::XOR:
    case Op::OR: out = bitwise(op, c, x); return true;
    case Op::SHL:
    case Op::SHR: out = shift(op, c, x); return true;
    }
    out = c;
    return true;
}

}  // namespace

void perform_box_operation(const Value& map, const Value& key, const Value& index, const Value& operation, const Value& operand, const Value& type_value,
                           const Value& context, bool owning) {
    Op op;
    if (!find_operator(operation, op)) {
        alert_command_text("invalidOperation");
        return;
    }
    if (!scopes::is_map(map)) {
        ReportRuntimeErrorText("Data structure with index does not exist.");
        return;
    }
    const std::string type = type_value.is_string() ? std::string(type_value.as_string()) : std::string();
    const bool indexed = !index.is_undefined();
    Value list;
    double at = 0;
    if (indexed) {
        // Only a list the variable owns is read or written through an index.
        list = vsl::ds_map_find_value(map, key);
        if (!vsl::ds_map_is_list(map, key).to_bool() || !scopes::is_list(list)) {
            const Value values = vsl::array_create(0, Value{});
            vsl::array_push(values, key);
            command_error("arrayInvalid2", values, context);
            return;
        }
        at = std::trunc(index.to_real());
        if (at >= vsl::ds_list_size(list).to_real() && at >= MAX_GROWN_LIST) {
            ReportRuntimeErrorText("list index too large to grow the list to");
            return;
        }
    }
    const Value current = indexed ? vsl::ds_list_find_value(list, at) : vsl::ds_map_find_value(map, key);
    Value result;
    if (!new_value(op, current, operand, owning ? type : std::string(), context, result)) return;
    const bool nested = owning && op == Op::ASSIGN && (type == "object" || type == "array");
    // The container the entry owns, assigned to itself as a plain number,
    // stays as it is rather than being freed under its own entry.
    const bool owns = indexed ? (vsl::ds_list_is_map(list, at).to_bool() || vsl::ds_list_is_list(list, at).to_bool())
                              : (vsl::ds_map_is_map(map, key).to_bool() || vsl::ds_map_is_list(map, key).to_bool());
    if (owning && op == Op::ASSIGN && !nested && owns && current.is_number() && app::script_equals(current.raw(), result.raw())) return;
    if (indexed) {
        if (!(at >= 0)) return;
        if (owning && !current.is_undefined()) vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, list, at, 2);
        vsl::ds_list_set(list, at, result);
        if (nested && type == "object") vsl::ds_list_mark_as_map(list, at);
        if (nested && type == "array") vsl::ds_list_mark_as_list(list, at);
        return;
    }
    if (!owning) {
        vsl::ds_map_set(map, key, result);
        return;
    }
    if (vsl::ds_map_exists(map, key).to_bool()) {
        vsl::run_script(vsl_Script_destroyOriginalObjectOrArray, map, key, 1);
        vsl::ds_map_delete(map, key);
    }
    if (nested && type == "object") vsl::ds_map_add_map(map, key, result);
    else if (nested && type == "array") vsl::ds_map_add_list(map, key, result);
    else vsl::ds_map_set(map, key, result);
}

}  // namespace expressions

VSL_SCRIPT(performBoxOperationRevised) {
    expressions::perform_box_operation(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2), app::arg_value(argc, args, 3),
                                       app::arg_value(argc, args, 4), app::arg_value(argc, args, 5), app::arg_value(argc, args, 6), true);
    return app::give(result, Value{});
}

VSL_SCRIPT(performBoxOperation) {
    expressions::perform_box_operation(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2), app::arg_value(argc, args, 3),
                                       app::arg_value(argc, args, 4), Value{}, app::arg_value(argc, args, 5), false);
    return app::give(result, Value{});
}
