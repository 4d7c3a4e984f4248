// The window's saved size, the reserved handles and the main object's alarms
// over a fake window: the layout pass, placing the window, the leftovers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/vsl/vsl_ds.h"
#include "main_fixture.h"

VSL_VAR(windowAutoSizePosition);
VSL_VAR(windowWidth);
VSL_VAR(windowHeight);
VSL_VAR(windowPosX);
VSL_VAR(windowPosY);
VSL_VAR(window_width);
VSL_VAR(window_height);
VSL_VAR(interface_zoom);
VSL_VAR(bigger);
VSL_VAR(position_y);
VSL_VAR(total_height);
VSL_VAR(i_rep);

namespace {

// The fake window: its edges, client size and what was asked of it.
struct FakeWindow {
    double x = 0, y = 0, width = 0, height = 0;
    double movedX = -1, movedY = -1;
    int centred = 0;
} g_window;

void real_out(RValue& r, double v) { r = MakeReal(v); }
void get_x(RValue& r, CInstance*, CInstance*, int, RValue*) { real_out(r, g_window.x); }
void get_y(RValue& r, CInstance*, CInstance*, int, RValue*) { real_out(r, g_window.y); }
void get_width(RValue& r, CInstance*, CInstance*, int, RValue*) { real_out(r, g_window.width); }
void get_height(RValue& r, CInstance*, CInstance*, int, RValue*) { real_out(r, g_window.height); }
void set_position(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_window.movedX = ValueToReal(args[0]);
    g_window.movedY = ValueToReal(args[1]);
}
void center(RValue&, CInstance*, CInstance*, int, RValue*) {
    ++g_window.centred;
    g_window.x = 320;
    g_window.y = 140;
}

class WindowAlarmsTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        g_window = FakeWindow{};
        ReplaceBuiltinHandler("window_get_x", get_x);
        ReplaceBuiltinHandler("window_get_y", get_y);
        ReplaceBuiltinHandler("window_get_width", get_width);
        ReplaceBuiltinHandler("window_get_height", get_height);
        ReplaceBuiltinHandler("window_set_position", set_position);
        ReplaceBuiltinHandler("window_center", center);
    }
    double get(const vsl::VariableLink& var) { return vsl::member(main_base(), var).to_real(); }
    void set(const vsl::VariableLink& var, double v) { vsl::set_member(main_base(), var, v); }
};

TEST(WindowSideTest, ASideThatDoesNotFitFallsBack) {
    struct Case {
        const char* name;
        double saved, display, want;
    };
    const Case CASES[] = {
        {"wider than the display", 4000, 2560, 1280},
        {"fits", 700, 1440, 700},
        {"equal to the display", 2560, 2560, 2560},
        {"negative", -5, 2560, 1280},
        {"zero", 0, 2560, 1280},
        {"display unknown", 4000, 0, 4000},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(main_object::fitted_window_side(c.saved, c.display, 1280), c.want);
    }
}

TEST_F(WindowAlarmsTest, SavedSizeAppliesOnlyWhenItsSettingIsTrue) {
    struct Case {
        const char* name;
        const char* ini;
        double wantWidth;  // -1: left alone
        double wantPosX;
    };
    const Case CASES[] = {
        {"on", "[settings]\nwindowAutoSizePosition=\"1\"\nwindowWidth=\"-5\"\nwindowHeight=\"700\"\nwindowPosX=\"40\"\n", 1280,
         40},
        {"0.4 counts as off", "[settings]\nwindowAutoSizePosition=\"0.4\"\nwindowWidth=\"900\"\nwindowPosX=\"40\"\n", -1, 15},
        {"missing file", nullptr, -1, 15},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("settings.ini"));
        if (c.ini != nullptr) write_file("settings.ini", c.ini);
        main_object = app::new_struct();
        set(vsl::vars::windowWidth, -1);
        g_window.x = 15;
        main_object::adjust_window_settings(main_base());
        EXPECT_EQ(get(vsl::vars::windowWidth), c.wantWidth);
        EXPECT_EQ(get(vsl::vars::windowPosX), c.wantPosX);
        if (c.wantWidth > 0) {
            EXPECT_EQ(get(vsl::vars::windowHeight), 700);
        }
    }
}

TEST_F(WindowAlarmsTest, ReservedHandlesPushLaterOnesPastTheBlock) {
    main_object::reserve_handles(main_base());
    const double count = get(vsl::vars::i_rep);
    EXPECT_GE(count, 1000);
    EXPECT_LE(count, 1999);
    EXPECT_GE(vsl::ds_list_create().to_real(), count);
    EXPECT_GE(vsl::ds_map_create().to_real(), count);
}

TEST_F(WindowAlarmsTest, LayoutPassFollowsTheClientSize) {
    struct Case {
        const char* name;
        double zoom, clientW, clientH, rows, scroll;
        double wantW, wantH, wantBigger, wantScroll;
    };
    const Case CASES[] = {
        {"zoomed", 1.25, 1000, 800, 0, 0, 1250, 1000, 1, 0},
        {"820 is not bigger", 1, 820, 600, 0, 0, 820, 600, 0, 0},
        {"821 is bigger", 1, 821, 600, 0, 0, 821, 600, 1, 0},
        {"whole list fits", 1, 900, 715, 3, 50, 900, 715, 1, 0},
        {"scroll limited", 1, 900, 714, 3, 500, 900, 714, 1, 6},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        main_object = app::new_struct();
        set(vsl::vars::interface_zoom, c.zoom);
        set(vsl::vars::window_width, 1166);
        set(vsl::vars::window_height, 924);
        set(vsl::vars::total_height, c.rows);
        set(vsl::vars::position_y, c.scroll);
        g_window.width = c.clientW;
        g_window.height = c.clientH;
        main_object::layout_pass(main_base());
        EXPECT_EQ(get(vsl::vars::window_width), c.wantW);
        EXPECT_EQ(get(vsl::vars::window_height), c.wantH);
        EXPECT_EQ(get(vsl::vars::bigger), c.wantBigger);
        EXPECT_EQ(get(vsl::vars::position_y), c.wantScroll);
    }
}

TEST_F(WindowAlarmsTest, LayoutPassRunsBeforeOtherAreasSetTheirVariables) {
    // The first pass comes before the deck list has counted its rows.
    g_window.width = 1000;
    g_window.height = 800;
    EXPECT_NO_THROW(main_object::layout_pass(main_base()));
    EXPECT_EQ(get(vsl::vars::window_width), 1000);
    EXPECT_EQ(get(vsl::vars::position_y), 0);
}

TEST_F(WindowAlarmsTest, LayoutPassKeepsThePositionOfAMinimisedWindow) {
    set(vsl::vars::windowPosX, 100);
    set(vsl::vars::windowPosY, 50);
    set(vsl::vars::window_width, 1166);
    g_window = FakeWindow{-32000, -32000, 0, 0};
    main_object::layout_pass(main_base());
    EXPECT_EQ(get(vsl::vars::windowPosX), 100);
    EXPECT_EQ(get(vsl::vars::windowPosY), 50);
    EXPECT_EQ(get(vsl::vars::window_width), 1166);
}

TEST_F(WindowAlarmsTest, PlacingTheWindowAtStartUp) {
    struct Case {
        const char* name;
        double autoSize, x, y;
        double wantX, wantY;  // -1: not moved
        int wantCentred;
    };
    const Case CASES[] = {
        {"saved place", 1, 200, 100, 200, 100, 0},
        {"0, 0 is centred", 1, 0, 0, 320, 140, 1},
        {"minimised", 1, -32000, -32000, 0, 30, 0},
        {"off", 0, 200, 100, -1, -1, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_window = FakeWindow{};
        main_object = app::new_struct();
        set(vsl::vars::windowAutoSizePosition, c.autoSize);
        set(vsl::vars::windowPosX, c.x);
        set(vsl::vars::windowPosY, c.y);
        main_object::place_window(main_base());
        EXPECT_EQ(g_window.movedX, c.wantX);
        EXPECT_EQ(g_window.movedY, c.wantY);
        EXPECT_EQ(g_window.centred, c.wantCentred);
    }
}

TEST_F(WindowAlarmsTest, LeftoversGoButTheProgramsOwnLibraryStays) {
    for (const char* name : {"prev_ver_todelete.ini", "prev_ver_todelete.exe", "prev_ver_todelete.win",
                             "dllextension.dll", "libdllextension.so", "keep.txt"})
        write_file(name, "x");
    main_object::delete_leftovers();
    for (const char* gone : {"prev_ver_todelete.ini", "prev_ver_todelete.exe", "prev_ver_todelete.win"})
        EXPECT_FALSE(std::filesystem::exists(path(gone))) << gone;
    for (const char* kept : {"dllextension.dll", "libdllextension.so", "keep.txt"})
        EXPECT_TRUE(std::filesystem::exists(path(kept))) << kept;

    // A leftover under exactly the old name goes.
    write_file("DLLExtension.dll", "x");
    main_object::delete_leftovers();
    EXPECT_FALSE(std::filesystem::exists(path("DLLExtension.dll")));
    EXPECT_TRUE(std::filesystem::exists(path("dllextension.dll")));
}

}  // namespace
