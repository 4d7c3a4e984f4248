// The built-in function table: growth and indexes, lookups over the three
// identifier spaces, handler replacement, the fixed group order, and a row for every
// handler an area provides.
#include "engine/Files/Code/Code_Function.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Gate.h"

#include "engine/Files/Code/GateTestSupport.h"
#include "engine/Files/Code/ValueTestSupport.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

void handler_a(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(1); }
void handler_b(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(2); }

int32_t fake_extension_find(const char* name) { return std::string(name) == "ext_shadow" ? 7 : -1; }
int32_t zero() { return 0; }
int32_t no_kind(int32_t) { return -1; }

constexpr ExtensionTableView EXTENSIONS{fake_extension_find, zero, no_kind, no_kind, nullptr, nullptr};

using FunctionTableTest = BuiltinTableTest;

TEST_F(FunctionTableTest, GrowsBy500RowsAndKeepsIndexes) {
    RegisterBuiltinFunction("r0", handler_a, 1, false);
    EXPECT_EQ(g_BuiltinFunctionCapacity, 500);
    for (int i = 1; i <= 500; ++i) RegisterBuiltinFunction(("r" + std::to_string(i)).c_str(), handler_a, 2, true);
    EXPECT_EQ(g_BuiltinFunctionCount, 501);
    EXPECT_EQ(g_BuiltinFunctionCapacity, 1000);
    EXPECT_STREQ(g_BuiltinFunctions[0].name, "r0");
    EXPECT_STREQ(g_BuiltinFunctions[500].name, "r500");
    EXPECT_EQ(g_BuiltinFunctions[500].argumentCount, 2);
    EXPECT_EQ(g_BuiltinFunctions[500].spare, -1);

    FreeBuiltinFunctionTable();
    EXPECT_EQ(g_BuiltinFunctionCount, 0);
    EXPECT_EQ(g_BuiltinFunctionCapacity, 0);
    EXPECT_EQ(g_BuiltinFunctions, nullptr);
}

TEST_F(FunctionTableTest, LookupOverTheThreeIdentifierSpaces) {
    FakeScriptTable scripts({{"scr_first"}, {"shadowed"}, {"scr_last"}});
    SetExtensionTableView(&EXTENSIONS);
    for (const char* name : {"abs", "shadowed", "ext_shadow", "twice", "pad", "twice"})
        RegisterBuiltinFunction(name, handler_a, 1, false);

    struct Case {
        const char* label;
        const char* name;
        bool found;
        int32_t id;
    };
    const Case cases[] = {
        {"built-in row", "abs", true, 0},
        {"script hides a built-in", "shadowed", true, 100001},
        {"extension hides a built-in", "ext_shadow", true, 500007},
        {"script only", "scr_last", true, 100002},
        {"two rows: the lower wins", "twice", true, 3},
        {"case-sensitive", "ABS", false, -1},
        {"unknown", "nothing", false, -1},
        {"empty", "", false, -1},
        {"null", nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int32_t id = 12345;
        EXPECT_EQ(FindFunctionIdByName(c.name, &id), c.found);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(FunctionTableTest, ReplacementActsOnTheLowerOfTwoRowsAndIgnoresUnknownNames) {
    add_builtin("twice", handler_a);
    add_builtin("twice", handler_a);
    ReplaceBuiltinHandler("twice", handler_b);
    ReplaceBuiltinHandler("missing", handler_b);
    EXPECT_EQ(g_BuiltinFunctions[0].handler, handler_b);
    EXPECT_EQ(g_BuiltinFunctions[1].handler, handler_a);
}

TEST_F(FunctionTableTest, InfoOutsideTheRowsLeavesTheOutputsAlone) {
    add_builtin("only", handler_a, 3);
    for (int32_t index : {-1, 1}) {
        SCOPED_TRACE(index);
        BuiltinFunctionRecord* row = nullptr;
        TRoutine handler = handler_b;
        int32_t argc = 99;
        GetBuiltinFunctionInfo(index, &row, &handler, &argc);
        EXPECT_EQ(row, nullptr);
        EXPECT_EQ(handler, handler_b);
        EXPECT_EQ(argc, 99);
    }
    BuiltinFunctionRecord* row = nullptr;
    TRoutine handler = nullptr;
    int32_t argc = 0;
    GetBuiltinFunctionInfo(0, &row, &handler, &argc);
    EXPECT_STREQ(reinterpret_cast<const char*>(row), "only");
    EXPECT_EQ(handler, handler_a);
    EXPECT_EQ(argc, 3);
}

// The registration of every group, as start-up does it.
class BuiltinGroupsTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        m_previousLoader = g_LoaderConsole;
        g_LoaderConsole = &m_loader;
    }
    void TearDown() override {
        g_LoaderConsole = m_previousLoader;
        BuiltinTableTest::TearDown();
    }
    static int32_t id_of(const char* name) {
        int32_t id = -1;
        FindFunctionIdByName(name, &id);
        return id;
    }
    TErrStreamConsole m_loader;
    tagIConsole* m_previousLoader = nullptr;
};

TEST_F(BuiltinGroupsTest, CameraRowsComeFirstThenTheGroupsInTheirOrder) {
    RegisterCameraBuiltinRows();
    EXPECT_EQ(g_BuiltinFunctionCount, 47);
    RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
    EXPECT_STREQ(m_loader.Text(),
                 "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..Time..DS.."
                 "Sound..Physics..Gamepad..Buffers..Networking..Shaders..Zubo..Multiplayer..Fini\n");

    struct Case {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"camera_create", 0},          {"view_set_surface_id", 46}, {"move_random", 47},
        {"rectangle_in_circle", 145},  {"abs", 146},                {"display_get_width", 283},
        {"debug_get_callstack", 1049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(id_of(c.name), c.index);
    }
    EXPECT_STREQ(g_BuiltinFunctions[g_BuiltinFunctionCount - 1].name, "rollback_display_events");
    // Registered twice: the second row is reachable only by its index.
    EXPECT_GE(id_of("psn_account_id_for_pad"), 0);
    // The one name longer than 63 characters is kept whole.
    EXPECT_GE(id_of("switch_irsensor_moment_config_set_preprocess_intensity_threshold"), 0);
}

TEST_F(BuiltinGroupsTest, RowsThatDependOnTheGameDataComeAndGo) {
    struct Case {
        const char* label;
        BuiltinRegistrationOptions options;
        int32_t missingRows;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {"newer data, no Steam", {true, false}, 0, "gc_collect", nullptr},
        {"older data", {false, false}, 167, "external_call", "sequence_length"},
        {"Steam", {true, true}, 3, "matrix_stack_push", "external_call"},
    };
    int32_t full = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset_tables();
        RegisterCameraBuiltinRows();
        RegisterBuiltinFunctionGroups(c.options);
        if (full == 0) full = g_BuiltinFunctionCount;
        EXPECT_EQ(full - g_BuiltinFunctionCount, c.missingRows);
        EXPECT_GE(id_of(c.present), 0);
        if (c.absent != nullptr) {
            EXPECT_EQ(id_of(c.absent), -1);
        }
    }
}

TEST_F(BuiltinGroupsTest, ExistingHandlersAreBoundAndTheRestSayTheyAreNotAvailable) {
    RegisterCameraBuiltinRows();
    RegisterBuiltinFunctionGroups(BuiltinRegistrationOptions{});
    EXPECT_EQ(g_BuiltinFunctions[id_of("debug_get_callstack")].handler, F_DebugGetCallstack);
    // The data-structure module registers its own group.
    ASSERT_GE(id_of("ds_map_find_value"), 0);
    EXPECT_NE(g_BuiltinFunctions[id_of("ds_map_find_value")].handler, F_BuiltinNotAvailable);
    EXPECT_LT(id_of("ds_map_find_value"), id_of("MCI_command"));  // "DS.." comes before "Sound.."
    for (const char* name : {"gc_collect", "gc_enable", "gc_is_enabled", "gc_get_stats", "gc_target_frame_time",
                             "gc_get_target_frame_time", "vsl_release_mode", "event_perform_async", "event_user",
                             "event_perform", "event_perform_object", "event_inherited", "alarm_get", "alarm_set",
                             "game_set_speed", "game_get_speed", "get_timer"}) {
        SCOPED_TRACE(name);
        ASSERT_GE(id_of(name), 0);
        EXPECT_NE(g_BuiltinFunctions[id_of(name)].handler, F_BuiltinNotAvailable);
    }

    RValue result = MakeUndefined();
    const std::string message = value_test::raised_message(
        [&] { CallBuiltinByIndex(nullptr, nullptr, &result, 0, id_of("physics_world_create"), nullptr); });
    EXPECT_EQ(message, "physics_world_create is not available yet");
    FreeValue(&result);
}


// A handler whose name is no row of the table would never be registered, so
// the built-in it was written for would stay "not available".
std::vector<std::string> names_without_row(const std::vector<std::string_view>& names) {
    std::vector<std::string> missing;
    for (std::string_view name : names)
        if (!IsBuiltinTableRow(name)) missing.emplace_back(name);
    return missing;
}

// Known gaps, each to be given its row and then removed from here. The array
// owner setter has a handler but no place among the fixed row indexes yet.
const std::vector<std::string> HANDLERS_WITHOUT_ROW_YET = {"@@array_set_owner@@"};

TEST(BuiltinTableRowsTest, EveryHandlerAnAreaProvidesIsARow) {
    const std::vector<std::string_view> provided = ProvidedBuiltinHandlerNames();
    EXPECT_GT(provided.size(), 100u);
    std::vector<std::string> missing = names_without_row(provided);
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, HANDLERS_WITHOUT_ROW_YET);

    // Two areas giving one name: only one of the handlers would be used.
    std::vector<std::string_view> sorted = provided;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    EXPECT_EQ(twice, sorted.end()) << "provided twice: " << *twice;
}

TEST(BuiltinTableRowsTest, NamesOutsideTheTableAreFound) {
    EXPECT_EQ(names_without_row({"buffer_create", "camera_create", "buffer_creat", "", "vsl_no_such_builtin"}),
              (std::vector<std::string>{"buffer_creat", "", "vsl_no_such_builtin"}));
}

}  // namespace
