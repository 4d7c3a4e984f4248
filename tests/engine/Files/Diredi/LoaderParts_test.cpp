// The loader's smaller parts: the options file and its library hook, the
// debug side file, the older options layout, and the patching of bytecode
// references and opcodes, each on bytes built in the test.
#include "engine/Files/Diredi/Diredi_Code.h"
#include "engine/Files/Diredi/Diredi_DebugFile.h"
#include "engine/Files/Diredi/Diredi_OptionsFile.h"

#include "engine/Files/Diredi/DataFileTestSupport.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string words(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// [SECTION] options.ini

using OptionsFileTest = LoaderTest;

TEST_F(OptionsFileTest, ParsesSectionsQuotesCommentsAndLaterValuesWin) {
    const OptionsFile file = OptionsFile::Parse(
        "\xEF\xBB\xBFignored=1\r\n[Windows]\r\n; comment\r\n SleepMargin = 4 \r\nno equals\r\n"
        "[DEFAULT]\nDebug=\"1\"\n[Windows]\nSleepMargin=5\n[Broken\nTrace=1\n");
    ASSERT_NE(file.Find("Windows", "SleepMargin"), nullptr);
    EXPECT_EQ(*file.Find("Windows", "SleepMargin"), "5");
    EXPECT_EQ(*file.Find("DEFAULT", "Debug"), "1");
    EXPECT_EQ(file.Find("DEFAULT", "Trace"), nullptr) << "an unclosed section header ends the file";
    EXPECT_EQ(file.Find("windows", "SleepMargin"), nullptr) << "names are exact";
    EXPECT_EQ(file.Find("Windows", "ignored"), nullptr);
}

TEST_F(OptionsFileTest, KeysApplyUnlessTheCommandLineSetThem) {
    struct Case {
        const char* name;
        const char* text;
        bool sleepMarginGiven;
        uint32_t sleepMargin;
        int32_t vertexBufferMethod;
    };
    const Case CASES[] = {
        {"values taken", "[Windows]\nSleepMargin=2\nVertexBufferMethod=1\n", false, 2, 1},
        {"negative margin is 0", "[Windows]\nSleepMargin=-4\n", false, 0, 0},
        {"method 3 changes nothing", "[Windows]\nVertexBufferMethod=3\n", false, 10, 0},
        {"-sleepmargin wins", "[Windows]\nSleepMargin=2\n", true, 10, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        reset_loader();
        GetCommandLineSettings().sleepMarginGiven = c.sleepMarginGiven;
        ApplyOptionsFile(OptionsFile::Parse(c.text), "/nonexistent");
        EXPECT_EQ(SleepMargin, c.sleepMargin);
        EXPECT_EQ(GetCommandLineSettings().vertexBufferMethod, c.vertexBufferMethod);
    }

    reset_loader();
    ApplyOptionsFile(OptionsFile::Parse("[DEFAULT]\nDebug=1\nTrace=2\n[Windows]\nAlternateSyncMethod=1\n"), "/x");
    EXPECT_TRUE(GetCommandLineSettings().debugMode);
    EXPECT_EQ(GetCommandLineSettings().debugFlags, 2u);
    EXPECT_TRUE(GetCommandLineSettings().trace);
    EXPECT_TRUE(GetCommandLineSettings().manualVsync);
}

TEST_F(OptionsFileTest, PreGraphicsLibrariesComeOnlyFromTheProgramFolder) {
    TempDir program;
    std::ofstream(program / "hook.so") << "not really a library";
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case CASES[] = {
        {"hook.so", true},   {"missing.so", false}, {"../hook.so", false}, {"/tmp/hook.so", false},
        {"sub/hook.so", false}, {"sub\\hook.so", false}, {"..", false},     {"", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        auto path = PreGraphicsLibraryPath(program.path(), c.name);
        EXPECT_EQ(!path.is_error(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(path.value(), program / c.name);
        }
    }
    EXPECT_TRUE(PreGraphicsLibraryPath("", "hook.so").is_error()) << "no program folder, no library";
    EXPECT_TRUE(PreGraphicsLibraryPath("relative", "hook.so").is_error());

    // A file that is no library is reported, not run.
    testing::internal::CaptureStdout();
    ApplyOptionsFile(OptionsFile::Parse("[Hooks]\nPreGraphicsInitFile=hook.so\n"), program.path());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be loaded"), std::string::npos);

    // A list: the first name that is there is taken; none there is said once.
    testing::internal::CaptureStdout();
    ApplyOptionsFile(OptionsFile::Parse("[Hooks]\nPreGraphicsInitFile=missing.so||hook.so\n"), program.path());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("hook.so could not be loaded"), std::string::npos);
    testing::internal::CaptureStdout();
    ApplyOptionsFile(OptionsFile::Parse("[Hooks]\nPreGraphicsInitFile=a.so||b.so\n"), program.path());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to initialized extension, tried files: a.so||b.so."),
              std::string::npos);
}

// [SECTION] Debug side file

TEST(DebugSideFileTest, CodeIndexesLeadToTheirRecordsThroughTheEntryMap) {
    // DBGI: code 0 -> entry 1, code 1 -> entry 0, code 2 -> entry 9 (none);
    // entry 0 has its record at offset 44 (inside the chunk), entry 1 none.
    std::string file = "ZDBG" + words({0}) + "DBGI" + words({36, 3, 1, 0, 9, 2, 44, 0});
    file += std::string("record\0\0", 8);
    file += "INST" + words({4, 0});
    put_u32(file, 4, static_cast<uint32_t>(file.size() - 8));
    ASSERT_EQ(file.find("record"), 44u);

    auto read = ReadDebugSideFile(file);
    ASSERT_FALSE(read.is_error()) << read.error().message();
    EXPECT_STREQ(DebugRecordOfCode(read.value(), 1), "record");
    EXPECT_EQ(DebugRecordOfCode(read.value(), 0), nullptr);
    EXPECT_EQ(DebugRecordOfCode(read.value(), 2), nullptr);
    EXPECT_EQ(DebugRecordOfCode(read.value(), 3), nullptr);
    EXPECT_EQ(DebugRecordOfCode(read.value(), -1), nullptr);

    std::string damaged = file;
    put_u32(damaged, 16, 0x40000000);  // the code map's count
    EXPECT_TRUE(ReadDebugSideFile(damaged).is_error());
    damaged = file;
    put_u32(damaged, 36, 0x7FFFFFFF);  // an entry's offset
    EXPECT_TRUE(ReadDebugSideFile(damaged).is_error());
    damaged = file;
    put_u32(damaged, 4, 1000);  // the length field
    EXPECT_TRUE(ReadDebugSideFile(damaged).is_error());
    EXPECT_EQ(DebugSideFilePath("/games/data.win"), "/games/data.zbdebug");
    EXPECT_EQ(DebugSideFilePath("/my.games/data"), "/my.games/data.zbdebug");
}

// [SECTION] Older options layout

TEST(OptionsChunkTest, TheOlderLayoutSetsItsBitsAndKeepsTheLaterOnesAtTheirDefaults) {
    std::string chunk(152, '\0');
    put_u32(chunk, 0, 1);     // fullscreen
    put_u32(chunk, 16, 0);    // show cursor off
    put_u32(chunk, 20, 150);  // scale
    put_u32(chunk, 88, 1);    // freeze when inactive
    put_u32(chunk, 140, 0);   // no constants
    const std::string image = "FORM" + words({static_cast<uint32_t>(chunk.size() + 8)}) + "OPTN" +
                              words({static_cast<uint32_t>(chunk.size())}) + chunk;
    const GameDataReader reader(image);
    GameDataRecords records;
    ASSERT_FALSE(ParseOptionsChunk(reader, ChunkSpan{ChunkTag("OPTN"), 16, 152}, 15, records).is_error());
    ASSERT_TRUE(records.options);
    const uint64_t flags = records.options->flags;
    EXPECT_FALSE(records.options->newLayout);
    EXPECT_TRUE(flags & OptionBit(OPTION_FULLSCREEN));
    EXPECT_FALSE(flags & OptionBit(OPTION_SHOW_CURSOR));
    EXPECT_TRUE(flags & OptionBit(OPTION_FREEZE_WHEN_INACTIVE));
    EXPECT_FALSE(flags & OptionBit(OPTION_COPY_ON_WRITE));
    EXPECT_EQ(records.options->scale, 150);
}

// [SECTION] Bytecode references and opcodes

TEST(BytecodePatchTest, ReferenceChainsTakeTheIdentifierAndFollowTheirSteps) {
    // Two variable references 8 bytes apart: the word after each keeps its top
    // five bits and takes the id; its low 28 bits were the step.
    std::string code = words({0xA0000000, 0xF0000008, 0xA0000000, 0x18000000, 0});
    ReferenceChainRecord chain{"v", 0, 0, 2, 0};
    ASSERT_FALSE(PatchReferenceChain(code, chain, 100005, ReferenceKind::VARIABLE).is_error());
    EXPECT_EQ(get_u32(code, 4), 0xF0000000u | 100005u);
    EXPECT_EQ(get_u32(code, 12), 0x18000000u | 100005u);

    // Function references: the word itself becomes the id, and was the step.
    code = words({8, 0, 0});
    chain = ReferenceChainRecord{"f", 0, 0, 2, 0};
    ASSERT_FALSE(PatchReferenceChain(code, chain, 42, ReferenceKind::FUNCTION).is_error());
    EXPECT_EQ(get_u32(code, 0), 42u);
    EXPECT_EQ(get_u32(code, 8), 42u);

    // Steps that leave the image stop with an error.
    const struct {
        const char* name;
        std::string code;
        ReferenceKind kind;
    } BAD[] = {
        {"forward past the end", words({0x10000000, 0}), ReferenceKind::FUNCTION},
        {"backward before the start", words({0xFFFFFFF0, 0}), ReferenceKind::FUNCTION},
        {"variable step past the end", words({0, 0x07FFFFF0}), ReferenceKind::VARIABLE},
        {"last word has no successor", words({0, 0x00000004}), ReferenceKind::VARIABLE_OLDER},
    };
    for (const auto& c : BAD) {
        SCOPED_TRACE(c.name);
        std::string image = c.code;
        EXPECT_TRUE(PatchReferenceChain(image, ReferenceChainRecord{"x", 0, 0, 3, 0}, 1, c.kind).is_error());
    }
}

TEST(BytecodePatchTest, OlderOpcodesAreTranslatedAndComparisonsKeepTheirKind) {
    // Old 0x11..0x16 are the six comparisons; 0x1F becomes 31. A word with
    // bit 6 of its top byte carries an operand of its type's size (type 2: 4).
    std::string code = words({0x13000000, 0x41020000, 0xDEADBEEF, 0x1F000000, 0x01000000});
    const CodeEntryRecord entry{"c", 0, static_cast<uint32_t>(code.size()), 0, 0, true};
    ASSERT_FALSE(TranslateOlderBytecode(code, entry).is_error());
    EXPECT_EQ(get_u32(code, 0), 0x15000300u);  // compare, kind 0x13 - 16
    EXPECT_EQ(get_u32(code, 4), 0x45020000u);  // 1 -> 5, operand flag kept
    EXPECT_EQ(get_u32(code, 8), 0xDEADBEEFu);  // the operand is left alone
    EXPECT_EQ(get_u32(code, 12), 0x1F000000u);
    EXPECT_EQ(get_u32(code, 16), 0x05000000u);

    std::string cut = words({0x41000000, 0});  // a double operand needs 8 bytes
    EXPECT_TRUE(TranslateOlderBytecode(cut, CodeEntryRecord{"c", 0, 8, 0, 0, true}).is_error());
}

}  // namespace
