// The loader over the data-file tool's output: what the tool writes is what
// the records hold, and the header and full passes hand it to the engine
// (header values, built-in table, options, scripts for link resolution).
#include "engine/Files/Diredi/Diredi_LoadGame.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/Files/Code/Code_Gate.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Function/Function_Misc.h"
#include "engine/vsl/vsl_register.h"
#include "host/file.h"

#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "support/builtin_call.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

VSL_OBJECT(obj_datafile_test, 9);
VSL_OBJECT_EVENT(obj_datafile_test, Create, 0) { return result; }
VSL_OBJECT_EVENT(obj_datafile_test, Step, 1) { return result; }
VSL_SCRIPT(datafile_test_script) { return result; }
VSL_CONSTRUCTOR(datafile_test_point) { return result; }
VSL_GLOBAL_SCRIPT(datafile_test_globals) { return result; }

namespace {

using RoundTripTest = LoaderTest;

TEST_F(RoundTripTest, RecordsHoldWhatTheToolWrote) {
    const std::string image = test_image();
    auto parsed = ParseGameData(image, test_parse_settings());
    ASSERT_FALSE(parsed.is_error()) << parsed.error().message();
    const GameDataRecords& r = parsed.value();

    ASSERT_TRUE(r.header);
    const GameHeaderRecord& h = *r.header;
    EXPECT_EQ(h.tag, ChunkTag("GEN8"));
    EXPECT_TRUE(h.quiet);
    EXPECT_EQ(h.bytecodeVersion, mkdatawin::BYTECODE_VERSION);
    EXPECT_STREQ(h.gameName, "KOVLA Core");
    EXPECT_STREQ(h.displayName, "KOVLA Core Test");
    EXPECT_STREQ(h.configName, "Default");
    EXPECT_EQ(h.majorVersion, 2);
    EXPECT_EQ(h.windowWidth, 1280);
    EXPECT_EQ(h.windowHeight, 720);
    EXPECT_EQ(h.flags, 0x60u);
    EXPECT_EQ(h.gameSpeed, 60u);
    EXPECT_EQ(h.lastObjectId, 100001);
    EXPECT_EQ(h.functionClassifications, ~0ull);
    EXPECT_EQ(h.roomOrder, (std::vector<int32_t>{0, 1}));

    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->newLayout);
    EXPECT_EQ(r.options->flags, OptionBit(OPTION_AUDIO) | OptionBit(OPTION_SHOW_CURSOR) |
                                    OptionBit(OPTION_SANDBOX_OFF) | OptionBit(OPTION_COPY_ON_WRITE));
    ASSERT_EQ(r.options->constants.size(), 2u);
    EXPECT_STREQ(r.options->constants[1].name, "VersionMajor");
    EXPECT_STREQ(r.options->constants[1].value, "4");

    ASSERT_EQ(r.scripts.size(), 2u);
    EXPECT_STREQ(r.scripts[0].name, "vsl_Script_datafile_test_script");
    EXPECT_EQ(r.scripts[0].codeIndex(), test_row("vsl_Script_datafile_test_script"));
    EXPECT_FALSE(r.scripts[0].isConstructor());
    EXPECT_TRUE(r.scripts[1].isConstructor());
    EXPECT_EQ(r.globalCode, (std::vector<int32_t>{test_row("vsl_GlobalScript_datafile_test_globals")}));

    ASSERT_EQ(r.objects.size(), 10u);  // indexes 0..9, most of them free
    EXPECT_FALSE(r.objects[0].exists);
    EXPECT_STREQ(r.objects[2].name, "obj_datafile_bare");
    EXPECT_TRUE(r.objects[2].events.empty());
    const ObjectEntryRecord& o = r.objects[9];
    ASSERT_TRUE(o.exists);
    EXPECT_STREQ(o.name, "obj_datafile_test");
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.parent, -1);
    EXPECT_EQ(o.sprite, -1);
    EXPECT_FLOAT_EQ(o.friction, 0.2f);
    ASSERT_EQ(o.events.size(), 2u);
    EXPECT_EQ(o.events[0].type, 0);
    EXPECT_EQ(o.events[0].codeIndex, test_row("vsl_Object_obj_datafile_test_Create_0"));
    EXPECT_EQ(o.events[1].type, 3);
    EXPECT_EQ(o.events[1].subtype, 1);
    EXPECT_EQ(o.events[1].codeIndex, test_row("vsl_Object_obj_datafile_test_Step_1"));

    ASSERT_EQ(r.rooms.size(), 2u);
    const RoomEntryRecord& room = r.rooms[0];
    EXPECT_STREQ(room.name, "rm_main");
    EXPECT_EQ(room.caption, nullptr);
    EXPECT_EQ(room.width, 1280);
    EXPECT_EQ(room.speed, 60);
    EXPECT_EQ(room.level, 2);
    EXPECT_EQ(room.creationCode, -1);
    ASSERT_EQ(room.instances.size(), 1u);
    EXPECT_EQ(room.instances[0].objectIndex, 9);
    EXPECT_EQ(room.instances[0].id, 100001);
    EXPECT_EQ(room.instances[0].x, 10);
    EXPECT_EQ(room.instances[0].colour, 0xFFFFFFFFu);
    ASSERT_EQ(room.layers.size(), 2u);
    EXPECT_STREQ(room.layers[0].name, "Alerts");
    EXPECT_EQ(room.layers[0].type, LAYER_TYPE_INSTANCES);
    EXPECT_EQ(room.layers[0].depth, -100);
    EXPECT_EQ(room.layers[1].instanceIds, (std::vector<int32_t>{100001}));
    EXPECT_STREQ(r.rooms[1].name, "rm_second");
    EXPECT_TRUE(r.rooms[1].layers.empty());

    // Only the chunks the loader knows, the strings last.
    for (const ChunkSpan& c : r.chunks) EXPECT_TRUE(IsKnownChunkTag(c.tag)) << ChunkTagText(c.tag);
    EXPECT_EQ(r.chunks.back().tag, ChunkTag("STRG"));
}

TEST_F(RoundTripTest, ARoomViewTurnsViewsOnWithItsPortAtTheTopLeft) {
    mkdatawin::GameDescription game = test_game();
    game.rooms[0].views = {{16, 8, 1280, 720}};
    auto parsed = ParseGameData(mkdatawin::write_data_win(game), test_parse_settings());
    ASSERT_FALSE(parsed.is_error()) << parsed.error().message();
    const RoomEntryRecord& room = parsed.value().rooms[0];
    EXPECT_EQ(room.flags & 1, 1);
    ASSERT_EQ(room.views.size(), 1u);
    EXPECT_EQ(room.views[0], (std::array<int32_t, 14>{1, 16, 8, 1280, 720, 0, 0, 1280, 720, 0, 0, -1, -1, -1}));
    EXPECT_EQ(parsed.value().rooms[1].flags & 1, 0) << "a room without a view keeps views off";
    EXPECT_TRUE(parsed.value().rooms[1].views.empty());
}

TEST_F(RoundTripTest, HeaderAndFullPassesHandTheFileToTheEngine) {
    const std::string image = test_image();
    GetCommandLineSettings().noErrors = true;
    GetConsoleSettings().errorBoxes = false;

    Code_Load(image.data(), image.size());
    const GameDataHeader& header = GetGameDataHeader();
    EXPECT_TRUE(header.quiet);
    EXPECT_TRUE(header.dataVersion2);
    EXPECT_TRUE(GetConsoleSettings().dataVersion2);
    EXPECT_EQ(header.windowWidth, 1280);
    EXPECT_EQ(header.windowHeight, 720);
    EXPECT_EQ(header.displayName, "KOVLA Core Test");
    EXPECT_EQ(header.gameSpeed, 60.0);
    EXPECT_FALSE(header.debugMode) << "the tool's first header byte is 1";
    EXPECT_EQ(header.projectName, "KOVLA Core");
    EXPECT_EQ(GameDataHeaderVersion(), 800);
    int32_t row = -1;
    EXPECT_TRUE(FindFunctionIdByName("instance_create_layer", &row)) << "built-ins register after the header";
    EXPECT_TRUE(header.roomOrder.empty()) << "the room order comes with the full pass";

    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(header.roomOrder, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(header.freezeWhenInactive);
    EXPECT_FALSE(GetConsoleSettings().errorBoxes) << "-noerrors holds past the option defaults";
    const GameOptions& options = GetGameOptions();
    EXPECT_TRUE(options.has(OPTION_COPY_ON_WRITE));
    EXPECT_TRUE(options.has(OPTION_SANDBOX_OFF));
    EXPECT_EQ(options.versionMajor, 4);
    EXPECT_EQ(SleepMargin, 3u);
    ASSERT_EQ(options.constants.size(), 1u) << "@@SleepMargin is applied, not stored";
    EXPECT_EQ(options.constants[0].first, "VersionMajor");
    EXPECT_EQ(ProcessExitCode, 0);

    // Scripts are found by their stack names for link resolution.
    int32_t id = -1;
    ASSERT_TRUE(FindFunctionIdByName("vsl_Script_datafile_test_point", &id));
    EXPECT_EQ(id, FIRST_SCRIPT_FUNCTION_ID + 1);
    EXPECT_EQ(GetScriptTableView()->flags(1), 0x80000000u);

    FreeGameData();
    EXPECT_TRUE(LoadedGameDataImage().empty());
    EXPECT_FALSE(GetGameDataRecords().header);
    EXPECT_EQ(GetScriptTableView(), nullptr);
    EXPECT_TRUE(GetGameDataHeader().roomOrder.empty());
}

TEST_F(RoundTripTest, OptionDefaultsTurnErrorBoxesBackOnWithoutNoErrors) {
    const std::string image = test_image();
    GetConsoleSettings().errorBoxes = false;
    Code_Load(image.data(), image.size());
    ASSERT_TRUE(LoadGameData());
    EXPECT_TRUE(GetConsoleSettings().errorBoxes);
}

TEST_F(RoundTripTest, OlderHeaderTagsRegisterAsCurrentAndReadAsOlder) {
    std::string image = test_image();
    const uint32_t gen8 = 8;
    ASSERT_EQ(image.compare(gen8, 4, "GEN8"), 0);
    image.replace(gen8, 4, "GEN7");
    Code_Load(image.data(), image.size());
    EXPECT_EQ(GameDataHeaderVersion(), 800);
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(GameDataHeaderVersion(), 700);
    EXPECT_EQ(GetGameDataHeader().windowWidth, 1280);
}

TEST_F(RoundTripTest, AnUnknownChunkFailsTheLoadAfterEveryOtherChunkWasRead) {
    std::string image = test_image();
    image += "ZZZZ";
    image += std::string("\x04\0\0\0\0\0\0\0", 8);
    put_u32(image, 4, static_cast<uint32_t>(image.size() - 8));

    Code_Load(image.data(), image.size());
    testing::internal::CaptureStdout();
    const bool loaded = LoadGameData();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    EXPECT_NE(out.find("unknown Chunk ZZZZ:1515870810\n"), std::string::npos) << out;
    EXPECT_EQ(GetGameDataHeader().roomOrder, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ProcessExitCode, 1);
}

TEST_F(RoundTripTest, AnOptionsChunkOfAnotherVersionLeavesTheDefaults) {
    std::string image = test_image();
    auto parsed = ParseGameData(image, test_parse_settings());
    ASSERT_FALSE(parsed.is_error());
    const ChunkSpan* options = parsed.value().FindChunk(ChunkTag("OPTN"));
    ASSERT_NE(options, nullptr);
    put_u32(image, options->offset + 4, 3);

    Code_Load(image.data(), image.size());
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(GetGameOptions().flags, DEFAULT_OPTION_FLAGS);
    EXPECT_EQ(SleepMargin, 10u);
}

// RunnerLoadGame reads the file named by GameDataPath, with the options
// file beside it; then link resolution refuses to start with a link that
// nothing resolves (this test program carries one on purpose).
class RunnerLoadGameTest : public LoaderTest {
protected:
    void write_game(const std::string& image) {
        ASSERT_FALSE(host::write_file_atomic(dir / "data.win", image).is_error());
    }
    TempDir dir;
};

TEST_F(RunnerLoadGameTest, ReadsTheGameAndItsOptionsFile) {
    write_game(test_image());
    ASSERT_FALSE(host::write_file_atomic(dir / "options.ini", "[Windows]\nSleepMargin = 7\n").is_error());
    GameDataPath() = dir / "data.win";
    RunnerLoadGame();
    EXPECT_EQ(LoadedGameDataImage(), test_image());
    EXPECT_TRUE(GetGameDataRecords().header);
    ASSERT_NE(GetOptionsIni(), nullptr);
    EXPECT_EQ(SleepMargin, 7u);
}

TEST_F(RunnerLoadGameTest, ExtensionStringsComeFromTheOptionsFile) {
    write_game(test_image());
    ASSERT_FALSE(host::write_file_atomic(dir / "options.ini", "[kovla_ext]\nport = \"4455\"\n").is_error());
    GameDataPath() = dir / "data.win";
    RunnerLoadGame();
    const auto get = [](const char* extension, const char* option) {
        return std::string(
            call_builtin(F_extension_get_string, std::vector<Value>{Value::string(extension), Value::string(option)})
                .as_string());
    };
    EXPECT_EQ(get("kovla_ext", "port"), "4455");
    EXPECT_EQ(get("kovla_ext", "host"), "<none>");
}

TEST_F(RunnerLoadGameTest, AnUnresolvedLinkStopsStartUpNamingIt) {
    write_game(test_image());
    GameDataPath() = dir / "data.win";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the message box of a windowless run is the main console
            RunnerLoadGame();
            Code_Load(LoadedGameDataImage().data(), LoadedGameDataImage().size());
            LoadGameData();
        },
        testing::ExitedWithCode(1), "Error on load\n.*vsl_test_absent");
}

TEST_F(RunnerLoadGameTest, ADamagedFileEndsTheProcessWithTheReason) {
    std::string image = test_image();
    put_u32(image, 4, static_cast<uint32_t>(image.size()));  // the length field is 8 too large
    write_game(image);
    GameDataPath() = dir / "data.win";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            RunnerLoadGame();
        },
        testing::ExitedWithCode(1), "is damaged: its length field says");
}

}  // namespace
