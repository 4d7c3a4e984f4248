// Copying, pasting and deleting command lines: block counts of the copies,
// the paste modes, and enclosing blocks growing and shrinking.
#include "button_fixture.h"

namespace {

using button_test::ButtonTest;

class ClipboardTest : public ButtonTest {
protected:
    Value lines(const char* json_list) { return get(json((std::string(R"({"default":)") + json_list + "}").c_str()), "default"); }
    // "cmd:v0/v1" for block lines, "cmd" for others, in list order.
    static std::string shape(const Value& list) {
        std::string out;
        for (double i = 0; i < vsl::ds_list_size(list).to_real(); ++i) {
            const Value line = at(list, i);
            out += (i ? " " : "") + app::string_of(get(line, "cmd"));
            if (buttons::is_statement(get(line, "cmd").to_real())) {
                out += ":" + app::string_of(get(line, "v0"));
                if (get(line, "cmd").to_real() == 7) out += "/" + app::string_of(get(line, "v1"));
            }
        }
        return out;
    }
};

TEST_F(ClipboardTest, CopiesCountOnlyTheSelectedLinesOfTheirBlocks) {
    struct Case {
        const char* name;
        const char* list;
        const char* copied;
    };
    const Case cases[] = {
        {"If with half its if part", R"([{"cmd":7,"v0":2,"v1":1,"sel":true},{"cmd":15,"sel":true},{"cmd":16},{"cmd":17}])", "7:1/0 15"},
        {"If with its else part", R"([{"cmd":7,"v0":1,"v1":2,"sel":true},{"cmd":15},{"cmd":16,"sel":true},{"cmd":17,"sel":true}])", "7:0/2 16 17"},
        {"line without its block", R"([{"cmd":9,"v0":1},{"cmd":15,"sel":true}])", "15"},
        {"nothing selected", R"([{"cmd":9,"v0":1},{"cmd":15}])", ""},
    };
    const Value clipboard = vsl::ds_list_create();
    vsl::ds_list_add(clipboard, vsl::ds_map_create());
    vsl::ds_list_mark_as_map(clipboard, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button_test::g_messages.clear();
        vsl::run_script(vsl_Script_scr_copy_selected, lines(c.list), clipboard);
        EXPECT_EQ(shape(clipboard), c.copied);
        for (double i = 0; i < vsl::ds_list_size(clipboard).to_real(); ++i) {
            EXPECT_EQ(get(at(clipboard, i), "pos").to_real(), -1);
            EXPECT_EQ(get(at(clipboard, i), "sel").to_real(), 0);
        }
        EXPECT_EQ(button_test::g_messages, std::vector<std::string>{"Commands were copied."});
    }
}

TEST_F(ClipboardTest, PasteModesAndEnclosingBlocks) {
    struct Case {
        const char* name;
        double pos;
        double mode;
        const char* after;
    };
    // An outer Repeat holds an If (if part 1 line, else part 1 line) and a Repeat of two lines.
    const char* list = R"([{"cmd":9,"v0":6},{"cmd":7,"v0":1,"v1":1},{"cmd":15},{"cmd":16},{"cmd":9,"v0":2},{"cmd":17},{"cmd":18},{"cmd":19}])";
    const Case cases[] = {
        {"mode 1 onto the inner Repeat", 4, 1, "9:9 7:1/1 15 16 9:5 17 18 2 3 20 19"},
        {"mode 0 before a line", 2, 0, "9:9 7:4/1 2 3 20 15 16 9:2 17 18 19"},
        {"mode 2 into the else part", 1, 2, "9:9 7:1/4 15 16 2 3 20 9:2 17 18 19"},
        {"mode 1 onto the If", 1, 1, "9:9 7:4/1 15 2 3 20 16 9:2 17 18 19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value clipboard = lines(R"([{"cmd":2},{"cmd":3},{"cmd":20}])");
        const Value target = lines(list);
        vsl::run_script(vsl_Script_scr_paste_commands, clipboard, target, c.pos, c.mode);
        EXPECT_EQ(shape(target), c.after);
        EXPECT_EQ(vsl::ds_list_size(clipboard).to_real(), 3);
        EXPECT_TRUE(vsl::ds_list_is_map(target, c.pos + 1).to_bool());
    }
    // Pasted twice: two independent sets.
    const Value clipboard = lines(R"([{"cmd":2}])");
    const Value target = lines(R"([{"cmd":15}])");
    vsl::run_script(vsl_Script_scr_paste_commands, clipboard, target, 0, 0);
    vsl::run_script(vsl_Script_scr_paste_commands, clipboard, target, 0, 0);
    EXPECT_EQ(shape(target), "2 2 15");
    EXPECT_NE(at(target, 0).to_real(), at(target, 1).to_real());
}

TEST_F(ClipboardTest, DeletingShrinksEnclosingBlocks) {
    struct Case {
        const char* name;
        const char* list;
        const char* after;
    };
    const Case cases[] = {
        {"block command alone", R"([{"cmd":9,"v0":2,"sel":true},{"cmd":15},{"cmd":16}])", "15 16"},
        {"inner lines", R"([{"cmd":9,"v0":3},{"cmd":7,"v0":1,"v1":1},{"cmd":15,"sel":true},{"cmd":16,"sel":true},{"cmd":17}])", "9:1 7:0/0 17"},
        {"everything", R"([{"cmd":9,"v0":1,"sel":true},{"cmd":15,"sel":true}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value list = lines(c.list);
        vsl::run_script(vsl_Script_scr_delete_selected, list);
        EXPECT_EQ(shape(list), c.after);
    }
}

}  // namespace
