// Writing a variable by reference: the old nested map or list the entry
// owned is destroyed first, and a new one is marked as owned when the
// caller says what it is. The array commands get their list here, or the
// user is told the reference names none.
//
// Two limits keep decks and outside requests from harming the program: a
// list grows through an index to at most MAX_GROWN_LIST elements, and an
// entry written with the very container it already owns keeps it.

#include "app/commands/expressions/expressions.h"

#include "app/commands/expressions/expression_text.h"
#include "app/commands/expressions/variable_scopes.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"

#include <cmath>

namespace expressions {

namespace {

enum class Nesting { PLAIN,
                     MAP,
                     LIST };

Nesting nesting_of(const Value& kind) {
    if (app::script_equals(kind.raw(), 1)) return Nesting::MAP;
    if (app::script_equals(kind.raw(), 2)) return Nesting::LIST;
    return Nesting::PLAIN;
}

void write_slot(CInstance* self, const Value& container, const std::string& key, const Value& value, Nesting nesting) {
    std::string list_name, index_text;
    if (!split_indexed(key, list_name, index_text)) return;
    const Value index = parse_yellow_box(self, Value::string("(" + index_text + ")"));
    const Value name = Value::string(list_name);
    if (!vsl::ds_map_is_list(container, name).to_bool()) return;
    const Value list = vsl::ds_map_find_value(container, name);
    if (!scopes::is_list(list) || !index.is_number()) return;
    const double at = std::trunc(index.to_real());
    if (!(at >= 0)) return;
    if (at >= vsl::ds_list_size(list).to_real() && at >= MAX_GROWN_LIST) {
        ReportRuntimeErrorText("list index too large to grow the list to");
        return;
    }
    const bool owns_map = at < vsl::ds_list_size(list).to_real() && vsl::ds_list_is_map(list, at).to_bool();
    const bool owns_list = at < vsl::ds_list_size(list).to_real() && vsl::ds_list_is_list(list, at).to_bool();
    const Value old = owns_map || owns_list ? vsl::ds_list_find_value(list, at) : Value{};
    const bool same = (owns_map && nesting == Nesting::MAP) || (owns_list && nesting == Nesting::LIST);
    if (same && app::script_equals(old.raw(), value.raw())) return;
    if (owns_map) vsl::ds_map_destroy(old);
    if (owns_list) vsl::ds_list_destroy(old);
    vsl::ds_list_set(list, at, value);
    if (nesting == Nesting::MAP) vsl::ds_list_mark_as_map(list, at);
    if (nesting == Nesting::LIST) vsl::ds_list_mark_as_list(list, at);
}

void write_key(const Value& container, const std::string& text, const Value& value, Nesting nesting) {
    const Value key = Value::string(text);
    if (vsl::ds_map_exists(container, key).to_bool()) {
        const bool owns_map = vsl::ds_map_is_map(container, key).to_bool();
        const bool owns_list = !owns_map && vsl::ds_map_is_list(container, key).to_bool();
        const Value old = vsl::ds_map_find_value(container, key);
        const bool same = (owns_map && nesting == Nesting::MAP) || (owns_list && nesting == Nesting::LIST);
        if (same && app::script_equals(old.raw(), value.raw())) return;
        if (owns_map) vsl::ds_map_destroy(old);
        if (owns_list) vsl::ds_list_destroy(old);
        vsl::ds_map_delete(container, key);
    }
    switch (nesting) {
    case Nesting::MAP: vsl::ds_map_add_map(container, key, value); break;
    case Nesting::LIST: vsl::ds_map_add_list(container, key, value); break;
    case Nesting::PLAIN: vsl::ds_map_set(container, key, value); break;
    }
}

}  // namespace

void set_variable(CInstance* self, const Value& reference, const Value& value, const Value& start, const Value& kind) {
    const ObjectAndKey found = get_object_from_string(self, reference, start);
    if (!scopes::is_map(found.container)) return;
    const Nesting nesting = nesting_of(kind);
    if (!found.key.empty() && found.key.back() == ']') {
        write_slot(self, found.container, found.key, value, nesting);
    } else {
        write_key(found.container, found.key, value, nesting);
    }
}

Value get_array_or_return_error(CInstance* self, const Value& reference, const Value& context) {
    const ObjectAndKey found = get_object_from_string(self, reference);
    const Value key = Value::string(found.key);
    if (scopes::is_map(found.container) && vsl::ds_map_is_list(found.container, key).to_bool()) {
        const Value list = vsl::ds_map_find_value(found.container, key);
        if (!list.is_undefined()) return list;
    }
    const Value values = vsl::array_create(0, Value{});
    vsl::array_push(values, reference);
    command_error("arrayInvalid2", values, context);
    return {};
}

}  // namespace expressions

VSL_SCRIPT(setVariable) {
    expressions::set_variable(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), app::arg_value(argc, args, 2),
                              app::arg_value(argc, args, 3));
    return app::give(result, Value{});
}

VSL_SCRIPT(getArrayOrReturnError) {
    return app::give(result, expressions::get_array_or_return_error(self, app::arg_value(argc, args, 0), app::arg_value(argc, args, 1)));
}
