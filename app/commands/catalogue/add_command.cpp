// The two helpers that write a definition through calls: the header with its
// defaults, then one box at a time.
#include "app/commands/catalogue/catalogue.h"

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace {

constexpr double DEFAULT_COLOR = 3355443;  // 0x333333
constexpr double DEFAULT_HEIGHT = 52;
constexpr double ASYNC_HEIGHT = 70;

// Element i of the async pair, read as the script's a[i] reads it.
Value pair_element(const Value& pair, int32_t i) {
    if (pair.kind() != VALUE_ARRAY) {
        ReportRuntimeErrorText("trying to index variable that is not an array");
        return Value{};
    }
    const int32_t length = app::array_length_of(pair.raw());
    if (i >= length) {
        ReportRuntimeError("index out of bounds request %d maximum size is %d", i, length);
        return Value{};
    }
    return app::array_element(pair.raw(), i);
}

Value or_default(int argc, RValue** args, int i, const Value& fallback) {
    return app::is_missing(argc, args, i) ? fallback : app::arg_value(argc, args, i);
}

std::string box_key(const char* prefix, int64_t k) { return prefix + std::to_string(k); }

}  // namespace

VSL_SCRIPT(add_command) {
    const Value color = or_default(argc, args, 1, Value::real(DEFAULT_COLOR));
    Value height = or_default(argc, args, 2, Value::real(DEFAULT_HEIGHT));
    const Value allowObs = or_default(argc, args, 3, Value::boolean(false));
    Value pair = app::arg_value(argc, args, 4);
    if (pair.is_undefined()) {
        pair = vsl::array_create(0, Value{});
        vsl::array_push(pair, false);
        vsl::array_push(pair, 0);
    }
    const Value list = vsl::global(vsl::vars::command_list);
    const Value id = vsl::ds_list_size(list);
    vsl::ds_list_set(list, id, vsl::ds_map_create());
    const Value def = vsl::ds_list_find_value(list, id);
    vsl::ds_map_set(def, "name", app::arg_value(argc, args, 0));
    vsl::ds_map_set(def, "color", color);
    const Value first = pair_element(pair, 0);
    const bool isAsync = app::script_equals(first.raw(), 1);  // true itself, or the number 1
    if (isAsync) vsl::ds_map_set(def, "async", pair_element(pair, 1));
    const RValue limit = MakeReal(DEFAULT_HEIGHT);
    if (isAsync && CompareValues(&height.raw(), &limit, 0.00001, true) <= 0) height = Value::real(ASYNC_HEIGHT);
    vsl::ds_map_set(def, "height", height);
    vsl::ds_map_set(def, "allow_obs_id", allowObs);
    return app::give(result, def);
}

VSL_SCRIPT(add_command_box) {
    const Value def = app::arg_value(argc, args, 0);
    const Value labelKey = app::arg_value(argc, args, 1);
    const Value kind = app::arg_value(argc, args, 2);
    const Value def_value = app::arg_value(argc, args, 4);
    const Value width = app::arg_value(argc, args, 5);
    const Value options = app::arg_value(argc, args, 6);
    if (!vsl::ds_map_exists(def, "box_index").to_bool()) vsl::ds_map_set(def, "box_index", 0);
    const int64_t k = vsl::ds_map_find_value(def, "box_index").to_int64();
    vsl::ds_map_set(def, box_key("ud_n", k), vsl::run_script(vsl_Script_src_lan_message, "CommandsLabels", labelKey));
    vsl::ds_map_set(def, box_key("ud", k), kind);
    vsl::ds_map_set(def, box_key("ud_t", k), app::arg_value(argc, args, 3));
    if (!def_value.is_undefined()) vsl::ds_map_set(def, box_key("ud_d", k), def_value);
    if (!width.is_undefined()) vsl::ds_map_set(def, box_key("ud_m", k), width);
    if (!options.is_undefined()) {
        // A plain value, not an owned child: the catalogue is never freed.
        const Value map = vsl::ds_map_create();
        const int32_t count = app::array_length_of(options.raw());
        for (int32_t j = 0; j < count; ++j)
            vsl::ds_map_set(map, j, vsl::run_script(vsl_Script_src_lan_message, "CommandsLabels", app::array_element(options.raw(), j)));
        vsl::ds_map_set(def, box_key("ud_o", k), map);
        if (def_value.is_undefined()) {
            if (app::script_equals(kind.raw(), 18))
                vsl::ds_map_set(def, box_key("ud_d", k), 0);
            else
                vsl::ds_map_set(def, box_key("ud_d", k), vsl::ds_map_find_value(map, 0));
        }
    }
    vsl::ds_map_set(def, "box_index", static_cast<double>(k + 1));
    return app::give(result, Value{});
}
