// The grid size typed into the deck editor: limits, empty fields and the
// handler that sees the old grid.
#include "button_fixture.h"

#include "engine/vsl/vsl_array.h"

VSL_VAR(text_box);
VSL_VAR(text_box_number);

namespace {

using button_test::ButtonTest;

class DeckGridTest : public ButtonTest {};

TEST_F(DeckGridTest, TypedSizesWithinTheLimitsAreStored) {
    struct Case {
        const char* name;
        const char* columns;
        const char* rows;
        double gridX;
        double gridY;
        const char* message;
    };
    const Case cases[] = {
        {"unchanged", "10", "6", 10, 6, nullptr},
        {"changed", "12", "50", 12, 50, nullptr},
        {"emptied field counts as 1", "", "6", 1, 6, nullptr},
        {"over the limit", "51", "6", 10, 6, "Grid size can't be larger than 50."},
        {"no cells", "0", "6", 10, 6, "Grid size must be at least 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button_test::g_messages.clear();
        ZBObjectBase* editor = open_deck_editor(R"({"grid_x":10,"grid_y":6,"button_list":[]})");
        const Value typed = vsl::array_create(0, Value{});
        vsl::array_push(typed, c.columns);
        vsl::array_push(typed, c.rows);
        vsl::set_member(editor, vsl::vars::text_box, typed);
        Value ignored;
        vsl_Script_save_deck_size(reinterpret_cast<CInstance*>(editor), nullptr, *ignored.out(), 0, nullptr);
        const Value deck = vsl::member(editor, vsl::vars::deck_json);
        EXPECT_EQ(get(deck, "grid_x").to_real(), c.gridX);
        EXPECT_EQ(get(deck, "grid_y").to_real(), c.gridY);
        if (c.message == nullptr) {
            EXPECT_TRUE(button_test::g_messages.empty());
            continue;
        }
        EXPECT_EQ(button_test::g_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(vsl::array_get(vsl::member(editor, vsl::vars::text_box), 0).as_string(), "10");
        EXPECT_EQ(vsl::array_get(vsl::member(editor, vsl::vars::text_box_number), 1).to_real(), 6);
    }
}

}  // namespace
