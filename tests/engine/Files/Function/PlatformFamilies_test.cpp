// The platform group's small families: virtual keys, the services this
// platform lacks, other platforms' names, the machine queries and the pause
// event of a deactivated window.
#include "engine/Files/Function/Function_PlatformFamilies.h"
#include "engine/Files/Function/Function_PlatformQueries.h"
#include "engine/Files/Variable/Variable_Accessors.h"
#include "engine/Platform/Platform_Window.h"
#include "host/system_info.h"

#include "engine/Files/Support/SandboxTestSupport.h"

#include <map>
#include <string>

using namespace sandbox_test;
using ds_test::call;
using ds_test::raised;
using ds_test::real;
using ds_test::str;
using ds_test::text;

namespace {

class PlatformFamilies : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ClearVirtualKeys();
    }
    void TearDown() override {
        ClearVirtualKeys();
        SandboxTest::TearDown();
    }
};


std::map<std::string, TRoutine>* g_given = nullptr;

// The first handler the area gives for each name.
std::map<std::string, TRoutine> family_handlers() {
    std::map<std::string, TRoutine> given;
    g_given = &given;
    RegisterPlatformFamilyBuiltins([](const char* name, TRoutine fn, int, bool) { g_given->emplace(name, fn); });
    g_given = nullptr;
    return given;
}

struct OtherRow {
    const char* name;
    int argc;
    double want;
    const char* line;
};

}  // namespace

TEST_F(PlatformFamilies, VirtualKeysTakeTheFirstFreeSlotAndCheckHandles) {
    for (int i = 1; i <= VIRTUAL_KEY_SLOTS; ++i)
        ASSERT_EQ(call(F_virtual_key_add, {real(i), real(2), real(30), real(40), real(65)}).as_real(), i);
    EXPECT_EQ(call(F_virtual_key_add, {real(0), real(0), real(1), real(1), real(65)}).as_real(), -1);
    const VirtualKey& fifth = VirtualKeyTable()[4];
    EXPECT_EQ(fifth.right, 35);
    EXPECT_EQ(fifth.bottom, 42);
    EXPECT_EQ(fifth.flags, VIRTUAL_KEY_IN_USE);
    call(F_virtual_key_show, {real(5)});
    EXPECT_EQ(fifth.flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_VISIBLE);
    call(F_virtual_key_hide, {real(5)});
    EXPECT_EQ(fifth.flags, VIRTUAL_KEY_IN_USE);
    EXPECT_EQ(raised(F_virtual_key_delete, {real(5)}), "");
    EXPECT_EQ(raised(F_virtual_key_delete, {real(5)}), "");
    EXPECT_EQ(call(F_virtual_key_add, {real(0), real(0), real(1), real(1), real(65)}).as_real(), 5);
    for (double bad : {0.0, 129.0, -3.0}) {
        SCOPED_TRACE(bad);
        for (TRoutine fn : {F_virtual_key_delete, F_virtual_key_show, F_virtual_key_hide})
            EXPECT_NE(raised(fn, {real(bad)}).find("Illegal virtual key handle"), std::string::npos);
    }
}

TEST_F(PlatformFamilies, ServicesThisPlatformLacksAnswerAsDocumented) {
    // Pairs after the name: a string key and a real value each.
    EXPECT_EQ(raised(F_analytics_event_ext, {str("ev"), str("k"), real(1), str("odd")}), "");
    EXPECT_NE(raised(F_analytics_event_ext, {str("ev"), real(1), str("k")}).find("malformed analytics parameter"),
              std::string::npos);
    const double first = call(F_cloud_string_save, {real(1), str("name")}).as_real();
    EXPECT_EQ(call(F_cloud_string_save, {str("data"), str("name")}).as_real(), first);
    EXPECT_EQ(call(F_cloud_synchronise, {}).as_real(), first);
    EXPECT_NE(raised(F_cloud_string_save, {real(1), real(2)}).find("Illegal argument type"), std::string::npos);
    EXPECT_NE(raised(F_cloud_string_save, {str("a")}).find("Illegal argument count"), std::string::npos);
    EXPECT_EQ(call(F_cloud_file_save, {str("missing.txt"), str("n")}).as_real(), 0);
    EXPECT_NE(debug.text.find("ERROR!!! :: Failed to open file: missing.txt\n"), std::string::npos);
    write_bytes(save("kept.txt"), "x");
    EXPECT_EQ(call(F_cloud_file_save, {str("kept.txt"), str("n")}).as_real(), first);
    EXPECT_TRUE(call(F_extension_stubfunc_string, {}).is_string());
    call(F_iap_activate, {real(1)});
    EXPECT_NE(debug.text.find("IAP routine has been deprecated."), std::string::npos);
}

// Any arguments, one fixed answer.
TEST_F(PlatformFamilies, OtherPlatformsNamesAnswerTheirFixedValue) {
    const std::map<std::string, TRoutine> handlers = family_handlers();
    const OtherRow rows[] = {
        {"achievement_post", 2, 0, nullptr},
        {"clickable_add", 6, 0, nullptr},
        {"winphone_tile_cycle_images", 5, 0, nullptr},
        {"extension_stubfunc_real", 3, 0, nullptr},
        {"xboxone_get_user_count", 0, -1, nullptr},
        {"psn_account_id_for_pad", 1, -1, nullptr},
        {"service_movie_record_begin", 4, -1, nullptr},
        {"switch_controller_get_default joycon_assignment", 0, -1, nullptr},
        {"switch_mask_profanity", 1, -1, nullptr},
        {"win8_share_url", 3, 0, "Windows8 functionality not supported\n"},
        {"uwp_appbar_add_element", 7, 0, "Windows UWP functionality not supported\n"},
    };
    for (const OtherRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(handlers.count(row.name), 1u);
        debug.text.clear();
        const Value v = call(handlers.at(row.name), {str("x"), real(1), str("y"), real(2), real(3)});
        EXPECT_EQ(v.as_real(), row.want);
        EXPECT_EQ(debug.text, row.line == nullptr ? "" : row.line);
    }
    EXPECT_EQ(handlers.count("switch_controller_get_default_joycon_assignment"), 0u);
}

TEST_F(PlatformFamilies, OsGetInfoHoldsTheMachineIdentityAndAdapter) {
    const double a = call(F_os_get_info, {}).as_real();
    const double b = call(F_os_get_info, {}).as_real();
    EXPECT_NE(a, b);
    auto find = [&](const char* key) { return call(F_ds_map_find_value, {real(a), str(key)}); };
    EXPECT_EQ(text(find("udid")), host::machine_identity());
    EXPECT_NE(text(find("udid")), "");
    EXPECT_EQ(find("is64bit").as_real(), 1);
    EXPECT_EQ(text(find("video_adapter_description")), "KOVLA software rasteriser");
    EXPECT_GT(find("video_adapter_sharedsystemmemory").as_real(), 0);
    EXPECT_EQ(call(F_ds_map_size, {real(a)}).as_real(), 13);
}

TEST_F(PlatformFamilies, DeactivationPausesExactlyOneFrame) {
    struct Step {
        int deactivations;
        bool paused;
        const char* line;
    };
    const Step steps[] = {
        {0, false, ""},
        {2, true, "Pause event has been registered for this frame\n"},
        {0, false, "Pause event has been unregistered\n"},
        {0, false, ""},
        {1, true, "Pause event has been registered for this frame\n"},
        {1, true, "Pause event has been registered for this frame\n"},
        {0, false, "Pause event has been unregistered\n"},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(frame++);
        for (int i = 0; i < s.deactivations; ++i) RegisterPauseEvent();
        debug.text.clear();
        UpdatePauseEvent();
        EXPECT_EQ(debug.text, s.line);
        EXPECT_EQ(call(F_os_is_paused, {}).as_real(), s.paused ? 1 : 0);
    }
}

TEST_F(PlatformFamilies, PlatformVariablesReadTheSystemAndTheWindow) {
    MainWindowState& window = GetMainWindowState();
    const MainWindowState saved = window;
    window.clientWidth = 800;
    window.clientHeight = 450;
    struct Case {
        const char* name;
        bool (*get)(CInstance*, int32_t, RValue*);
        double want;
    };
    const Case cases[] = {
        {"os_version", get_os_version, host::os_version_number()},
        {"os_type", get_os_type, 6},
        {"os_device", get_minus_one, -1},
        {"browser_width", get_browser_width, 800},
        {"browser_height", get_browser_height, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue v = MakeReal(0);
        ASSERT_TRUE(c.get(nullptr, 0, &v));
        EXPECT_EQ(v.real, c.want);
    }
    EXPECT_GT(GetOsVersionNumber(), 65536);
    EXPECT_EQ(call(F_display_get_dpi_x, {}).as_real(), 96);
    EXPECT_EQ(call(F_os_get_config, {}).as_string(), "Default");
    window = saved;
}
