// The global variable map: the file's content as the start, the program's
// own entries on top, the trigger names, and the file left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/vsl/vsl_json.h"
#include "main_fixture.h"

VSL_VAR(qf_start_time);
VSL_VAR(bridge_path);

namespace {

class GlobalVariableMapTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        std::filesystem::create_directories(path("json"));
        main_object.set_member("qf_start_time", Value::real(1234));
    }
    void build() {
        Value ignored;
        vsl_Script_init_global_variables(main(), main(), *ignored.out(), 0, nullptr);
    }
    Value map() { return vsl::global(vsl::vars::global_variable); }
    std::string text(const char* key) { return app::string_of(global_entry(key)); }
    double list_size(const char* key) { return vsl::ds_list_size(global_entry(key)).to_real(); }
};

TEST_F(GlobalVariableMapTest, MissingFileIsMadeAndTheMapHoldsTheSystemEntries) {
    build();
    EXPECT_EQ(read_file("json/global_variable.json"), "{}");
    EXPECT_EQ(text("Architecture"), "x64");
    EXPECT_EQ(global_entry("since_2020").to_real(), 1234);
    EXPECT_EQ(list_size("twitch_accounts"), 0);
    const Value names = global_entry("trigger_type");
    ASSERT_EQ(vsl::ds_list_size(names).to_real(), 48);
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(names, 0)), "twitchchat");
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(names, 14)), "twitchhost[DEPRECATED]");
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(names, 47)), "twitchcombo");
    EXPECT_TRUE(vsl::ds_map_is_map(map(), "KOVLA").to_bool());
}

TEST_F(GlobalVariableMapTest, FileContentIsTheStartAndSystemEntriesWin) {
    std::string fifty = "[";
    for (int i = 0; i < 50; ++i) fifty += std::string(i ? "," : "") + "\"t" + std::to_string(i) + "\"";
    fifty += "]";
    const std::string file = R"({"counter":5,"Architecture":"arm","twitch_accounts":["me"],"trigger_type":)" + fifty +
                             R"(,"KOVLA":{"mine":1},"youtube_accounts":7})";
    write_file("json/global_variable.json", file);
    build();
    EXPECT_EQ(global_entry("counter").to_real(), 5);
    EXPECT_EQ(text("Architecture"), "x64");
    EXPECT_EQ(list_size("twitch_accounts"), 1);
    EXPECT_EQ(list_size("youtube_accounts"), 0) << "a number where a list belongs becomes an empty list";
    const Value names = global_entry("trigger_type");
    ASSERT_EQ(vsl::ds_list_size(names).to_real(), 50);
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(names, 47)), "twitchcombo");
    EXPECT_EQ(app::string_of(vsl::ds_list_find_value(names, 49)), "t49");
    vsl::run_script(vsl_Script_scr_set_version);
    const Value own = global_entry("KOVLA");
    EXPECT_EQ(vsl::ds_map_find_value(own, "mine").to_real(), 1);
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(own, "kovla_version")), "2026.1.1");
    EXPECT_EQ(app::string_of(vsl::ds_map_find_value(own, "bridge_version")), "Missing");
    EXPECT_EQ(read_file("json/global_variable.json"), file) << "never written back";
}

TEST_F(GlobalVariableMapTest, UnreadableFileGivesTheSystemEntriesOnly) {
    for (const char* bytes : {"", "not json", "[1,2]"}) {
        SCOPED_TRACE(bytes);
        write_file("json/global_variable.json", bytes);
        build();
        EXPECT_EQ(text("Architecture"), "x64");
        EXPECT_FALSE(vsl::ds_map_exists(map(), "counter").to_bool());
        EXPECT_EQ(read_file("json/global_variable.json"), bytes);
    }
}

TEST_F(GlobalVariableMapTest, ProgramFolderEntries) {
    vsl::set_global(vsl::vars::real_directory, "d:\\tools\\deck\\");
    build();
    EXPECT_EQ(text("main_directory"), "d:\\tools\\deck\\");
    EXPECT_EQ(text("main_directory_slash"), "d:/tools/deck/");
}

}  // namespace
