// Building the catalogue: every row in id order, the shared option sets, the
// repeated condition and case boxes, and the closing pass that fills missing
// widths and counts the boxes.
#include "app/commands/catalogue/catalogue.h"
#include "app/commands/catalogue/catalogue_rows.h"

#include "app/core/language/language.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "engine/vsl/vsl_vars.h"

#include <string>

namespace catalogue {

namespace {

constexpr const char* BUFFER_TYPE_TEXTS[] = {
    "-Empty-",
    "Unsigned 8bits",
    "Signed 8bits",
    "Unsigned 16bits",
    "Signed 16bits",
    "Unsigned 32bits",
    "Signed 32bits",
    "Float 16bits",
    "Float 32bits",
    "Float 64bits",
    "Boolean",
    "String",
    "Unsigned 64",
    "Text",
};
constexpr const char* DATE_FORMAT_TEXTS[] = {
    "{DD}.{MM}.{YYYY} {HH}:{mm}:{ss}",
    "{MM}.{DD}.{YYYY} {HH}:{mm}:{ss}",
    "{YYYY}.{MM}.{DD} {HH}:{mm}:{ss}",
    "{DD}.{MM}.{YYYY}",
    "{MM}.{DD}.{YYYY}",
    "{YYYY}.{MM}.{DD}",
    "{HH}:{mm}:{ss}",
    "{HH}:{mm}",
    "{d}",
    "{dd}",
    "{X}",
    "Twitch",
};
constexpr int REPEATS = 20;
constexpr int SHARED_TYPES_COMMAND = 119;
constexpr const char* SHARED_TYPES_KEY = "ud_o1";

std::string key_of(const char* prefix, int k) { return prefix + std::to_string(k); }

Value text_of(const Text& t) {
    if (t.literal != nullptr) return Value::string(t.literal);
    const Value found = t.value != nullptr ? vsl::run_script(vsl_Script_src_lan_message, t.section, t.key, t.value)
                                           : vsl::run_script(vsl_Script_src_lan_message, t.section, t.key);
    if (*t.prefix == '\0' && *t.suffix == '\0') return found;
    return Value::string(std::string(t.prefix) + app::string_of(found) + t.suffix);
}

Value default_of(const Default& d) {
    switch (d.kind) {
    case DefaultKind::NUMBER: return Value::real(d.number);
    case DefaultKind::TEXT: return Value::string(d.text);
    case DefaultKind::BOOL: return Value::boolean(d.number != 0);
    case DefaultKind::WAIT_TIMEOUT: return vsl::ini_read_string("settings", "waitTimeout", "3000");
    case DefaultKind::NONE: break;
    }
    return Value{};
}

void fill_options(const Value& map, const Options& o) {
    int j = 0;
    switch (o.set) {
    case OptionSet::LISTED:
        for (const Text& t : o.texts) vsl::ds_map_set(map, j++, text_of(t));
        break;
    case OptionSet::BUFFER_TYPES:
        for (const char* t : BUFFER_TYPE_TEXTS) vsl::ds_map_set(map, j++, t);
        break;
    case OptionSet::DATE_FORMATS:
        for (const char* t : DATE_FORMAT_TEXTS) vsl::ds_map_set(map, j++, t);
        break;
    case OptionSet::NONE:
    case OptionSet::BUFFER_TYPES_OF_119: break;
    }
}

void write_box(const Value& list, const Value& def, int k, const Box& box) {
    vsl::ds_map_set(def, key_of("ud_n", k), text_of(box.label));
    vsl::ds_map_set(def, key_of("ud", k), box.kind);
    vsl::ds_map_set(def, key_of("ud_t", k), box.slot);
    if (box.def.kind != DefaultKind::NONE) vsl::ds_map_set(def, key_of("ud_d", k), default_of(box.def));
    if (!std::isnan(box.width)) vsl::ds_map_set(def, key_of("ud_m", k), box.width);
    if (box.options.set == OptionSet::NONE) return;
    const std::string key = key_of("ud_o", k);
    if (box.options.set == OptionSet::BUFFER_TYPES_OF_119) {
        // The same map object, stored plainly: command 119 owns it.
        const Value owner = vsl::ds_list_find_value(list, SHARED_TYPES_COMMAND);
        vsl::ds_map_set(def, key, vsl::ds_map_find_value(owner, SHARED_TYPES_KEY));
        return;
    }
    vsl::ds_map_add_map(def, key, vsl::ds_map_create());
    fill_options(vsl::ds_map_find_value(def, key), box.options);
}

// The 20 conditions of If, Break and Exit: statement type, left value,
// comparison operator, right value.
std::vector<Box> condition_boxes() {
    std::vector<Box> boxes;
    for (int j = 0; j < REPEATS; ++j) {
        boxes.push_back({key_of("v", 3 + j), 1, lit("statement type")});
        boxes.push_back({key_of("b", 3 * j), 13, lit("")});
        boxes.push_back({key_of("b", 3 * j + 1), 8, lit(""), txt("==")});
        boxes.push_back({key_of("b", 3 * j + 2), 13, lit("")});
    }
    return boxes;
}

// The 20 case values of the case statement.
std::vector<Box> case_boxes() {
    std::vector<Box> boxes;
    for (int j = 0; j < REPEATS; ++j) boxes.push_back({key_of("b", j), 1, lit("")});
    return boxes;
}

void write_ws(const Value& def, const char* key, const char* value) {
    if (value != nullptr) vsl::ds_map_set(def, key, value);
}

// Every box gets a width, 1 where none was set; `amount` counts the boxes up
// to the first gap in their numbering.
void close_definitions(const Value& list) {
    for (int i = 0; i < vsl::ds_list_size(list).to_real(); ++i) {
        const Value def = vsl::ds_list_find_value(list, i);
        int k = 0;
        while (vsl::ds_map_exists(def, key_of("ud", k)).to_bool()) {
            if (!vsl::ds_map_exists(def, key_of("ud_m", k)).to_bool()) vsl::ds_map_set(def, key_of("ud_m", k), 1);
            ++k;
        }
        vsl::ds_map_set(def, "amount", k);
    }
}

}  // namespace

void RowWriter::row(int id, const char* name, int color, int height, const Header& h, const std::vector<Box>& boxes) {
    vsl::ds_list_set(m_list, id, vsl::ds_map_create());
    const Value def = vsl::ds_list_find_value(m_list, id);
    vsl::ds_map_set(def, "name", name);
    vsl::ds_map_set(def, "color", color);
    if (h.async >= 0) vsl::ds_map_set(def, "async", h.async);
    vsl::ds_map_set(def, "height", height);
    vsl::ds_map_set(def, "allow_obs_id", h.obs);
    if (h.hasTriggerButton) vsl::ds_map_set(def, "triggerButton", false);
    if (h.ws5First) {
        write_ws(def, "OBSws5", h.ws5);
        write_ws(def, "OBSws4", h.ws4);
    } else {
        write_ws(def, "OBSws4", h.ws4);
        write_ws(def, "OBSws5", h.ws5);
    }
    int k = 0;
    for (const Box& box : boxes) write_box(m_list, def, k++, box);
    if (h.repeat == Repeat::NONE) return;
    for (const Box& box : h.repeat == Repeat::CONDITIONS ? condition_boxes() : case_boxes()) write_box(m_list, def, k++, box);
}

void RowWriter::call(int id, const char* name, int color, int height, bool asyncPair, const std::vector<Box>& boxes) {
    VERIFY(vsl::ds_list_size(m_list).to_real() == id);  // add_command appends: every lower id is in place
    Value pair;
    if (asyncPair) {
        pair = vsl::array_create(0, Value{});
        vsl::array_push(pair, true);
        vsl::array_push(pair, 0);
    }
    const Value def = vsl::run_script(vsl_Script_add_command, name, color == UNDEF ? Value{} : Value::real(color),
                                      height == UNDEF ? Value{} : Value::real(height), Value{}, pair);
    for (const Box& box : boxes) {
        VERIFY(box.label.literal == nullptr && box.options.set != OptionSet::BUFFER_TYPES_OF_119);
        Value options;
        if (box.options.set == OptionSet::LISTED) {
            options = vsl::array_create(0, Value{});
            for (const Text& t : box.options.texts) vsl::array_push(options, t.key);
        }
        vsl::run_script(vsl_Script_add_command_box, def, box.label.key, box.kind, box.slot, default_of(box.def),
                        std::isnan(box.width) ? Value{} : Value::real(box.width), options);
    }
}

}  // namespace catalogue

VSL_SCRIPT(scr_command_list) {
    const Value list = vsl::ds_list_create();
    vsl::set_global(vsl::vars::command_list, list);
    catalogue::RowWriter w(list);
    catalogue::add_rows_0_36(w);
    catalogue::add_rows_37_89(w);
    catalogue::add_rows_90_143(w);
    catalogue::add_rows_144_191(w);
    catalogue::add_rows_192_241(w);
    catalogue::add_rows_242_287(w);
    catalogue::add_rows_288_348(w);
    catalogue::close_definitions(list);
    return result;
}
