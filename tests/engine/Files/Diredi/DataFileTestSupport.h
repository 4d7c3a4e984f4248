#pragma once
// A game data file written by the data-file tool, for the loader's tests:
// a test object with two events at index 9 and a bare object at 2, two
// scripts (one a constructor), global code, options with constants, and two
// rooms, the first with the "Alerts" layer and one placed instance. The
// code rows are the test program's own registrations (LoadGame_test.cpp).

#include "engine/Files/Code/Code_CodeEntry.h"
#include "engine/Files/Diredi/Diredi_Chunks.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_LoadGame.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"
#include "tools/mkdatawin/data_writer.h"

#include "engine/Files/Code/GateTestSupport.h"

#include <cstring>
#include <string>

inline int32_t test_row(const char* stackName) { return FindCompiledCodeRow(stackName); }

inline mkdatawin::GameDescription test_game() {
    using namespace mkdatawin;
    GameDescription g;
    g.gameName = "KOVLA Core";
    g.displayName = "KOVLA Core Test";
    g.windowWidth = 1280;
    g.windowHeight = 720;
    g.windowFlags = HEADER_SHOW_CURSOR | HEADER_RESIZABLE;
    g.gameSpeed = 60;
    g.optionFlags = uint64_t{1} << OPTION_AUDIO | uint64_t{1} << OPTION_SHOW_CURSOR |
                    uint64_t{1} << OPTION_SANDBOX_OFF | uint64_t{1} << OPTION_COPY_ON_WRITE;
    g.constants = {{"@@SleepMargin", "3"}, {"VersionMajor", "4"}};
    g.scripts = {{"vsl_Script_datafile_test_script", test_row("vsl_Script_datafile_test_script"), false},
                 {"vsl_Script_datafile_test_point", test_row("vsl_Script_datafile_test_point"), true}};
    g.globalScripts = {test_row("vsl_GlobalScript_datafile_test_globals")};
    g.objects = {
        {9, "obj_datafile_test",
         {{0, 0, test_row("vsl_Object_obj_datafile_test_Create_0")},
          {3, 1, test_row("vsl_Object_obj_datafile_test_Step_1")}}},
        {2, "obj_datafile_bare", {}},
    };
    RoomDesc first{"rm_main", 1280, 720, 60, {{10, 20, 9, 100001}}, {}};
    first.layers = {{"Alerts", 1, -100, {}}, {"Instances", 2, 0, {100001}}};
    g.rooms = {first, RoomDesc{"rm_second", 640, 480, 60, {}, {}}};
    g.lastObjectId = 100001;
    return g;
}

inline std::string test_image() { return mkdatawin::write_data_win(test_game()); }

inline ParseSettings test_parse_settings() {
    ParseSettings settings;
    settings.compiledCode = true;
    settings.compiledRowCount = CompiledCodeCount();
    return settings;
}

inline uint32_t get_u32(const std::string& image, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
}
inline void put_u32(std::string& image, uint32_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }

// Engine state the loader touches, clean before and after each test.
class LoaderTest : public BuiltinTableTest {
protected:
    void SetUp() override {
        BuiltinTableTest::SetUp();
        reset_loader();
    }
    void TearDown() override {
        reset_loader();
        BuiltinTableTest::TearDown();
    }
    static void reset_loader() {
        FreeGameData();
        ResetCommandLineSettings();
        ResetPacingSettings();
        GameDataPath().clear();
        ProcessExitCode = 0;
    }
};
