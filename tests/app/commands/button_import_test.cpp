// Button import: the refusal table, snapping to the grid, identifiers,
// collisions, the image from base64 and image names that are not plain.
#include "button_fixture.h"

#include <filesystem>
#include <fstream>

VSL_VAR(real_directory);

namespace {

using button_test::ButtonTest;

constexpr const char* FULL_BUTTON =
    R"("text":"t","color":1,"overlappable":false,"persistent":true,"x":0,"y":0,"width":0.1,"height":0.1,"image":"",)"
    R"("border":2,"press_type":0,"switch_deck":"","group_id":"","triggers":[],"command_list":[],"release_list":[],"functions":64)";

class ImportTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        vsl::set_global(vsl::vars::real_directory, folder.path() + "/");
        std::filesystem::create_directories(path("image"));
        vsl::set_global(vsl::vars::button_id_list, vsl::ds_map_create());
        open_deck_editor(R"({"grid_x":10,"grid_y":4,"snap_grid":true,"button_list":[{"button_id":"Z","x":0.5,"y":0.5,"width":0.1,"height":0.25}]})");
    }
    Value deck_buttons() const { return get(vsl::member(m_editor.raw().obj, vsl::vars::deck_json), "button_list"); }
    double button_count() const { return vsl::ds_list_size(deck_buttons()).to_real(); }
    Value last() const { return at(deck_buttons(), button_count() - 1); }
    static void import(const std::string& text, double x = 0.37, double y = 0.1) { vsl::run_script(vsl_Script_import_button_json, text, x, y); }
    // The full button JSON with `key` removed or replaced by `replacement`.
    static std::string button_without(const char* key, const char* replacement = nullptr) {
        std::string body = FULL_BUTTON;
        const std::string needle = std::string("\"") + key + "\":";
        const size_t at = body.find(needle);
        size_t end = at + needle.size();
        if (body[end] == '[' || body[end] == '"') end = body.find(body[end] == '[' ? ']' : '"', end + 1) + 1;
        else end = body.find_first_of(",}", end);
        if (end < body.size() && body[end] == ',') ++end;
        body.erase(at, end - at);
        if (replacement != nullptr) body += std::string(",\"") + key + "\":" + replacement;
        if (!body.empty() && body.back() == ',') body.pop_back();
        return "{" + body + "}";
    }
};

TEST_F(ImportTest, RefusalTable) {
    struct Case {
        const char* key;
        const char* replacement;
        const char* message;
    };
    const Case cases[] = {
        {"text", nullptr, "No text value."},
        {"color", nullptr, "No color value."},
        {"overlappable", nullptr, "No overlappable value."},
        {"persistent", nullptr, "No persistent value."},
        {"x", nullptr, "No x value."},
        {"y", nullptr, "No y value."},
        {"width", nullptr, "No width value."},
        {"height", nullptr, "No height value."},
        {"image", nullptr, "No image value."},
        {"border", nullptr, "No border value."},
        {"press_type", nullptr, "No press_type value."},
        {"switch_deck", nullptr, "No switch_deck value."},
        {"group_id", nullptr, "No group_id value."},
        {"triggers", nullptr, "No triggers value."},
        {"command_list", nullptr, "No command_list value."},
        {"release_list", nullptr, "No release_list value."},
        {"functions", nullptr, "No functions value."},
        {"triggers", "{}", "Triggers value is not an array list."},
        {"command_list", "{\"a\":1}", "command_list value is not an array list."},
        {"release_list", "3", "release_list value is not an array list."},
        {"triggers", R"([{"trg":8,"timer":0}])", "Button undefined has a timer trigger with an interval of 0 ms; it was not started."},
        {"triggers", R"([{"trg":77}])", "Button undefined has a trigger of unknown type 77; it was ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.replacement ? " replaced" : " missing"));
        button_test::g_messages.clear();
        import(button_without(c.key, c.replacement));
        EXPECT_EQ(button_test::g_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(button_count(), 1);
    }
    button_test::g_messages.clear();
    import("[oops]");  // other junk decodes as {"default": text} and lacks "text"
    EXPECT_EQ(button_test::g_messages, std::vector<std::string>{"This string is not a properly formatted JSON string."});
    EXPECT_EQ(button_count(), 1);
}

TEST_F(ImportTest, SnapsToOneCellAndKeepsOrRenewsTheIdentifier) {
    import(std::string("{") + FULL_BUTTON + ",\"button_id\":\"Mine\"}", 0.37, 0.3);
    ASSERT_EQ(button_count(), 2);
    EXPECT_DOUBLE_EQ(get(last(), "x").to_real(), 0.3);
    EXPECT_DOUBLE_EQ(get(last(), "y").to_real(), 0.25);
    EXPECT_DOUBLE_EQ(get(last(), "width").to_real(), 0.1);
    EXPECT_DOUBLE_EQ(get(last(), "height").to_real(), 0.25);
    EXPECT_EQ(get(last(), "button_id").as_string(), "Mine");
    EXPECT_TRUE(vsl::ds_list_is_map(deck_buttons(), 1).to_bool());
    vsl::ds_map_set(vsl::global(vsl::vars::button_id_list), "Mine", 0);
    import(std::string("{") + FULL_BUTTON + ",\"button_id\":\"Mine\"}", 0.05, 0.8);
    EXPECT_EQ(get(last(), "button_id").as_string(), "ID1");
    // Onto an occupied cell: refused.
    button_test::g_messages.clear();
    import(std::string("{") + FULL_BUTTON + "}", 0.55, 0.6);
    EXPECT_EQ(button_test::g_messages, std::vector<std::string>{"Collision detected. Aborting."});
    EXPECT_EQ(button_count(), 3);
}

TEST_F(ImportTest, ImageIsRestoredOnlyAsAPlainNameInTheImageFolder) {
    {
        std::ofstream(path("image/kept.png")) << "old";
    }
    struct Case {
        const char* image;
        const char* written;  // file under the program folder, or null
    };
    const Case cases[] = {
        {R"(C:\\pics\\logo.png)", "image/logo.png"},
        {"../../escape.png", "image/escape.png"},
        {"kept.png", "image/kept.png"},
        {"..", nullptr},
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        std::string body = button_without("image", (std::string("\"") + c.image + "\"").c_str());
        body.insert(body.size() - 1, R"(,"imageb64":"bmV3")");  // "new"
        import(body, x, 0);
        x += 0.1;
        EXPECT_FALSE(vsl::ds_map_exists(last(), "imageb64").to_bool());
        if (c.written != nullptr) {
            std::ifstream in(path(c.written));
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(content, std::string(c.written) == "image/kept.png" ? "old" : "new");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/../escape.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()).parent_path().parent_path() / "escape.png"));
}

}  // namespace
