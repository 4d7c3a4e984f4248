// The older parameter parser: a literal by its first byte, arithmetic in
// parentheses, or a reference read from the calling instance's
// `local_variable`, with the persistent variables of a button as the
// fallback for a plain first name.
//
// A reference walks only into maps its containers own (marked nested maps)
// and into the two link entries "global" and "local", so a number that
// happens to name some other live map leads nowhere: outside text can reach
// user variables only.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_math.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

VSL_VAR(local_variable);

namespace expressions {

namespace {

// One step of a walk: the value reached, and whether a further name may
// look into it.
struct Reached {
    Value value;
    bool walkable = false;
};

// name[index] in map: the slot of the marked list under name, or undefined.
Reached read_indexed(CInstance* self, const Value& map, std::string_view element, bool first) {
    const size_t open = element.find('[');
    if (open == std::string_view::npos) {
        alert_command_text("missingBracket", Value::string(element));
        return {first ? Value{} : Value::real(0), false};
    }
    const std::string index_text = "(" + std::string(element.substr(open + 1, element.size() - open - 2)) + ")";
    const Value index = parse_parameters(self, Value::string(index_text));
    const Value name = Value::string(element.substr(0, open));
    if (!vsl::ds_map_is_list(map, name).to_bool()) return {};
    const Value list = vsl::ds_map_find_value(map, name);
    if (!scopes::is_list(list) || !index.is_number()) return {};
    const double at = index.to_real();
    if (!(at >= 0) || vsl::ds_list_size(list).to_real() <= at) return {};
    return {vsl::ds_list_find_value(list, at), scopes::is_map(vsl::ds_list_find_value(list, at)) && vsl::ds_list_is_map(list, at).to_bool()};
}

Reached read_plain(const Value& map, const std::string& name) {
    const Value key = Value::string(name);
    Value value = vsl::ds_map_find_value(map, key);
    const bool walkable = scopes::may_walk(map, key, value);
    return {std::move(value), walkable};
}

Value read_reference(CInstance* self, const std::string& text) {
    const std::vector<std::string> names = split_parameter_path(text);
    const Value start = self == nullptr ? Value{} : vsl::member(self, vsl::vars::local_variable);
    if (!scopes::is_map(start)) return {};
    Reached at;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (i > 0 && !at.walkable) return {};
        const Value& map = i == 0 ? start : at.value;
        const bool indexed = !name.empty() && name.back() == ']';
        if (indexed) {
            at = read_indexed(self, map, name, i == 0);
        } else if (i == 0 && !vsl::ds_map_exists(map, name).to_bool()) {
            scopes::PersistentMap found = scopes::persistent_map(Value::string(name));
            at = {std::move(found.value), found.walkable};
        } else {
            at = read_plain(map, name);
        }
        if (i == 0 && at.value.is_undefined()) return {};
    }
    return std::move(at.value);
}

bool is_number_start(uint8_t byte) { return (byte >= '0' && byte <= '9') || byte == '-' || byte == '.'; }

}  // namespace

std::optional<Value> read_literal(CInstance* self, const Value& text) {
    if (!text.is_string()) return Value{};
    const std::string_view s = text.as_string();
    const uint8_t first = s.empty() ? 0 : static_cast<uint8_t>(s[0]);
    if (first == 0) return Value{};
    if (first == '"' || first == '\'') {
        const int64_t length = vsl::string_length(text).to_int64();
        return vsl::string_copy(text, 2, static_cast<double>(length - 2));
    }
    if (first == '$') {
        // "0x" alone reads as its "0".
        if (s.size() < 2 || !std::isxdigit(static_cast<unsigned char>(s[1]))) return Value::real(0);
        return vsl::real("0x" + std::string(s.substr(1)));
    }
    if (is_number_start(first)) return vsl::real(text);
    if (first == ' ') {
        alert_command_text("varNamesSpaces", text);
        return Value{};
    }
    if (first == '(') return evaluate_string(self, text);
    if (s == "true") return Value::boolean(true);
    if (s == "false") return Value::boolean(false);
    return std::nullopt;
}

Value parse_parameters(CInstance* self, const Value& text) {
    NestingGuard nesting;
    if (nesting.refused()) return {};
    if (std::optional<Value> literal = read_literal(self, text)) return std::move(*literal);
    return read_reference(self, std::string(text.as_string()));
}

}  // namespace expressions

VSL_SCRIPT(scr_parse_parameters) { return app::give(result, expressions::parse_parameters(self, app::arg_value(argc, args, 0))); }
