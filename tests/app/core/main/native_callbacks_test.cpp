// The native support library's callbacks as the main object's Social event
// handles them: the tray toggle and close requests with the instances'
// visibility, the quit question, and the crash context of finished programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files/Diredi/Diredi_ChunkRecords.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Run/Run_InstanceOrder.h"
#include "engine/vsl/vsl_game.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "main_fixture.h"

VSL_VAR(minimize_totray);
VSL_VAR(window_visible);
VSL_VAR(error_type);
VSL_VAR(shell_requests);

namespace {

std::vector<std::string> g_calls;  // library calls, dialogs and user events in order
bool g_editor_open = false;
bool g_answer = false;

Value record_native(const char* name, std::initializer_list<Value> arguments) {
    std::string line = name;
    // The window handle's text differs from run to run.
    if (line != "window_top")
        for (const Value& a : arguments) line += " " + app::string_of(a);
    g_calls.push_back(line);
    return Value::real(1);
}

void record(const char* what, RValue& result, int argc, RValue* args, bool answer) {
    std::string line = what;
    if (argc > 0) line += " " + app::string_of(Value::copy_of(args[0]));
    g_calls.push_back(line);
    result = MakeBool(answer);
}
void fake_question(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { record("question", r, argc, args, g_answer); }
void fake_message(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { record("message", r, argc, args, true); }
void fake_url(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { record("url", r, argc, args, true); }
void fake_user_event(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { record("user event", r, argc, args, true); }
void fake_exists(RValue& r, CInstance*, CInstance*, int, RValue*) { r = MakeBool(g_editor_open); }

// Two instances in a small room: the first shown, the second hidden.
class NativeCallbacksTest : public MainObjectTest {
protected:
    void SetUp() override {
        MainObjectTest::SetUp();
        g_calls.clear();
        g_editor_open = false;
        g_answer = false;
        m_previous = main_object::replace_native_call(&record_native);
        ReplaceBuiltinHandler("show_question", fake_question);
        ReplaceBuiltinHandler("show_message_async", fake_message);
        ReplaceBuiltinHandler("url_open", fake_url);
        ReplaceBuiltinHandler("event_user", fake_user_event);
        ReplaceBuiltinHandler("instance_exists", fake_exists);
        std::vector<ObjectEntryRecord> objects(1);
        objects[0].exists = true;
        objects[0].name = "obj_nc_window";
        objects[0].parent = -1;
        objects[0].visible = true;
        ObjectTableCreate();
        ObjectTableLoad(objects, {});
        BuildEventObjectLists();
        std::vector<RoomEntryRecord> rooms(1);
        rooms[0].exists = true;
        rooms[0].name = "rm_nc";
        rooms[0].width = 64;
        rooms[0].height = 64;
        rooms[0].instances = {{0, 0, 0, 100901}, {0, 0, 0, 100902}};
        LoadRoomTable(rooms, {0});
        RoomStartSimple(0);
        vsl::variable_instance_set(100902, "visible", false);
        vsl::set_member(main_base(), vsl::vars::window_visible, 1);
    }
    void TearDown() override {
        main_object::replace_native_call(m_previous);
        FreeRoomTables();
        FreeEventObjectLists();
        ObjectTableFree();
        ResetInstanceWorld();
        MainObjectTest::TearDown();
    }
    void callback(double type) {
        const Value event = vsl::ds_map_create();
        vsl::ds_map_set(event, "Type", type);
        main_object::native_callback(event, main_base());
        vsl::ds_map_destroy(event);
    }
    static bool visible(double id) { return vsl::variable_instance_get(id, "visible").to_bool(); }
    double shown() { return vsl::member(main_base(), vsl::vars::window_visible).to_real(); }

    main_object::NativeCall m_previous = nullptr;
};

TEST_F(NativeCallbacksTest, TrayToggleHidesAndRestoresEachInstance) {
    // Off: the toggle does nothing at all, not even bring the window up.
    callback(2);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(shown(), 1);

    vsl::set_member(main_base(), vsl::vars::minimize_totray, 1);
    try {
        callback(2);
    } catch (const ZBVSLException& e) {
        FAIL() << app::string_of(vsl::json_stringify(Value::copy_of(e.value())));
    }
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(visible(100901));
    EXPECT_FALSE(visible(100902));
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0], "window_hide 0");
    EXPECT_EQ(g_calls[1].rfind("ShowBubbleInfo KOVLA Core ", 0), 0u) << g_calls[1];
    EXPECT_EQ(g_calls[2].rfind("window_top", 0), 0u);

    // An instance made while hidden has no stored visibility.
    const Value made = vsl::instance_create_depth(0, 0, 0, 0);
    vsl::variable_instance_set(made, "visible", false);
    g_calls.clear();
    callback(2);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(visible(100901));
    EXPECT_FALSE(visible(100902));
    EXPECT_TRUE(visible(made.to_real()));
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], "window_hide 1");
}

TEST_F(NativeCallbacksTest, ShowingKeepsAShownWindowsInstancesAsTheyAre) {
    struct Case {
        const char* name;
        double type;
        double startShown;
        double wantShown;
        bool wantSecondVisible;
        std::vector<std::string> wantCalls;
    };
    const Case CASES[] = {
        {"show while shown", 10, 1, 1, false, {"window_top"}},
        {"show while hidden", 10, 0, 1, true, {"window_hide 1", "window_top"}},
        {"docs", 9, 1, 1, false, {"url https://kovla.example/docs/"}},
        {"unknown type", 3, 1, 1, false, {}},
        {"fraction", 2.5, 1, 1, false, {}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        vsl::set_member(main_base(), vsl::vars::window_visible, c.startShown);
        vsl::set_member(main_base(), vsl::vars::minimize_totray, 1);
        vsl::variable_instance_set(100902, "visible", false);
        vsl::variable_instance_set(100902, "prev_visibility", true);
        callback(c.type);
        EXPECT_EQ(shown(), c.wantShown);
        EXPECT_EQ(visible(100902), c.wantSecondVisible);
        EXPECT_EQ(g_calls, c.wantCalls);
    }
}

TEST_F(NativeCallbacksTest, CloseAndExitRequestsReachTheShutdownUnlessDeclined) {
    struct Case {
        const char* name;
        double type;
        bool toTray;
        bool editorOpen;
        bool answer;
        bool wantQuestion;
        bool wantShutdown;
        double wantShown;
    };
    const Case CASES[] = {
        {"close quits", 4, false, false, false, false, true, 1},
        {"close hides to the tray", 4, true, false, false, false, false, 0},
        {"close with the editor, no", 4, false, true, false, true, false, 1},
        {"close with the editor, yes", 4, false, true, true, true, true, 1},
        {"exit from the tray", 7, true, false, false, false, true, 1},
        {"exit with the editor, no", 7, true, true, false, true, false, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        vsl::set_member(main_base(), vsl::vars::window_visible, 1);
        vsl::set_member(main_base(), vsl::vars::minimize_totray, c.toTray ? 1 : 0);
        g_editor_open = c.editorOpen;
        g_answer = c.answer;
        callback(c.type);
        bool asked = false, ended = false;
        for (const std::string& call : g_calls) {
            asked = asked || call.rfind("question You're currently editing a deck.", 0) == 0;
            ended = ended || call == "user event 3";
        }
        EXPECT_EQ(asked, c.wantQuestion);
        EXPECT_EQ(ended, c.wantShutdown);
        EXPECT_EQ(shown(), c.wantShown);
    }
}

TEST_F(NativeCallbacksTest, InformationBoxNamesTheVersion) {
    callback(6);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].rfind("message KOVLA Version 2026.1.1.0\n", 0), 0u) << g_calls[0];
}

TEST_F(NativeCallbacksTest, FinishedProgramAlwaysClearsTheCrashContext) {
    vsl::set_global(vsl::vars::shell_requests, app::new_struct());
    for (const char* uuid : {"", "not-pending"}) {
        SCOPED_TRACE(uuid);
        vsl::set_global(vsl::vars::error_type, 2);
        const Value event = vsl::ds_map_create();
        vsl::ds_map_set(event, "Type", 12);
        if (*uuid != '\0') vsl::ds_map_set(event, "uuid", uuid);
        vsl::ds_map_set(event, "Data", 7);
        main_object::native_callback(event, main_base());
        vsl::ds_map_destroy(event);
        EXPECT_EQ(vsl::global(vsl::vars::error_type).to_real(), -1);
    }
}

}  // namespace
