// The main object's user events and Game End: the soft reset frees what
// buttons left and rebuilds persistent variables, a second shutdown request
// changes nothing, the window placement is saved, deck pictures keep the
// placeholder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/vsl/vsl_buffer.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_file.h"
#include "main_fixture.h"

VSL_VAR(main_json);
VSL_VAR(modified_button_list);
VSL_VAR(button_queue_list);
VSL_VAR(persistent_local);
VSL_VAR(sound_list);
VSL_VAR(CSV_grid_list);
VSL_VAR(buffer_list);
VSL_VAR(deck_picture);
VSL_VAR(windowAutoSizePosition);
VSL_VAR(windowPosX);
VSL_VAR(windowPosY);
VSL_VAR(window_width);
VSL_VAR(window_height);

namespace {

double g_alarm3 = -1;
int g_alarm3_sets = 0;
double g_left = 0, g_top = 0, g_width = 0, g_height = 0;
std::vector<double> g_deleted_sprites;
double g_next_sprite = 100;

void out(RValue& r, double v) { r = MakeReal(v); }
void alarm_get(RValue& r, CInstance*, CInstance*, int, RValue* args) { out(r, ValueToReal(args[0]) == 3 ? g_alarm3 : -1); }
void alarm_set(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (ValueToReal(args[0]) != 3) return;
    g_alarm3 = ValueToReal(args[1]);
    ++g_alarm3_sets;
}
void get_x(RValue& r, CInstance*, CInstance*, int, RValue*) { out(r, g_left); }
void get_y(RValue& r, CInstance*, CInstance*, int, RValue*) { out(r, g_top); }
void get_width(RValue& r, CInstance*, CInstance*, int, RValue*) { out(r, g_width); }
void get_height(RValue& r, CInstance*, CInstance*, int, RValue*) { out(r, g_height); }
void sprite_add(RValue& r, CInstance*, CInstance*, int, RValue*) { out(r, g_next_sprite++); }
void sprite_exists(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeBool(true); }
void sprite_delete(RValue&, CInstance*, CInstance*, int, RValue* args) { g_deleted_sprites.push_back(ValueToReal(args[0])); }

class UserEventsTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        g_alarm3 = -1;
        g_alarm3_sets = 0;
        g_deleted_sprites.clear();
        g_next_sprite = 100;
        ReplaceBuiltinHandler("alarm_get", alarm_get);
        ReplaceBuiltinHandler("alarm_set", alarm_set);
        ReplaceBuiltinHandler("window_get_x", get_x);
        ReplaceBuiltinHandler("window_get_y", get_y);
        ReplaceBuiltinHandler("window_get_width", get_width);
        ReplaceBuiltinHandler("window_get_height", get_height);
        ReplaceBuiltinHandler("sprite_add", sprite_add);
        ReplaceBuiltinHandler("sprite_exists", sprite_exists);
        ReplaceBuiltinHandler("sprite_delete", sprite_delete);
        for (const vsl::VariableLink* registry :
             {&vsl::vars::modified_button_list, &vsl::vars::button_queue_list, &vsl::vars::persistent_local,
              &vsl::vars::sound_list, &vsl::vars::CSV_grid_list, &vsl::vars::buffer_list})
            vsl::set_global(*registry, vsl::ds_map_create());
        vsl::set_global(vsl::vars::main_json, vsl::ds_list_create());
    }
    // A deck of buttons {id, persistent, init_variable}.
    Value add_deck(const char* uniqueId, std::vector<std::tuple<const char*, bool, const char*>> buttons = {}) {
        const Value deck = vsl::ds_map_create();
        vsl::ds_map_set(deck, "unique_id", uniqueId);
        vsl::ds_map_set(deck, "deck_name", uniqueId);
        const Value list = vsl::ds_list_create();
        for (const auto& [id, persistent, init] : buttons) {
            const Value button = vsl::ds_map_create();
            vsl::ds_map_set(button, "button_id", id);
            vsl::ds_map_set(button, "persistent", persistent);
            vsl::ds_map_set(button, "init_variable", init);
            vsl::ds_list_add(list, button);
        }
        vsl::ds_map_add_list(deck, "button_list", list);
        vsl::ds_list_add(vsl::global(vsl::vars::main_json), deck);
        return deck;
    }
    static Value registry(const vsl::VariableLink& var) { return vsl::global(var); }
    static double count(const vsl::VariableLink& var) { return vsl::ds_map_size(registry(var)).to_real(); }
};

TEST_F(UserEventsTest, SoftResetFreesWhatButtonsLeftAndRebuildsPersistentVariables) {
    add_deck("d1", {{"keep", true, "{\"a\":1}"}, {"plain", false, "{\"b\":2}"}, {"empty", true, ""}});
    add_deck("d2", {{"keep", true, "{\"a\":2}"}});
    const Value buffer = vsl::buffer_create(16, buffer_grow, 1);
    vsl::ds_map_set(registry(vsl::vars::buffer_list), "b", buffer);
    const Value grid = vsl::ds_grid_create(2, 2);
    const Value table = vsl::ds_list_create();
    vsl::ds_list_add(table, grid);
    vsl::ds_map_set(registry(vsl::vars::CSV_grid_list), "t", table);
    const Value oldModified = registry(vsl::vars::modified_button_list);
    vsl::ds_map_set(oldModified, "x", 1);
    vsl::ds_map_set(registry(vsl::vars::button_queue_list), "q", 1);
    const Value stale = vsl::ds_map_create();
    vsl::ds_map_set(stale, "a", 99);
    vsl::ds_map_add_map(registry(vsl::vars::persistent_local), "keep", stale);

    main_object::soft_reset();

    EXPECT_FALSE(vsl::buffer_exists(buffer).to_bool());
    EXPECT_FALSE(vsl::ds_exists(grid, 5).to_bool());
    EXPECT_FALSE(vsl::ds_exists(table, 2).to_bool());
    EXPECT_EQ(count(vsl::vars::buffer_list), 0);
    EXPECT_EQ(count(vsl::vars::CSV_grid_list), 0);
    EXPECT_EQ(count(vsl::vars::modified_button_list), 0);
    EXPECT_EQ(count(vsl::vars::button_queue_list), 0);
    const Value persistent = registry(vsl::vars::persistent_local);
    EXPECT_EQ(vsl::ds_map_size(persistent).to_real(), 2);
    EXPECT_FALSE(vsl::ds_map_exists(persistent, "plain").to_bool());
    // The first of two buttons with one identifier keeps its map.
    const Value keep = vsl::ds_map_find_value(persistent, "keep");
    EXPECT_EQ(vsl::ds_map_find_value(keep, "a").to_real(), 1);
    EXPECT_EQ(vsl::ds_map_find_value(keep, "local").to_real(), keep.to_real());
    const Value empty = vsl::ds_map_find_value(persistent, "empty");
    EXPECT_EQ(vsl::ds_map_size(empty).to_real(), 2);
    EXPECT_EQ(vsl::ds_map_find_value(empty, "global").to_real(), vsl::global(vsl::vars::global_variable).to_real());
}

TEST_F(UserEventsTest, ASecondShutdownRequestChangesNothing) {
    main_object::shutdown_request();
    EXPECT_EQ(g_alarm3, 5);
    g_alarm3 = 3;  // counting down
    main_object::shutdown_request();
    EXPECT_EQ(g_alarm3_sets, 1);
    EXPECT_EQ(g_alarm3, 3);
}

TEST_F(UserEventsTest, GameEndSavesTheWindowPlacementWhenAsked) {
    struct Case {
        const char* name;
        double autoSize, left, top, width, height;
        const char* want;  // null: nothing written
    };
    const Case CASES[] = {
        {"placed", 1, 50, 40, 1000, 700, "1000 700 50 40"},
        {"off screen and minimised", 1, -32000, -32000, 0, 0, "1166 924 120 80"},
        {"off", 0, 50, 40, 1000, 700, nullptr},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("settings.ini"));
        main_object = app::new_struct();
        vsl::set_member(main_base(), vsl::vars::windowAutoSizePosition, c.autoSize);
        vsl::set_member(main_base(), vsl::vars::window_width, 1166);
        vsl::set_member(main_base(), vsl::vars::window_height, 924);
        vsl::set_member(main_base(), vsl::vars::windowPosX, 120);
        vsl::set_member(main_base(), vsl::vars::windowPosY, 80);
        g_left = c.left, g_top = c.top, g_width = c.width, g_height = c.height;
        main_object::game_end(main_base());
        if (c.want == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(path("settings.ini")));
            continue;
        }
        vsl::ini_open(path("settings.ini"));
        std::string got;
        for (const char* key : {"windowWidth", "windowHeight", "windowPosX", "windowPosY"})
            got += (got.empty() ? "" : " ") + app::string_of(vsl::ini_read_real("settings", key, -1));
        vsl::ini_close();
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(UserEventsTest, DeckPicturesKeepThePlaceholderForDecksWithoutThumbnail) {
    std::filesystem::create_directories(folder / "thumbnail");
    write_file("thumbnail/a.png", "png");
    write_file("thumbnail/c.png", "png");
    add_deck("a");
    add_deck("b");
    add_deck("c");
    const Value pictures = vsl::ds_list_create();
    vsl::set_member(main_base(), vsl::vars::deck_picture, pictures);
    const auto listed = [&] {
        std::vector<double> out;
        for (double i = 0; i < vsl::ds_list_size(pictures).to_real(); ++i) out.push_back(vsl::ds_list_find_value(pictures, i).to_real());
        return out;
    };
    main_object::rebuild_deck_pictures(main_base());
    EXPECT_EQ(listed(), (std::vector<double>{100, 6, 101}));
    main_object::rebuild_deck_pictures(main_base());
    EXPECT_EQ(g_deleted_sprites, (std::vector<double>{100, 101}));
    EXPECT_EQ(listed(), (std::vector<double>{102, 6, 103}));
}

}  // namespace
