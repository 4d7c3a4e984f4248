// The tool's two sources: the code manifest and assets/game.txt, and how
// they combine into the game it writes.
#include "tools/mkdatawin/game_sources.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* MANIFEST =
    "kovla-code-manifest 1\n"
    "code 0 vsl_GlobalScript_app\n"
    "code 1 vsl_Object_obj_main_Create_0\n"
    "code 2 vsl_Object_obj_main_Step_1\n"
    "code 3 vsl_Script_scr_point\n"
    "code 4 vsl_Script_scr_run\n"
    "object 4 obj_main\n"
    "object 0 obj_patch_note\n"
    "constructor 3 vsl_Script_scr_point\n"
    "script 4 vsl_Script_scr_run\n"
    "globalscript 0 vsl_GlobalScript_app\n"
    "event obj_main 0 0 1\n"
    "event obj_main 3 1 2\n"
    "variable deck_list\n";

constexpr const char* ASSETS =
    "# comment\n"
    "name KOVLA Core\n"
    "display_name KOVLA Core Display\n"
    "window 1280 720\n"
    "window_flags cursor resizable\n"
    "game_speed 60\n"
    "options audio sandbox_off copy_on_write\n"
    "room rm_main 1280 720\n"
    "view 0 0 1280 720\n"
    "layer Alerts -100\n"
    "layer Instances 0\n"
    "instance obj_main 5 6 Instances\n"
    "instance obj_missing 0 0 Instances\n";

TEST(GameSourcesTest, ManifestAndAssetsDescribeTheGame) {
    auto manifest = mkdatawin::parse_manifest(MANIFEST);
    ASSERT_FALSE(manifest.is_error()) << manifest.error().message();
    auto assets = mkdatawin::parse_game_assets(ASSETS);
    ASSERT_FALSE(assets.is_error()) << assets.error().message();
    std::vector<std::string> notes;
    auto game = mkdatawin::describe_game(manifest.value(), assets.value(), &notes);
    ASSERT_FALSE(game.is_error()) << game.error().message();
    const mkdatawin::GameDescription& g = game.value();

    EXPECT_EQ(g.gameName, "KOVLA Core");
    EXPECT_EQ(g.displayName, "KOVLA Core Display");
    EXPECT_EQ(g.windowFlags, HEADER_SHOW_CURSOR | HEADER_RESIZABLE);
    EXPECT_EQ(g.gameSpeed, 60u);
    EXPECT_EQ(g.optionFlags, uint64_t{1} << 2 | uint64_t{1} << 28 | uint64_t{1} << 29);
    ASSERT_EQ(g.scripts.size(), 2u);
    EXPECT_TRUE(g.scripts[0].constructor);
    EXPECT_EQ(g.scripts[1].name, "vsl_Script_scr_run");
    EXPECT_EQ(g.globalScripts, (std::vector<int32_t>{0}));

    ASSERT_EQ(g.objects.size(), 2u);
    const mkdatawin::ObjectDesc& main = g.objects[0];
    EXPECT_EQ(main.index, 4);
    ASSERT_EQ(main.events.size(), 2u);
    EXPECT_EQ(main.events[1].type, 3);
    EXPECT_EQ(main.events[1].codeRow, 2);
    EXPECT_TRUE(g.objects[1].events.empty());

    ASSERT_EQ(g.rooms.size(), 1u);
    const mkdatawin::RoomDesc& room = g.rooms[0];
    EXPECT_EQ(room.speed, 60);
    ASSERT_EQ(room.views.size(), 1u);
    EXPECT_EQ(room.views[0].width, 1280);
    EXPECT_EQ(room.views[0].height, 720);
    ASSERT_EQ(room.instances.size(), 1u) << "the missing object is left out";
    EXPECT_EQ(room.instances[0].objectIndex, 4);
    EXPECT_EQ(room.instances[0].id, mkdatawin::FIRST_INSTANCE_ID);
    EXPECT_EQ(room.layers[0].name, "Alerts");
    EXPECT_TRUE(room.layers[0].instanceIds.empty());
    EXPECT_EQ(room.layers[1].instanceIds, (std::vector<int32_t>{mkdatawin::FIRST_INSTANCE_ID}));
    EXPECT_NE(room.layers[0].id, room.layers[1].id);
    EXPECT_EQ(g.lastObjectId, mkdatawin::FIRST_INSTANCE_ID);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("obj_missing"), std::string::npos);
}

TEST(GameSourcesTest, BadSourcesAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        std::string manifest;
        std::string assets;
        const char* error;
    };
    const std::string m = MANIFEST;
    const std::string a = ASSETS;
    const Case CASES[] = {
        {"not a manifest", "kovla-code-manifest 2\n", a, "not a code manifest"},
        {"unknown record", m + "macro 1 x\n", a, "line 15"},
        {"event without its object", m + "event obj_other 0 0 1\n", a, "obj_other"},
        {"event of a row that does not exist", m + "event obj_main 2 0 99\n", a, "code row"},
        {"two objects at one index", m + "object 4 obj_twin\n", a, "index 4"},
        {"unknown option", m, a + "options turbo\n", "unknown option turbo"},
        {"unknown window flag", m, a + "window_flags sideways\n", "sideways"},
        {"instance on a missing layer", m, a + "instance obj_main 0 0 Nowhere\n", "no layer Nowhere"},
        {"layer before a room", m, "layer Alerts 0\n" + a, "line 1"},
        {"view before a room", m, "view 0 0 10 10\n" + a, "line 1"},
        {"view without a size", m, a + "view 0 0 0 720\n", "cannot read"},
        {"no room", m, "name x\nwindow 1 1\ngame_speed 60\n", "at least one room"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::string message;
        auto manifest = mkdatawin::parse_manifest(c.manifest);
        auto assets = mkdatawin::parse_game_assets(c.assets);
        if (manifest.is_error()) {
            message = manifest.error().message();
        } else if (assets.is_error()) {
            message = assets.error().message();
        } else {
            auto game = mkdatawin::describe_game(manifest.value(), assets.value(), nullptr);
            ASSERT_TRUE(game.is_error());
            message = game.error().message();
        }
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

}  // namespace
