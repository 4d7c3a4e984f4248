// Dropped files: the kind comes from the extension and the JSON object's
// keys, and each refusal shows its own message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_fixture.h"

namespace {

std::vector<std::string> g_shown;  // questions, boxes and debug lines in order
bool g_editor_open = false;

void record(const char* what, RValue& r, RValue* args) {
    g_shown.push_back(std::string(what) + " " + app::string_of(Value::copy_of(args[0])));
    r = MakeBool(false);
}
void fake_question(RValue& r, CInstance*, CInstance*, int, RValue* args) { record("question", r, args); }
void fake_box(RValue& r, CInstance*, CInstance*, int, RValue* args) { record("box", r, args); }
void fake_debug(RValue& r, CInstance*, CInstance*, int, RValue* args) { record("debug", r, args); }
void fake_exists(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeBool(g_editor_open); }

class DroppedFilesTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        g_shown.clear();
        g_editor_open = false;
        ReplaceBuiltinHandler("show_question", fake_question);
        ReplaceBuiltinHandler("show_message_async", fake_box);
        ReplaceBuiltinHandler("show_debug_message", fake_debug);
        ReplaceBuiltinHandler("instance_exists", fake_exists);
    }
    void drop(const std::string& file, const char* type = "file_drop") {
        const Value event = vsl::ds_map_create();
        vsl::ds_map_set(event, "event_type", type);
        vsl::ds_map_set(event, "filename", path(file));
        main_object::file_dropped(event);
        vsl::ds_map_destroy(event);
    }
};

TEST_F(DroppedFilesTest, EachKindGetsItsQuestionOrMessage) {
    struct Case {
        const char* name;
        const char* file;
        const char* body;  // null: no file written
        bool editorOpen;
        const char* want;  // the first line shown, by its start
    };
    const Case CASES[] = {
        {"extension while editing", "ext.KEF", "x", true, "box Please import from the main menu."},
        {"extension asks first", "ext.kef", "x", false, "question Are you sure you want to install the extension \"ext.kef\"?"},
        {"picture", "a.png", "x", false, "debug Invalid filetype dragged."},
        {"no extension", "deck", "{}", false, "debug Invalid filetype dragged."},
        {"unreadable", "gone.json", nullptr, false, "box The file failed to load."},
        {"not JSON", "a.txt", "{nope", false, "debug This string is not a properly formatted JSON string."},
        {"neither key", "a.json", "{\"x\":1}", false, "debug Unknown JSON. Cannot be parsed by KOVLA."},
        {"an array", "a.json", "[1]", false, "debug Unknown JSON. Cannot be parsed by KOVLA."},
        {"both keys are a deck", "a.txt", "{\"deck_data\":1,\"button_id\":2}", false,
         "question Are you sure you want to install a deck from file \"a.txt\"?"},
        {"deck while editing", "a.txt", "{\"deck_data\":1}", true, "box Please import from the main menu."},
        {"button without a deck", "b.json", "{\"button_id\":\"x\"}", false, "box Please enter a deck to import a button."},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_shown.clear();
        g_editor_open = c.editorOpen;
        if (c.body != nullptr) write_file(c.file, c.body);
        drop(c.file);
        ASSERT_FALSE(g_shown.empty());
        EXPECT_EQ(g_shown[0].rfind(c.want, 0), 0u) << g_shown[0];
        // A declined question installs nothing and says nothing more.
        if (std::string(c.want).rfind("question", 0) == 0) {
            EXPECT_EQ(g_shown.size(), 1u);
        }
    }
}

TEST_F(DroppedFilesTest, OtherSystemEventsAreNotOurs) {
    write_file("a.png", "x");
    drop("a.png", "gamepad discovered");
    EXPECT_TRUE(g_shown.empty());
}

}  // namespace
