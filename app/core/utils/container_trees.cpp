// Whole trees of maps and lists: a map or list entry owns a nested container
// only when it carries the map or list mark, so copies, frees and
// conversions follow the marks, never plain numbers. Kinds: 1 map, 2 list.
#include "app/core/script_values.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"

namespace {

constexpr double MAP_KIND = 1;
constexpr double LIST_KIND = 2;

Value copy_tree(const Value& source, bool isList);

Value copy_list(const Value& source) {
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(source).to_real());
    Value copy = vsl::ds_list_create();
    for (int32_t i = 0; i < size; ++i) {
        if (vsl::ds_list_is_list(source, i).to_bool()) {
            vsl::ds_list_set(copy, i, copy_tree(vsl::ds_list_find_value(source, i), true));
            vsl::ds_list_mark_as_list(copy, i);
        } else if (vsl::ds_list_is_map(source, i).to_bool()) {
            vsl::ds_list_set(copy, i, copy_tree(vsl::ds_list_find_value(source, i), false));
            vsl::ds_list_mark_as_map(copy, i);
        } else {
            vsl::ds_list_set(copy, i, vsl::ds_list_find_value(source, i));
        }
    }
    return copy;
}

Value copy_map(const Value& source) {
    if (source.is_undefined()) return vsl::ds_map_create();
    const int32_t size = static_cast<int32_t>(vsl::ds_map_size(source).to_real());
    Value copy = vsl::ds_map_create();
    Value key = vsl::ds_map_find_first(source);
    for (int32_t i = 0; i < size; ++i) {
        if (vsl::ds_map_is_list(source, key).to_bool())
            vsl::ds_map_add_list(copy, key, copy_tree(vsl::ds_map_find_value(source, key), true));
        else if (vsl::ds_map_is_map(source, key).to_bool())
            vsl::ds_map_add_map(copy, key, copy_tree(vsl::ds_map_find_value(source, key), false));
        else
            vsl::ds_map_set(copy, key, vsl::ds_map_find_value(source, key));
        key = vsl::ds_map_find_next(source, key);
    }
    return copy;
}

Value copy_tree(const Value& source, bool isList) { return isList ? copy_list(source) : copy_map(source); }

// A list of the array's elements, each at `stride` times its position,
// followed by the position itself when numbered.
Value list_from_array(const RValue& array, bool numbered) {
    Value list = vsl::ds_list_create();
    const int32_t length = app::array_length_of(array);
    for (int32_t i = 0; i < length; ++i) {
        if (numbered) {
            vsl::ds_list_set(list, 2 * i, app::array_element(array, i));
            vsl::ds_list_set(list, 2 * i + 1, i);
        } else {
            vsl::ds_list_set(list, i, app::array_element(array, i));
        }
    }
    return list;
}

}  // namespace

// A second, independent tree with the same keys, positions and marks.
VSL_SCRIPT(scr_copy_json) {
    const bool isList = app::script_equals(app::arg(argc, args, 1), LIST_KIND);
    return app::give(result, copy_tree(app::arg_value(argc, args, 0), isList));
}

// Frees the container one entry owns; the entry itself still holds the old
// index, so the caller deletes or overwrites it right after.
VSL_SCRIPT(destroyOriginalObjectOrArray) {
    const Value container = app::arg_value(argc, args, 0);
    const Value key = app::arg_value(argc, args, 1);
    const RValue& kindArg = app::arg(argc, args, 2);
    const Value kind = app::is_undefined(kindArg) ? Value::real(LIST_KIND) : Value::copy_of(kindArg);
    if (app::script_equals(kind.raw(), LIST_KIND)) {
        if (vsl::ds_list_is_list(container, key).to_bool())
            vsl::ds_list_destroy(vsl::ds_list_find_value(container, key));
        else if (vsl::ds_list_is_map(container, key).to_bool())
            vsl::ds_map_destroy(vsl::ds_list_find_value(container, key));
    } else if (app::script_equals(kind.raw(), MAP_KIND)) {
        if (vsl::ds_map_is_map(container, key).to_bool())
            vsl::ds_map_destroy(vsl::ds_map_find_value(container, key));
        else if (vsl::ds_map_is_list(container, key).to_bool())
            vsl::ds_list_destroy(vsl::ds_map_find_value(container, key));
    }
    return app::give(result, Value{});
}

// Through JSON text: marked maps become structs and marked lists arrays.
VSL_SCRIPT(map_to_struct) {
    const Value text = vsl::json_encode(app::arg_value(argc, args, 0));
    return app::give(result, vsl::json_parse(text));
}

VSL_SCRIPT(struct_to_map) {
    const Value text = vsl::json_stringify(app::arg_value(argc, args, 0));
    return app::give(result, vsl::json_decode(text));
}

// No slot is marked: nested arrays stay arrays, indexes stay numbers.
VSL_SCRIPT(arrayToList) { return app::give(result, list_from_array(app::arg(argc, args, 0), false)); }

// Label, position, label, position ...: the trigger editor's choice lists.
VSL_SCRIPT(arrayToNumList) { return app::give(result, list_from_array(app::arg(argc, args, 0), true)); }

// Values move without their marks; the middle of an odd list stays.
VSL_SCRIPT(ds_list_reverse) {
    const Value list = app::arg_value(argc, args, 0);
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(list).to_real());
    for (int32_t i = 0; i < size / 2; ++i) {
        const Value saved = vsl::ds_list_find_value(list, i);
        vsl::ds_list_replace(list, i, vsl::ds_list_find_value(list, size - 1 - i));
        vsl::ds_list_replace(list, size - 1 - i, saved);
    }
    return app::give(result, Value{});
}
