// Natural order of deck names and the letters-then-number order of variable
// names and pick lists.
#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/core/script_values.h"
#include "app/core/utils/tree_text.h"
#include "app/core/utils/utils.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(main_json);
VSL_VAR(sortVars);

namespace {

using NaturalOrderTest = AppTest;

Value list_of(const std::vector<std::string>& texts) {
    Value list = vsl::ds_list_create();
    for (const std::string& t : texts) vsl::ds_list_add(list, t);
    return list;
}

std::vector<std::string> texts_of(const Value& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < vsl::ds_list_size(list).as_real(); ++i)
        out.emplace_back(vsl::ds_list_find_value(list, i).as_string());
    return out;
}

TEST_F(NaturalOrderTest, NaturalCompare) {
    struct Case {
        Value a, b;
        double want;
    };
    const Case cases[] = {
        {Value::string("item2"), Value::string("item10"), -1},
        {Value::string("item10"), Value::string("item2"), 1},
        {Value::string("Deck"), Value::string("deck"), 0},
        {Value::string("ABC"), Value::string("abd"), -1},
        {Value::string("a1"), Value::string("a01"), -1},
        {Value::string("a01"), Value::string("a1"), 1},
        {Value::string("a01"), Value::string("a01"), 0},
        {Value::string("x9y"), Value::string("x09a"), -1},
        {Value::string("abc"), Value::string("abcd"), -1},
        {Value::string(""), Value::string(""), 0},
        {Value::string(""), Value::string("a"), -1},
        {Value::string("a5"), Value::string("ab"), -1},
        {Value::string("a_"), Value::string("a5"), 1},
        {Value::string("a["), Value::string("aB"), -1},
        {Value::real(10), Value::real(9), 1},
        {Value::string("n12345678901234567890"), Value::string("n12345678901234567891"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vsl::string(c.a).as_string()) + " vs " + std::string(vsl::string(c.b).as_string()));
        EXPECT_EQ(vsl::run_script(vsl_Script_natural_compare, c.a, c.b).as_real(), c.want);
    }
    EXPECT_EQ(vsl::run_script(vsl_Script__is_digit, "7").as_real(), 1);
    EXPECT_EQ(vsl::run_script(vsl_Script__is_digit, "x").as_real(), 0);
}

TEST_F(NaturalOrderTest, SortDecksByNameAndRemarkThem) {
    const Value decks = vsl::ds_list_create();
    vsl::set_global(vsl::vars::main_json, decks);
    for (const char* name : {"Deck 10", "deck 2", "Main", "", "Deck 1", "main"}) {
        const Value deck = vsl::ds_map_create();
        if (*name != '\0') vsl::ds_map_set(deck, "deck_name", name);
        const Value buttons = vsl::ds_list_create();
        vsl::ds_list_add(buttons, vsl::ds_map_create());
        vsl::ds_map_add_list(deck, "button_list", buttons);
        vsl::ds_list_add(decks, deck);
        vsl::ds_list_mark_as_map(decks, vsl::ds_list_size(decks).as_real() - 1);
    }
    const Value mainOriginal = vsl::ds_list_find_value(decks, 2);
    vsl::run_script(vsl_Script_sort_ds_list_by_key, decks, "deck_name");
    std::vector<std::string> names;
    for (int32_t i = 0; i < 6; ++i) {
        const Value name = vsl::ds_map_find_value(vsl::ds_list_find_value(decks, i), "deck_name");
        names.emplace_back(name.is_undefined() ? "<none>" : std::string(name.as_string()));
        EXPECT_TRUE(vsl::ds_list_is_map(decks, i).to_bool());
        const Value buttons = vsl::ds_map_find_value(vsl::ds_list_find_value(decks, i), "button_list");
        EXPECT_TRUE(vsl::ds_list_is_map(buttons, 0).to_bool());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Deck 1", "deck 2", "Deck 10", "Main", "main", "<none>"}));
    EXPECT_EQ(vsl::ds_list_find_value(decks, 3).as_real(), mainOriginal.as_real());  // ties keep their order
}

TEST_F(NaturalOrderTest, LettersThenNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        bool byType, strip;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"hidden names left out",
         {"item10", "Item9", "alpha", "panel_port", "apanel_port"},
         false,
         false,
         {"alpha", "Item9", "item10", "panel_port"}},
        {"by type", {"bzeta", "0flag", "aCount", "b10", "b2"}, true, true, {"0flag", "aCount", "b2", "b10", "bzeta"}},
        {"strip first", {"abeta", "zalpha"}, false, true, {"zalpha", "abeta"}},
        {"whole names", {"zalpha", "abeta"}, false, false, {"abeta", "zalpha"}},
        {"all digits form one number",
         {"x1_10", "x2_1", "x1.5", "x12"},
         false,
         false,
         {"x12", "x1.5", "x2_1", "x1_10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value list = list_of(c.in);
        const Value sorted = vsl::run_script(vsl_Script_scr_true_alphaorder, list, c.byType, c.strip);
        EXPECT_NE(sorted.as_real(), list.as_real());
        EXPECT_EQ(texts_of(sorted), c.want);
        EXPECT_EQ(texts_of(list), c.in);
    }
    EXPECT_TRUE(vsl::run_script(vsl_Script_scr_true_alphaorder, Value()).is_undefined());
    const Value empty = vsl::ds_list_create();
    EXPECT_EQ(vsl::run_script(vsl_Script_scr_true_alphaorder, empty).as_real(), empty.as_real());

    const Value array =
        value_test::array_of({Value::string("b"), Value::string("A"), Value::string("a2"), Value::string("a10")});
    const Value same = vsl::run_script(vsl_Script_array_sort_custom, array);
    EXPECT_EQ(same.raw().arr, array.raw().arr);
    std::vector<std::string> order;
    for (int32_t i = 0; i < 4; ++i) order.emplace_back(app::array_element(array.raw(), i).as_string());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "a2", "a10", "b"}));
}

}  // namespace
