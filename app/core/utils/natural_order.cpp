// Two orders of texts. Natural order compares case-blind, character by
// character, with each run of digits read as one number ("item2" before
// "item10"); the deck list is sorted by it. Letters-then-number order
// compares the letters alone, then the number all digits form together; the
// pick lists and the variable viewer sort by it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/script_values.h"
#include "app/core/utils/text_helpers.h"
#include "app/core/utils/utils.h"
#include "engine/vsl/vsl_array.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(main_json);
VSL_VAR(sortVars);

namespace {

constexpr double TOLERANCE = 0.00001;

// Code points of a text, as the string built-ins count characters.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        size_t n = 1;
        for (; n <= static_cast<size_t>(extra) && i + n < text.size(); ++n)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + n]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

double run_value(const std::vector<char32_t>& text, size_t from, size_t to) {
    std::string digits;
    for (size_t k = from; k < to; ++k) digits += static_cast<char>(text[k]);
    return app::leading_decimal(digits).value_or(0);
}

int sign_of(double difference) { return difference < -TOLERANCE ? -1 : difference > TOLERANCE ? 1 : 0; }

// Letters and digits are only ever compared lowered, so both texts are
// lowered once; lowering maps one character to one.
int natural_order(const Value& a, const Value& b) {
    const std::vector<char32_t> x = code_points(vsl::string_lower(vsl::string(a)).as_string());
    const std::vector<char32_t> y = code_points(vsl::string_lower(vsl::string(b)).as_string());
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (is_digit(x[i]) && is_digit(y[j])) {
            const size_t si = i, sj = j;
            while (i < x.size() && is_digit(x[i])) ++i;
            while (j < y.size() && is_digit(y[j])) ++j;
            if (const int order = sign_of(run_value(x, si, i) - run_value(y, sj, j)); order != 0) return order;
            // Equal numbers: fewer leading zeros first.
            if (i - si != j - sj) return i - si < j - sj ? -1 : 1;
            continue;
        }
        if (x[i] != y[j]) return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

// [SECTION] Letters-then-number order

// The ASCII letters compared as texts, then the number of all digits
// together (none counts as 0). Both texts are lowered already.
int letters_then_number(const Value& x, const Value& y) {
    const Value lx = vsl::string_letters(x), ly = vsl::string_letters(y);
    if (const int c = app::text_of(lx.raw()).compare(app::text_of(ly.raw())); c != 0) return c < 0 ? -1 : 1;
    const double nx = app::leading_decimal(vsl::string_digits(x).as_string()).value_or(0);
    const double ny = app::leading_decimal(vsl::string_digits(y).as_string()).value_or(0);
    return sign_of(nx - ny);
}

int by_type(const Value& a, const Value& b) {
    const Value x = vsl::string_lower(a), y = vsl::string_lower(b);
    const Value fx = vsl::string_char_at(x, 1), fy = vsl::string_char_at(y, 1);
    if (const int c = app::text_of(fx.raw()).compare(app::text_of(fy.raw())); c != 0) return c < 0 ? -1 : 1;
    return letters_then_number(vsl::string_copy(x, 2, 500), vsl::string_copy(y, 2, 500));
}

int by_name(const Value& a, const Value& b, bool stripFirst) {
    const Value x = stripFirst ? vsl::string_copy(a, 2, 500) : a;
    const Value y = stripFirst ? vsl::string_copy(b, 2, 500) : b;
    return letters_then_number(vsl::string_lower(x), vsl::string_lower(y));
}

int custom(const Value& a, const Value& b) { return letters_then_number(vsl::string_lower(a), vsl::string_lower(b)); }

template <class Compare>
void sort_values(std::vector<Value>& values, Compare compare) {
    std::stable_sort(values.begin(), values.end(), [&](const Value& a, const Value& b) { return compare(a, b) < 0; });
}

constexpr std::string_view HIDDEN_NAMES[] = {"0zorezuzaruz_connected", "0panel_connected", "apanel_port",
                                             "astreamdeck_port", "bArchitecture"};

bool is_hidden(const Value& v) {
    if (!v.is_string()) return false;
    return std::find(std::begin(HIDDEN_NAMES), std::end(HIDDEN_NAMES), app::text_of(v.raw())) != std::end(HIDDEN_NAMES);
}

}  // namespace

VSL_SCRIPT(natural_compare) {
    return app::give(result,
                     static_cast<double>(natural_order(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1))));
}

VSL_SCRIPT(_is_digit) {
    const std::vector<char32_t> c = code_points(app::text_of(app::arg(argc, args, 0)));
    return app::give(result, !c.empty() && is_digit(c[0]) ? 1.0 : 0.0);
}

// Marks every deck and every deck's button as owned again after entries
// were moved with plain writes.
VSL_SCRIPT(remark_project_lists) {
    const Value decks = vsl::global(vsl::vars::main_json);
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(decks).to_real());
    for (int32_t p = 0; p < size; ++p) {
        vsl::ds_list_mark_as_map(decks, p);
        const Value deck = vsl::ds_list_find_value(decks, p);
        if (!vsl::ds_map_exists(deck, "button_list").to_bool()) continue;
        const Value buttons = vsl::ds_map_find_value(deck, "button_list");
        const int32_t count = static_cast<int32_t>(vsl::ds_list_size(buttons).to_real());
        for (int32_t b = 0; b < count; ++b) vsl::ds_list_mark_as_map(buttons, b);
    }
    return app::give(result, Value{});
}

// A stable insertion sort of a list of maps by one key, in natural order.
VSL_SCRIPT(sort_ds_list_by_key) {
    const Value list = app::arg_value(argc, args, 0);
    const Value key = app::arg_value(argc, args, 1);
    const int32_t size = static_cast<int32_t>(vsl::ds_list_size(list).to_real());
    for (int32_t i = 1; i < size; ++i) {
        const Value current = vsl::ds_list_find_value(list, i);
        const Value k = vsl::ds_map_find_value(current, key);
        int32_t j = i - 1;
        while (j >= 0 && natural_order(vsl::ds_map_find_value(vsl::ds_list_find_value(list, j), key), k) > 0) {
            vsl::ds_list_set(list, j + 1, vsl::ds_list_find_value(list, j));
            --j;
        }
        vsl::ds_list_set(list, j + 1, current);
    }
    vsl::run_script(vsl_Script_remark_project_lists);
    return app::give(result, Value{});
}

// A new list in letters-then-number order without the hidden system
// names; an undefined or empty list comes back as it is.
VSL_SCRIPT(scr_true_alphaorder) {
    const Value list = app::arg_value(argc, args, 0);
    const bool byType = ValueToBool(app::arg(argc, args, 1));
    const bool stripFirst = ValueToBool(app::arg(argc, args, 2));
    if (list.is_undefined() || vsl::ds_list_size(list).to_real() == 0) return app::give(result, list);
    std::vector<Value> entries;
    for (int32_t p = 0; p < vsl::ds_list_size(list).to_real(); ++p) {
        Value entry = vsl::ds_list_find_value(list, p);
        if (!is_hidden(entry)) entries.push_back(std::move(entry));
    }
    if (byType) {
        sort_values(entries, by_type);
    } else {
        vsl::set_member(vsl::CurrentSelf(), vsl::vars::sortVars, stripFirst);
        sort_values(entries, [&](const Value& a, const Value& b) { return by_name(a, b, stripFirst); });
    }
    const Value sorted = vsl::ds_list_create();
    for (const Value& entry : entries) vsl::ds_list_add(sorted, entry);
    return app::give(result, sorted);
}

// Sorts the array itself and gives it back.
VSL_SCRIPT(array_sort_custom) {
    const Value array = app::arg_value(argc, args, 0);
    const int32_t length = static_cast<int32_t>(vsl::array_length(array).to_real());
    std::vector<Value> entries;
    for (int32_t i = 0; i < length; ++i) entries.push_back(app::array_element(array.raw(), i));
    sort_values(entries, custom);
    for (int32_t i = 0; i < length; ++i) vsl::array_set(array, i, entries[static_cast<size_t>(i)]);
    return app::give(result, array);
}
