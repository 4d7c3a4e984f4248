#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Code/Code_ValueText.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Code/Code_ValueWrapper.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include "engine/Files/Code/Code_Variable.h"
#include "engine/Files/Code/Code_VariableNames.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Function/Function_Date.h"
#include "engine/Files/Graphics/Graphics_Font.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Run/Run_Frame.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Files/Variable/Variable_Table.h"
#include "engine/Services/Services_Shell.h"
#include "engine/vsl/vsl_register.h"

#include "host/clock.h"
#include "host/path.h"
#include "support/engine_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

VSL_VAR(image_alpha);
VSL_VAR(variable_table_own_name);

namespace {

class VariableTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetInstanceWorld();
        ResetVariableNameTables(0, 0);
        InitBuiltinVariables();
    }
    void TearDown() override {
        ClearBuiltinVariables();
        EngineTest::TearDown();
        ResetInstanceWorld();
    }
    static int32_t index_of(const char* name) { return FindBuiltinVariableIndex(name); }
    static bool settable(const char* name) { return GetBuiltinVariableRecord(index_of(name))->settable; }
};

TEST_F(VariableTableTest, OrderFixesTheIndexes) {
    EXPECT_EQ(BuiltinVariableCount(), 218);
    EXPECT_EQ(FirstGlobalBuiltinIndex, 90);
    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"x", 0},          {"sequence_instance", 89}, {"argument_relative", 90}, {"argument", 91},
        {"argument0", 92}, {"argument15", 107},       {"argument_count", 108},   {"font_texture_page_size", 207},
        {"os_type", 208},  {"rollback_game_running", 217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index_of(c.name), c.index);
    }
}

TEST_F(VariableTableTest, WritabilityFollowsTheSetterNotTheFlag) {
    int32_t readOnly = 0;
    for (int32_t i = 0; i < BuiltinVariableCount(); ++i) readOnly += GetBuiltinVariableRecord(i)->settable ? 0 : 1;
    EXPECT_EQ(readOnly, 37 + 39 + 10);
    for (const char* name : {"room_width", "room_height", "font_texture_page_size", "x", "alarm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(settable(name));
    }
    for (const char* name : {"async_load", "event_data", "argument_count", "debug_mode", "in_sequence",
                             "sequence_instance", "id", "current_second", "os_browser"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(settable(name));
    }
}

TEST_F(VariableTableTest, IndexedAlarmFallsBackToAlarmZero) {
    auto* inst = new CInstance(0, 0, 100001, 0, false);
    inst->SetAlarm(0, 7);
    inst->SetAlarm(3, 9);
    Value got;
    const int32_t alarm = index_of("alarm");
    struct Case {
        const char* name;
        int32_t index;
        double want;
    };
    const Case cases[] = {{"index 3", 3, 9}, {"no index", ARRAY_NO_INDEX, 7}, {"index 12", 12, 7}, {"index -1", -1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(GetMemberById(inst, alarm, c.index, got.out(), false, false));
        EXPECT_EQ(got.raw().real, c.want);
    }
}

TEST_F(VariableTableTest, GlobalConstantsHaveTheirKinds) {
    Value got;
    ASSERT_TRUE(GetBuiltinVariable(nullptr, index_of("NaN"), ARRAY_NO_INDEX, got.out()));
    EXPECT_TRUE(std::isnan(got.raw().real));
    ASSERT_TRUE(GetBuiltinVariable(nullptr, index_of("infinity"), ARRAY_NO_INDEX, got.out()));
    EXPECT_TRUE(std::isinf(got.raw().real));
    ASSERT_TRUE(GetBuiltinVariable(nullptr, index_of("pointer_invalid"), ARRAY_NO_INDEX, got.out()));
    EXPECT_EQ(KindOf(got.raw()), VALUE_PTR);
    EXPECT_EQ(got.raw().ptr, reinterpret_cast<void*>(~uintptr_t{0}));
    ASSERT_TRUE(GetBuiltinVariable(nullptr, index_of("undefined"), ARRAY_NO_INDEX, got.out()));
    EXPECT_EQ(KindOf(got.raw()), VALUE_UNDEFINED);
    ASSERT_TRUE(GetBuiltinVariable(nullptr, index_of("working_directory"), ARRAY_NO_INDEX, got.out()));
    EXPECT_EQ(KindOf(got.raw()), VALUE_STRING);
}

TEST_F(VariableTableTest, StateWithoutAHomeReportsOnAssignment) {
    auto* inst = new CInstance(0, 0, 100001, 0, false);
    RValue five = MakeReal(5);
    SetErrorReportsSuppressed(true);
    EXPECT_FALSE(ReportVariableUnavailable("some_state"));
    EXPECT_TRUE(ErrorHappenedFlag());
    SetErrorReportsSuppressed(false);
    EXPECT_TRUE(SetInstanceMember(inst, index_of("x"), ARRAY_NO_INDEX, &five));
    EXPECT_EQ(inst->x, 5.0f);
}

}  // namespace

namespace {

TEST_F(VariableTableTest, VariableLinksOfBuiltinNamesTakeTheRegistryIndex) {
    vsl::ResolveVariableLinks();
    EXPECT_EQ(vsl::vars::image_alpha.id, FindBuiltinVariableIndex("image_alpha"));
    EXPECT_EQ(vsl::vars::variable_table_own_name.id, FindVariableId("variable_table_own_name"));
    EXPECT_GE(vsl::vars::variable_table_own_name.id, FIRST_PROGRAM_VARIABLE_ID);
}

}  // namespace

namespace {

// The clock variables read the engine clock and the present date, so timed
// actions keyed on them come round.
TEST_F(VariableTableTest, ClockVariablesReadTheClockAndThePresentDate) {
    const auto read = [](const char* name) {
        Value got;
        EXPECT_TRUE(GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, got.out()));
        return got.raw().real;
    };
    host::FakeClock fake(5'000'999);
    host::set_clock(&fake);
    EXPECT_EQ(read("current_time"), 5000.0);
    fake.advance_us(1'500'000);
    EXPECT_EQ(read("current_time"), 6500.0);
    host::set_clock(nullptr);

    FramesPerSecond = 58;
    EXPECT_EQ(read("fps"), 58.0);
    FramesPerSecond = 0;

    DateZoneIsLocal = false;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The date parts must agree unless the second turns over between the reads.
    if (utc.tm_sec < 58) {
        EXPECT_EQ(read("current_year"), utc.tm_year + 1900);
        EXPECT_EQ(read("current_month"), utc.tm_mon + 1);
        EXPECT_EQ(read("current_day"), utc.tm_mday);
        EXPECT_EQ(read("current_weekday"), utc.tm_wday);
        EXPECT_EQ(read("current_hour"), utc.tm_hour);
        EXPECT_EQ(read("current_minute"), utc.tm_min);
        EXPECT_NEAR(read("current_second"), utc.tm_sec, 1.0);
    }
    DateZoneIsLocal = true;
}

}  // namespace

namespace {

std::string read_text(const char* name) {
    Value got;
    EXPECT_TRUE(GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, got.out()));
    return std::string(got.as_string());
}

double read_number(const char* name) {
    Value got;
    EXPECT_TRUE(GetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, got.out()));
    return got.raw().real;
}

TEST_F(VariableTableTest, EventRoomAndFolderVariablesReadTheShell) {
    const CurrentEventContext saved = g_EventContext;
    g_EventContext.eventType = 7;
    g_EventContext.eventNumber = 62;
    g_EventContext.ownerIndex = 3;
    g_EventContext.actionIndex = 1;
    EXPECT_EQ(read_number("event_type"), 7);
    EXPECT_EQ(read_number("event_number"), 62);
    EXPECT_EQ(read_number("event_object"), 3);
    EXPECT_EQ(read_number("event_action"), 1);
    g_EventContext = saved;

    EXPECT_EQ(read_number("room"), CurrentRoomIndex());

    const auto folder = host::executable_dir();
    ASSERT_FALSE(folder.is_error());
    EXPECT_EQ(read_text("program_directory"), folder.value() + "/");

    const char* saved_tmp = std::getenv("TMPDIR");
    const std::string kept = saved_tmp != nullptr ? saved_tmp : "";
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(read_text("temp_directory"), "/var/tmp/");
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(read_text("temp_directory"), "/var/tmp/");
    if (saved_tmp != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");

    const std::string working = read_text("working_directory");
    ASSERT_FALSE(working.empty());
    EXPECT_EQ(working.back(), '/');

    struct Dir {
        const char* path;
        const char* want;
    };
    for (const Dir& d : {Dir{"", "./"}, Dir{"/a/b", "/a/b/"}, Dir{"/a/b/", "/a/b/"}, Dir{"c:\\x\\", "c:\\x\\"}}) {
        SCOPED_TRACE(d.path);
        Value v;
        SetDirectoryStringValue(v.out(), d.path);
        EXPECT_EQ(v.as_string(), d.want);
    }
}

}  // namespace

namespace {

TEST_F(VariableTableTest, MotionDepthAndRecordSettersKeepTheirFieldsInStep) {
    auto* inst = new CInstance(0, 0, 100001, 0, false);
    const auto set = [&](const char* name, double v, int32_t index = ARRAY_NO_INDEX) {
        RValue value = MakeReal(v);
        EXPECT_TRUE(SetInstanceMember(inst, index_of(name), index, &value)) << name;
    };
    set("hspeed", 3);
    set("vspeed", 4);
    EXPECT_EQ(inst->speed, 5.0f);
    EXPECT_NEAR(inst->direction, 306.8699, 0.0001);
    set("speed", 2);
    set("direction", 90);
    EXPECT_EQ(inst->hspeed, 0.0f);  // snapped, not a tiny cosine
    EXPECT_EQ(inst->vspeed, -2.0f);
    set("direction", -90);
    EXPECT_EQ(inst->direction, 270.0f);
    EXPECT_EQ(inst->vspeed, 2.0f);
    set("vspeed", -1);
    EXPECT_EQ(inst->direction, 90.0f);

    set("depth", -5);
    set("depth", -5);  // no change, not listed twice
    EXPECT_EQ(inst->depth, -5.0f);
    EXPECT_EQ(std::count(GetInstanceWorld().depthChangeList.begin(), GetInstanceWorld().depthChangeList.end(), inst),
              1);

    set("mask_index", 2.5);  // halves round to even
    EXPECT_EQ(inst->maskIndex, 2);
    set("path_position", 1.5);
    EXPECT_EQ(inst->pathRecord->pathPosition, 1.0f);
    EXPECT_EQ(inst->pathRecord->pathIndex, -1);
    EXPECT_EQ(inst->pathRecord->timelineSpeed, 1.0f);
    set("timeline_index", 3.5);
    EXPECT_EQ(inst->pathRecord->timelineIndex, 4);
    set("timeline_running", 0.6);
    EXPECT_NE(inst->flags & (1u << 11), 0u);
    set("timeline_running", 0.4);
    EXPECT_EQ(inst->flags & (1u << 11), 0u);

    set("image_single", 3);
    Value got;
    ASSERT_TRUE(GetMemberById(inst, index_of("image_single"), ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(got.raw().real, 3);
    EXPECT_EQ(inst->imageSpeed, 0.0f);
    set("image_single", -1);
    ASSERT_TRUE(GetMemberById(inst, index_of("image_single"), ARRAY_NO_INDEX, got.out(), false, false));
    EXPECT_EQ(got.raw().real, -1);
}

}  // namespace

namespace {

TEST_F(VariableTableTest, GameStateRoomAndErrorVariables) {
    ResetGameStateVariables();
    const auto set = [](const char* name, const RValue& v) {
        RValue value = v;
        return SetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, &value);
    };
    EXPECT_EQ(read_number("lives"), -1);
    EXPECT_EQ(read_number("health"), 100);
    EXPECT_EQ(read_number("show_score"), 1);
    EXPECT_EQ(read_text("caption_health"), "Health: ");
    EXPECT_EQ(read_text("caption_score"), "");

    EXPECT_TRUE(set("score", MakeReal(2.5)));  // halves round to even
    EXPECT_EQ(read_number("score"), 2);
    EXPECT_TRUE(set("show_lives", MakeReal(0.6)));
    EXPECT_EQ(read_number("show_lives"), 1);
    const Value caption = Value::string("Points: ");
    EXPECT_TRUE(set("caption_score", caption.raw()));
    EXPECT_EQ(read_text("caption_score"), "Points: ");
    EXPECT_EQ(caption.raw().str->count, 2);  // the variable shares the text
    EXPECT_TRUE(set("caption_score", MakeReal(3)));  // not a text: kept
    EXPECT_EQ(read_text("caption_score"), "Points: ");

    // Without a room the room variables read -1 and writes change nothing.
    EXPECT_EQ(read_number("room_width"), -1);
    EXPECT_TRUE(set("room_width", MakeReal(800)));
    EXPECT_EQ(read_text("room_caption"), "");
    SetErrorReportsSuppressed(true);
    SetErrorHappenedFlag(false);
    EXPECT_FALSE(set("room_speed", MakeReal(0.4)));
    EXPECT_TRUE(ErrorHappenedFlag());
    SetErrorReportsSuppressed(false);
    EXPECT_EQ(value_test::raised_message([&] { set("room_speed", MakeReal(-3)); }),
              "Trying to set the room speed to a value <= 0.");

    EXPECT_TRUE(set("transition_kind", MakeReal(5)));
    EXPECT_EQ(read_number("transition_kind"), 0);

    EXPECT_TRUE(set("error_occurred", MakeReal(0.5)));
    EXPECT_EQ(read_number("error_occurred"), 1);
    EXPECT_TRUE(set("error_occurred", MakeReal(0.4)));
    EXPECT_EQ(read_number("error_occurred"), 0);
    EXPECT_EQ(read_text("game_display_name"), "Made with Vantorel");
    ResetGameStateVariables();
}

}  // namespace

namespace {

// The game's identity comes from the data header and the save folder; the
// last error text and the font page size can be written as well as read.
TEST_F(VariableTableTest, GameInformationAndWritableErrorAndFontVariables) {
    const auto set = [](const char* name, const RValue& v) {
        RValue value = v;
        return SetBuiltinVariable(nullptr, FindBuiltinVariableIndex(name), ARRAY_NO_INDEX, &value);
    };
    ResetGameDataHeader();
    EXPECT_EQ(read_number("debug_mode"), 1);
    EXPECT_EQ(read_number("game_id"), 0);
    EXPECT_EQ(read_text("game_project_name"), "");
    EXPECT_EQ(read_number("view_current"), -1);  // no room
    GetGameDataHeader().debugMode = false;
    GetGameDataHeader().gameId = 7340;
    GetGameDataHeader().projectName = "KOVLA Core";
    EXPECT_EQ(read_number("debug_mode"), 0);
    EXPECT_EQ(read_number("game_id"), 7340);
    EXPECT_EQ(read_text("game_project_name"), "KOVLA Core");
    ResetGameDataHeader();

    const SandboxPlaces saved = CurrentSandboxPlaces();
    const struct {
        const char* area;
        const char* expected;
    } saves[] = {{"/home/u/.config/KOVLA Core", "/home/u/.config/KOVLA Core/"},
                 {"/home/u/saves/", "/home/u/saves/"},
                 {"", "./"}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.area);
        SandboxPlaces places = saved;
        places.saveArea = c.area;
        SetSandboxPlaces(places);
        EXPECT_EQ(read_text("game_save_id"), c.expected);
    }
    SetSandboxPlaces(saved);

    ResetErrorDisplayState();
    EXPECT_TRUE(settable("error_last"));
    const Value text = Value::string("custom failure");
    EXPECT_TRUE(set("error_last", text.raw()));
    EXPECT_EQ(read_text("error_last"), "custom failure");
    EXPECT_EQ(text.raw().str->count, 2);  // the variable shares the text
    EXPECT_TRUE(set("error_last", MakeReal(4)));  // not a text: kept
    EXPECT_EQ(read_text("error_last"), "custom failure");
    EXPECT_TRUE(set("error_last", Value::string("").raw()));
    EXPECT_EQ(read_text("error_last"), "");
    EXPECT_EQ(text.raw().str->count, 1);  // the replaced text was let go
    ResetErrorDisplayState();

    const int32_t pageSize = GetFontTexturePageSize();
    const struct {
        RValue value;
        double expected;
    } sizes[] = {{MakeReal(512), 512}, {MakeReal(2048.9), 2048}, {MakeInt64(256), 256}, {MakeReal(4294967296.0 + 1024), 1024}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.expected);
        EXPECT_TRUE(set("font_texture_page_size", c.value));
        EXPECT_EQ(read_number("font_texture_page_size"), c.expected);
    }
    SetFontTexturePageSize(pageSize);
}

}  // namespace

namespace {

// visible, persistent and solid take the nonzero test: -1 sets them, 0.4
// (rounding to 0) clears them; only a moved x or y marks the box dirty.
TEST_F(VariableTableTest, FlagsTakeTheNonzeroTestAndOnlyMovesDirtyTheBox) {
    auto* inst = new CInstance(0, 0, 100001, 0, false);
    const auto set = [&](const char* name, double v) {
        RValue value = MakeReal(v);
        EXPECT_TRUE(SetInstanceMember(inst, index_of(name), ARRAY_NO_INDEX, &value)) << name;
    };
    const struct {
        const char* name;
        uint32_t bit;
    } flags[] = {{"visible", INSTANCE_FLAG_VISIBLE}, {"persistent", INSTANCE_FLAG_PERSISTENT}, {"solid", INSTANCE_FLAG_SOLID}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        set(f.name, -1);
        EXPECT_NE(inst->flags & f.bit, 0u);
        set(f.name, 0.4);
        EXPECT_EQ(inst->flags & f.bit, 0u);
        set(f.name, 0.6);
        EXPECT_NE(inst->flags & f.bit, 0u);
    }
    inst->flags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    set("x", 0);  // no move
    EXPECT_EQ(inst->flags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
    set("x", 3);
    EXPECT_NE(inst->flags & INSTANCE_FLAG_BBOX_DIRTY, 0u);

    set("image_blend", 4294967295.0);
    EXPECT_EQ(inst->imageBlend, 0xFFFFFFFFu);
    set("image_blend", -1);
    EXPECT_EQ(inst->imageBlend, 0xFFFFFFFFu);
}

}  // namespace

namespace {

// What a compiled script sees of its arguments through the variables.
struct ArgumentsSeen {
    double count = -1;
    std::string second;
    bool thirdUndefined = false;
    std::string wholeThirdError;
    double elementOfFirst = -1;
};
ArgumentsSeen g_arguments;

Value read_global(CInstance* self, const char* name, int32_t index = ARRAY_NO_INDEX) {
    Value v;
    GetBuiltinVariable(self, FindBuiltinVariableIndex(name), index, v.out());
    return v;
}

RValue& reads_its_arguments(CInstance* self, CInstance*, RValue& result, int, RValue**) {
    g_arguments.count = read_global(self, "argument_count").raw().real;
    g_arguments.second = ValueToStdString(read_global(self, "argument1").raw());
    g_arguments.thirdUndefined = read_global(self, "argument2").is_undefined();
    g_arguments.wholeThirdError = value_test::raised_message([&] { read_global(self, "argument", 2); });
    g_arguments.elementOfFirst = read_global(self, "argument0", 1).raw().real;
    RValue nine = MakeReal(9);
    SetBuiltinVariable(self, FindBuiltinVariableIndex("argument"), 1, &nine);
    return result;
}

TEST_F(VariableTableTest, ArgumentVariablesReadTheRunningScriptsArguments) {
    EXPECT_EQ(read_global(nullptr, "argument_count").raw().real, 0);
    EXPECT_TRUE(read_global(nullptr, "argument0").is_undefined());

    Value method;
    MakeMethodValue(method.out(), reads_its_arguments, nullptr);
    Value first = value_test::array_of({Value::real(4), Value::real(5)});
    Value second = Value::string("b");
    RValue* args[2] = {first.in_out(), second.in_out()};
    Value result;
    CallMethodValue(nullptr, nullptr, result.out(), 2, method.raw(), args);
    EXPECT_EQ(g_arguments.count, 2);
    EXPECT_EQ(g_arguments.second, "b");
    EXPECT_TRUE(g_arguments.thirdUndefined);
    EXPECT_EQ(g_arguments.wholeThirdError, "illegal access of argument, argument is not provided to script");
    EXPECT_EQ(g_arguments.elementOfFirst, 5);
    EXPECT_EQ(second.raw().real, 9);  // the whole slot was replaced
    EXPECT_EQ(read_global(nullptr, "argument_count").raw().real, 0);  // back outside the script
}

TEST_F(VariableTableTest, CursorSpriteIsRounded) {
    EXPECT_EQ(read_global(nullptr, "cursor_sprite").raw().real, -1);
    RValue value = MakeReal(2.6);
    EXPECT_TRUE(SetBuiltinVariable(nullptr, index_of("cursor_sprite"), ARRAY_NO_INDEX, &value));
    EXPECT_EQ(read_global(nullptr, "cursor_sprite").raw().real, 3);
    ResetGameStateVariables();
    EXPECT_EQ(read_global(nullptr, "cursor_sprite").raw().real, -1);
}

}  // namespace

namespace {

TEST_F(VariableTableTest, RoomOrderEndsAndRoomRequests) {
    SetRoomOrder({3, 1, 2});
    EXPECT_EQ(read_global(nullptr, "room_first").raw().real, 3);
    EXPECT_EQ(read_global(nullptr, "room_last").raw().real, 2);
    SetRoomOrder({});
    EXPECT_EQ(read_global(nullptr, "room_first").raw().real, -1);

    RValue missing = MakeReal(40.4);
    EXPECT_EQ(value_test::raised_message([&] { SetBuiltinVariable(nullptr, index_of("room"), ARRAY_NO_INDEX, &missing); }),
              "Unexisting room number: 40");
}

}  // namespace
