// The command line: tokens (separators, quotes, UTF-8, bounds) and every
// switch of the table.
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/RecordingRunServices.h"
#include "engine/Files/Run/Run_Pacing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Tokens = std::vector<std::string>;

class CommandLineTest : public ShellTest {};

std::string text_or_empty(const char* text) { return text != nullptr ? text : ""; }

Tokens tokens_of(std::string_view text) {
    ParseCommandLine(text);
    return CommandLineTokens();
}

TEST_F(CommandLineTest, Tokens) {
    struct Case {
        const char* name;
        std::string text;
        Tokens want;
    };
    const Case cases[] = {
        {"spaces and tabs", "kovla  -game\tx.win", {"kovla", "-game", "x.win"}},
        {"leading and trailing separators", "  a  ", {"a", ""}},
        {"control bytes separate", std::string("a\x01" "b\x1f" "c"), {"a", "b", "c"}},
        {"quotes keep spaces and are dropped", "-game \"my game.win\"", {"-game", "my game.win"}},
        {"quotes inside a token", "a\"b c\"d e", {"ab cd", "e"}},
        {"unclosed quote runs to the end", "a \"b c", {"a", "b c"}},
        {"empty quotes", "a \"\" b", {"a", "", "b"}},
        {"UTF-8 stays inside tokens", "-game /tmp/Spielstände/daten\xc2\xa0" "ä.win",
         {"-game", "/tmp/Spielstände/daten\xc2\xa0" "ä.win"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokens_of(c.text), c.want);
    }
}

TEST_F(CommandLineTest, NextTokenAtTheEndReturnsThePositionUnchanged) {
    EXPECT_EQ(NextCommandLineToken(3, "abc"), 3u);
    EXPECT_EQ(CurrentCommandLineToken(), "");
    EXPECT_EQ(NextCommandLineToken(0, "ab cd"), 3u);
    EXPECT_EQ(CurrentCommandLineToken(), "ab");
}

TEST_F(CommandLineTest, LongTokensAndLongLinesStayBounded) {
    const std::string longest(COMMAND_LINE_TOKEN_MAX, 'x');
    EXPECT_EQ(tokens_of("-output " + longest), (Tokens{"-output", longest}));
    EXPECT_EQ(GetCommandLineSettings().outputFile, longest);

    // One byte more and the whole token is dropped: a cut-off path could
    // name some other file.
    testing::internal::CaptureStdout();
    const Tokens tooLong = tokens_of("-game " + longest + "y -trace");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tooLong, (Tokens{"-game", "", "-trace"}));
    EXPECT_EQ(GameDataPath(), "");
    EXPECT_TRUE(GetCommandLineSettings().trace);

    // Beyond the kept tokens the switches still act.
    std::string line;
    for (int i = 0; i < 150; ++i) line += "t" + std::to_string(i) + " ";
    line += "-noaudio";
    EXPECT_EQ(tokens_of(line).size(), COMMAND_LINE_TOKENS_KEPT);
    EXPECT_EQ(CommandLineTokens().back(), "t99");
    EXPECT_FALSE(GetCommandLineSettings().audioEnabled);
}

TEST_F(CommandLineTest, EverySwitch) {
    const CommandLineSettings& s = GetCommandLineSettings();
    struct Case {
        const char* line;
        std::function<bool()> applied;
    };
    const Case cases[] = {
        {"-debug", [&] { return s.debugMode && s.debugFlags == 2; }},
        {"-trace", [&] { return s.trace; }},
        {"-vmtrace", [&] { return s.vmTrace; }},
        {"-ext", [&] { return s.extensionCallsDisabled; }},
        {"-noerrors", [&] { return s.noErrors && !GetConsoleSettings().errorBoxes; }},
        {"-oldexec", [&] { return !s.runCode; }},
        {"-noaudio", [&] { return !s.audioEnabled; }},
        {"-inawindow", [&] { return s.inAWindow; }},
        {"-minidump", [&] { return s.minidump && !s.fullMinidump; }},
        {"-fullminidump", [&] { return s.minidump && s.fullMinidump; }},
        {"-outputdebugstring", [&] { return s.outputDebugString && GetConsoleSettings().outputDebugString; }},
        {"-minidumpdir /tmp/dumps",
         [&] { return s.minidumpDir == "/tmp/dumps" && text_or_empty(GetConsoleSettings().minidumpDir) == "/tmp/dumps"; }},
        {"-game g.win", [&] { return GameDataPath() == "g.win"; }},
        {"-exit next.win", [&] { return ExitGamePath() == "next.win"; }},
        {"-dir d", [&] { return s.directory == "d"; }},
        {"-zbdebugpath z", [&] { return s.zbDebugPath == "z"; }},
        {"-record r.rec", [&] { return s.recordInput && s.inputFile == "r.rec"; }},
        {"-steam", [&] { return s.steam; }},
        {"-software", [&] { return s.software; }},
        {"-intel", [&] { return s.intel; }},
        {"-audiodebug", [&] { return s.debugFlags == 0x10; }},
        {"-networkdebug", [&] { return s.networkDebug; }},
        {"-vanillaGFX", [&] { return s.vanillaGfx; }},
        {"-playback p.rec", [&] { return s.playbackInput && s.inputFile == "p.rec"; }},
        {"-output out.txt", [&] { return text_or_empty(GetConsoleSettings().outputFile) == "out.txt"; }},
        {"-debugoutput dbg.txt", [&] { return text_or_empty(GetConsoleSettings().debugOutputFile) == "dbg.txt"; }},
        {"-headless", [&] { return s.headless && s.minidump && GetConsoleSettings().headless; }},
        {"-profiledump prof.txt 5", [&] { return s.profileDumpFile == "prof.txt" && s.profileDumpInterval == 5; }},
        {"-sleepmargin 4", [&] { return SleepMargin == 4 && s.sleepMarginGiven; }},
        {"-multivb", [&] { return s.vertexBufferMethod == 1 && s.vertexBufferMethodGiven; }},
        {"-novb", [&] { return s.vertexBufferMethod == 2 && s.vertexBufferMethodGiven; }},
        {"-compresstextures", [&] { return s.compressTextures; }},
        {"-manualvsync", [&] { return s.manualVsync; }},
        {"-nodirectinput", [&] { return s.noDirectInput; }},
        {"-runTest", [&] { return s.runTest; }},
        {"-nosteamrestart", [&] { return !s.steamRestart; }},
    };
    ASSERT_EQ(std::size(cases), 36u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset_shell();
        ResetConsoleSettings();
        ASSERT_FALSE(c.applied());
        ParseCommandLine(std::string("kovla ") + c.line);
        EXPECT_TRUE(c.applied());
    }
    ResetConsoleSettings();
}

TEST_F(CommandLineTest, SwitchesAreComparedWholeAndCaseSensitive) {
    const CommandLineSettings& s = GetCommandLineSettings();
    ParseCommandLine("-debugoutput d.txt -outputdebugstring -Trace -gamex g.win -headlessly");
    EXPECT_FALSE(s.debugMode);
    EXPECT_EQ(s.outputFile, "");
    EXPECT_FALSE(s.trace);
    EXPECT_EQ(GameDataPath(), "");
    EXPECT_FALSE(s.headless);
    EXPECT_EQ(s.debugOutputFile, "d.txt");
    EXPECT_TRUE(s.outputDebugString);
    ResetConsoleSettings();
}

TEST_F(CommandLineTest, DebugActsOnlyWhileNoGameFileIsKnown) {
    GameDataPath() = "/games/data.win";
    ParseCommandLine("-debug");
    EXPECT_FALSE(GetCommandLineSettings().debugMode);
    EXPECT_FALSE(services.has("InstallPhysicsAssertReporter"));

    GameDataPath().clear();
    ParseCommandLine("-debug -game other.win -debug");
    EXPECT_TRUE(GetCommandLineSettings().debugMode);
    EXPECT_EQ(services.count("InstallPhysicsAssertReporter"), 1);
}

TEST_F(CommandLineTest, ValuesAtTheEndAndLaterValuesWin) {
    ParseCommandLine("-sleepmargin 7 -sleepmargin");
    EXPECT_EQ(SleepMargin, 0u);
    ParseCommandLine("-game a.win -game \"b c.win\"");
    EXPECT_EQ(GameDataPath(), "b c.win");
    ParseCommandLine("-game");
    EXPECT_EQ(GameDataPath(), "");
}

TEST_F(CommandLineTest, EachParseResetsOnlyItsOwnSettings) {
    ParseCommandLine("-noaudio -oldexec -inawindow -ext -debug -record r -trace -steam");
    ParseCommandLine("kovla");
    const CommandLineSettings& s = GetCommandLineSettings();
    EXPECT_TRUE(s.audioEnabled);
    EXPECT_TRUE(s.runCode);
    EXPECT_FALSE(s.inAWindow);
    EXPECT_FALSE(s.extensionCallsDisabled);
    EXPECT_FALSE(s.debugMode);
    EXPECT_FALSE(s.recordInput);
    EXPECT_TRUE(s.trace);  // kept
    EXPECT_TRUE(s.steam);  // kept
    EXPECT_EQ(CommandLineTokens(), (Tokens{"kovla"}));

    // No text: settings reset, the tokens of the last parse kept.
    ParseCommandLine("-noaudio");
    ParseCommandLine({}, false);
    EXPECT_TRUE(s.audioEnabled);
    EXPECT_EQ(CommandLineTokens(), (Tokens{"-noaudio"}));
}

TEST_F(CommandLineTest, ArgumentsBecomeOneLineThatSplitsBackIntoThem) {
    const char* const argv[] = {"/opt/kovla/kovla", "-game", "/home/me/my games/ä.win", "", "say\"hi\"", "-output",
                                "log.txt"};
    const std::string line = BuildCommandLineUTF8(7, argv);
    EXPECT_EQ(line, "/opt/kovla/kovla -game \"/home/me/my games/ä.win\" \"\" sayhi -output log.txt");
    EXPECT_EQ(tokens_of(line),
              (Tokens{"/opt/kovla/kovla", "-game", "/home/me/my games/ä.win", "", "sayhi", "-output", "log.txt"}));
    ResetConsoleSettings();
}

}  // namespace
