// Extension packages and external calls: the chunk round trip, the call
// tables, every call shape of a real library, the callback hand-overs, and
// libraries that are missing, foreign or not libraries at all.
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Extension/Extension_Builtins.h"
#include "engine/Files/Extension/ExtensionTestSupport.h"
#include "support/temp_dir.h"

#include <fstream>

namespace {

using extension_test::ExtensionTest;
using mkdatawin::ExtensionFileDesc;
using mkdatawin::ExtensionFunctionDesc;
using mkdatawin::ExtensionPackageDesc;

constexpr int32_t T = 1;
constexpr int32_t R = 2;

ExtensionPackageDesc probe_package(const char* fileName = "libprobe.so") {
    ExtensionFileDesc file;
    file.fileName = fileName;
    file.functions = {
        {"add3", "probe_add3", 0, R, {R, R, R}},
        {"join", "probe_join", 1, T, {T, R}},
        {"text_length", "probe_length", 2, R, {T}},
        {"null_text", "probe_null", 3, T, {}},
        {"mixed4", "probe_mixed4", 4, R, {T, R, T, R}},
        {"sum16", "probe_sum16", 5, R, std::vector<int32_t>(16, R)},
        {"calls", "probe_calls", 6, R, {}},
        {"RegisterCallbacks", "probe_RegisterCallbacks", 7, R, {}},
        {"hand_overs", "probe_hand_overs", 8, R, {}},
        {"post", "probe_post", 9, R, {R}},
        {"interface_size", "probe_interface_size", 10, R, {}},
        {"frames", "probe_frames", 11, R, {}},
        {"not_exported", "probe_missing", 12, R, {}},
        {"runner_check", "probe_runner_check", 13, R, {}},
    };
    ExtensionPackageDesc package;
    package.folder = "probe";
    package.name = "probe";
    package.files.push_back(file);
    return package;
}

class ExtensionCallTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        LoadExtensionPackages({probe_package()}, extension_test::probe_folder());
    }
};

TEST_F(ExtensionCallTest, ArgumentKindsAndResultsPassEveryShape) {
    struct Case {
        const char* name;
        const char* function;
        std::vector<Value> arguments;
        double real;
        const char* text;  // null: a real result
    };
    std::vector<double> sixteen;
    const Case cases[] = {
        {"three reals", "add3", {Value::real(1), Value::real(2), Value::real(3)}, 321, nullptr},
        {"int32, int64 and bool as reals", "add3", {Value::int32(4), Value::int64(5), Value::boolean(true)}, 154, nullptr},
        {"a text the other kinds give as 0", "add3", {Value::string("7"), Value::real(1), Value::real(1)}, 110, nullptr},
        {"text and real to a text", "join", {Value::string("abc"), Value::real(42)}, 0, "abc:42"},
        {"a real declared text arrives as null", "join", {Value::real(5), Value::real(1)}, 0, "(null):1"},
        {"text length", "text_length", {Value::string("hello")}, 5, nullptr},
        {"a null text result reads as empty", "null_text", {}, 0, ""},
        {"four mixed", "mixed4", {Value::string("ab"), Value::real(3), Value::string("xyz"), Value::real(2)}, 2305, nullptr},
        {"sixteen reals", "sum16", {Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(1), Value::real(2)}, 136 + 16, nullptr},
        {"one argument too many gives real 0", "add3", {Value::real(1), Value::real(2), Value::real(3), Value::real(4)}, 0, nullptr},
        {"a function the library lacks gives real 0", "not_exported", {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = FUNCTION_ID_NONE;
        ASSERT_TRUE(FindFunctionIdByName(c.function, &id));
        std::vector<RValue*> pointers;
        for (const Value& a : c.arguments) pointers.push_back(const_cast<RValue*>(&a.raw()));
        Value answer;
        CallExtensionByIndex(nullptr, nullptr, answer.out(), static_cast<int32_t>(pointers.size()), id, pointers.data());
        if (c.text != nullptr) {
            ASSERT_TRUE(answer.is_string());
            EXPECT_EQ(answer.as_string(), c.text);
        } else {
            ASSERT_EQ(answer.kind(), VALUE_REAL);
            EXPECT_EQ(answer.to_real(), c.real);
        }
    }
}

TEST_F(ExtensionCallTest, IdentifiersOutsideTheTablesCallNothing) {
    EXPECT_EQ(ExtensionMaxId(), 13);
    const double before = call("calls", {}).to_real();
    for (const int32_t id : {FIRST_EXTENSION_FUNCTION_ID - 1, FIRST_EXTENSION_FUNCTION_ID + 14, FIRST_EXTENSION_FUNCTION_ID + 1000}) {
        SCOPED_TRACE(id);
        RValue args[3] = {MakeReal(1), MakeReal(1), MakeReal(1)};
        RValue result = MakeReal(99);
        EXPECT_FALSE(CallExtensionFunctionById(nullptr, nullptr, id, 3, args, &result));
        EXPECT_EQ(result.real, 99);  // untouched
    }
    RValue args[3] = {MakeReal(1), MakeReal(0), MakeReal(0)};
    RValue result = MakeUndefined();
    EXPECT_TRUE(CallExtensionFunctionById(nullptr, nullptr, FIRST_EXTENSION_FUNCTION_ID, 3, args, &result));
    EXPECT_EQ(result.real, 1);
    EXPECT_EQ(call("calls", {}).to_real(), before + 1);
}

TEST_F(ExtensionCallTest, ExtSwitchKeepsCallsFromTheLibrary) {
    const double before = call("calls", {}).to_real();
    GetCommandLineSettings().extensionCallsDisabled = true;
    const Value answer = call("add3", {Value::real(1), Value::real(1), Value::real(1)});
    GetCommandLineSettings().extensionCallsDisabled = false;
    EXPECT_EQ(answer.to_real(), 0);
    EXPECT_EQ(call("calls", {}).to_real(), before);
}

TEST_F(ExtensionCallTest, LibraryGetsBothHandOversAndPostsEvents) {
    EXPECT_GE(call("hand_overs", {}).to_real(), 1);
    EXPECT_EQ(call("interface_size", {}).to_real(), 752);
    EXPECT_NE(output.text.find("probe received 94 slots"), std::string::npos);

    EXPECT_EQ(call("post", {Value::real(7.5)}).to_real(), 1);
    Event event;
    ASSERT_TRUE(take_event(event));
    EXPECT_EQ(event.subtype, 70);
    EXPECT_EQ(event.numbers["value"], 7.5);
    EXPECT_EQ(event.texts["name"], "probe");

    EXPECT_EQ(call("runner_check", {}).to_real(), 511);
    ASSERT_TRUE(take_event(event));
    EXPECT_EQ(event.texts["name"], "runner");

    const double frames = call("frames", {}).to_real();
    RunExtensionFrameHooks();
    RunExtensionFrameHooks();
    EXPECT_EQ(call("frames", {}).to_real(), frames + 2);
}

TEST_F(ExtensionTest, DefiningFollowsTheDeclarationRules) {
    const std::string folder = extension_test::probe_folder();
    SandboxPlaces places = CurrentSandboxPlaces();
    places.programFolder = folder;
    SetSandboxPlaces(places);
    const int32_t reals[17] = {};
    const int32_t oneText[5] = {0, 0, 1, 0, 0};
    EXPECT_EQ(DLL_Define("libprobe.so", "probe_sum16", 1, 17, reals, 0), -1);
    EXPECT_NE(output.text.find("function probe_sum16 has too many parameters (limit 16) - has 17"), std::string::npos);
    EXPECT_EQ(DLL_Define("libprobe.so", "probe_sum16", 1, 5, oneText, 0), -1);
    EXPECT_NE(output.text.find("has more than 4 parameters and they are not all numbers"), std::string::npos);

    const int32_t first = DLL_Define("libprobe.so", "probe_add3", 1, 3, reals, 0);
    ASSERT_GE(first, 0);
    const int32_t mixed[2] = {1, 0};
    EXPECT_EQ(DLL_Define("libprobe.so", "probe_add3", 1, 2, mixed, 1), first);  // the same record, new kinds
    EXPECT_EQ(GetExternalFunctionRecord(first)->argumentCount, 2);
    EXPECT_EQ(GetExternalFunctionRecord(first)->resultType, 1);
    const int32_t second = DLL_Define("probe.anything", "probe_calls", 1, 0, reals, 0);  // "libprobe.so" by variant
    ASSERT_GE(second, 0);
    const int32_t third = DLL_Define("libprobe.so", "probe_calls", 1, 0, reals, 0);
    EXPECT_EQ(GetExternalFunctionRecord(third)->libraryHandle, GetExternalFunctionRecord(first)->libraryHandle);

    FreeExternalLibrary(GetExternalFunctionRecord(first)->libraryName.c_str());
    RValue result = MakeReal(5);
    CallDllFunction(nullptr, nullptr, third, 0, nullptr, &result);
    EXPECT_EQ(result.real, 0);
    EXPECT_EQ(GetExternalFunctionRecord(first)->libraryHandle, nullptr);
    ResetSandboxPlaces();
}

// What a game whose library is missing, foreign, not a library, or named
// outside the program folder gets: the specified failures, never a crash.
TEST_F(ExtensionTest, BadLibrariesFailAsSpecified) {
    TempDir programFolder;
    std::filesystem::copy_file(extension_test::probe_folder() + "/libforeign.so", programFolder / "libforeign.so");
    std::ofstream(programFolder / "libtext.so") << "this is not a shared object\n";
    struct Case {
        const char* name;
        const char* fileName;
        const char* line;  // null: nothing is said
    };
    const Case cases[] = {
        {"missing", "libmissing.so", "libmissing.so failed with error code 126"},
        {"not a library", "libtext.so", "libtext.so failed with error code 193"},
        {"outside the program folder", "../extension_probe/libprobe.so", "failed with error code 126"},
        {"absolute", "/usr/lib/libprobe.so", "failed with error code 126"},
        {"foreign: exports none of the names", "libforeign.so", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        output.text.clear();
        LoadExtensionPackages({probe_package(c.fileName)}, programFolder.path());
        if (c.line != nullptr) EXPECT_NE(output.text.find(c.line), std::string::npos) << output.text;
        else EXPECT_EQ(output.text, "");
        EXPECT_EQ(ExtensionExternalIndex(0), -1);
        EXPECT_EQ(call("add3", {Value::real(1), Value::real(2), Value::real(3)}).to_real(), 0);
        const Value text = call("join", {Value::string("a"), Value::real(1)});
        EXPECT_EQ(text.kind(), VALUE_REAL);
        EXPECT_TRUE(RunExtensionInitFunctions());
        RunExtensionFrameHooks();
        FreeExtensions();
    }
}

TEST_F(ExtensionTest, ReservedPackagesAndScriptFilesDefineNothing) {
    ExtensionPackageDesc reserved = probe_package();
    reserved.folder = "ZuboGames";
    reserved.files[0].functions[0].id = 40;
    ExtensionPackageDesc scripts = probe_package("helpers.vsl");
    for (ExtensionFunctionDesc& f : scripts.files[0].functions) f.id += 20;
    LoadExtensionPackages({reserved, scripts}, extension_test::probe_folder());
    EXPECT_EQ(ExtensionMaxId(), 33);  // the reserved package's 40 does not count
    EXPECT_EQ(ExternalFunctionCount(), 0);
    for (int32_t id = 0; id <= ExtensionMaxId(); ++id) EXPECT_EQ(ExtensionCallKind(id), -1) << id;
    RValue result = MakeReal(3);
    EXPECT_FALSE(CallExtensionFunctionById(nullptr, nullptr, FIRST_EXTENSION_FUNCTION_ID + 20, 0, nullptr, &result));
    EXPECT_EQ(result.real, 3);
}

TEST_F(ExtensionTest, ADamagedChunkLeavesNoPackages) {
    std::string image = mkdatawin::write_data_win([] {
        mkdatawin::GameDescription game;
        game.extensions = {probe_package()};
        return game;
    }());
    const GameDataReader reader(image);
    ChunkSpan extn{};
    const auto chunks = ReadChunkList(reader);
    ASSERT_FALSE(chunks.is_error());
    for (const ChunkSpan& chunk : chunks.value())
        if (chunk.tag == ChunkTag("EXTN")) extn = chunk;
    ASSERT_NE(extn.size, 0u);
    // Every cut of the chunk is refused or read whole, never read past.
    for (uint32_t size = 0; size < extn.size; size += 4) {
        ChunkSpan cut = extn;
        cut.size = size;
        const std::string bytes = image.substr(0, extn.offset + size);
        const GameDataReader shorter(bytes);
        EXPECT_TRUE(LoadExtensions(shorter, cut).is_error()) << size;
        EXPECT_EQ(ExtensionPackageCount(), 0);
    }
    ASSERT_FALSE(LoadExtensions(reader, extn).is_error());
    EXPECT_EQ(ExtensionPackageCount(), 1);
}

TEST_F(ExtensionTest, ScriptsDefineCallAndFreeExternalFunctions) {
    using ds_test::raised;
    SandboxPlaces places = CurrentSandboxPlaces();
    places.programFolder = extension_test::probe_folder();
    SetSandboxPlaces(places);
    const Value id = ds_test::call(F_external_define, {Value::string("libprobe.so"), Value::string("probe_join"),
                                                       Value::real(0), Value::real(1), Value::real(2), Value::real(1),
                                                       Value::real(0)});
    ASSERT_GE(id.to_real(), 0);
    const Value joined = ds_test::call(F_external_call, {id, Value::string("kovla"), Value::real(3)});
    EXPECT_EQ(joined.as_string(), "kovla:3");
    EXPECT_EQ(ds_test::call(F_external_call, {Value::real(-1), Value::real(3)}).to_real(), -1);

    struct Case {
        const char* name;
        std::initializer_list<Value> args;
        const char* error;
    };
    const Case cases[] = {
        {"three arguments", {Value::string("libprobe.so"), Value::string("probe_add3"), Value::real(0)}, "Wrong number of arguments to external_define()"},
        {"count and types disagree",
         {Value::string("libprobe.so"), Value::string("probe_add3"), Value::real(0), Value::real(0), Value::real(3),
          Value::real(0)},
         "Wrong number of arguments to external_define()"},
        {"a text among six",
         {Value::string("libprobe.so"), Value::string("probe_sum16"), Value::real(0), Value::real(0), Value::real(6),
          Value::real(0), Value::real(0), Value::real(1), Value::real(0), Value::real(0), Value::real(0)},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"no such library",
         {Value::string("libmissing.so"), Value::string("probe_calls"), Value::real(0), Value::real(0), Value::real(0)},
         "Error defining an external function."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(raised(F_external_define, c.args).find(c.error), std::string::npos);
    }

    ds_test::call(F_external_free, {Value::string("libprobe.so")});
    const Value freed = ds_test::call(F_external_call, {id, Value::string("kovla"), Value::real(3)});
    EXPECT_EQ(freed.kind(), VALUE_REAL);
    EXPECT_EQ(freed.to_real(), 0);
    ResetSandboxPlaces();
}

TEST(ExtensionClasses, ListsAndTextsFollowTheirRules) {
    CExtensionPackage package;
    EXPECT_EQ(std::string(package.GetFolder()).rfind("temp", 0), 0u);
    package.SetFileCount(2);
    package.GetFile(0)->SetFunctionCount(5);
    package.GetFile(1)->SetFunctionCount(1);
    package.GetFile(0)->GetFunction(4)->SetName("same");
    package.GetFile(1)->GetFunction(0)->SetName("same");
    EXPECT_EQ(package.FindFunction("same"), package.GetFile(0)->GetFunction(4));
    package.GetFile(0)->SetFunctionCount(3);
    EXPECT_EQ(package.FindFunction("same"), package.GetFile(1)->GetFunction(0));
    package.GetFile(0)->SetFunctionCount(-1);
    EXPECT_EQ(package.GetFile(0)->GetFunctionCount(), 0);
    EXPECT_EQ(package.GetFile(2), nullptr);

    CExtensionFunction f;
    f.SetArgumentType(16, 1);
    f.SetArgumentType(15, 1);
    EXPECT_EQ(f.GetArgumentType(16), 2);
    EXPECT_EQ(f.GetArgumentType(15), 1);
    EXPECT_EQ(f.GetArgumentType(-1), 2);
    EXPECT_EQ(f.GetArgumentCount(), -1);
}

}  // namespace
