#include "engine/Files/Diredi/Diredi_CommandLine.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Diredi/Diredi_Main.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Run.h"

#include <cstdlib>

// [SECTION] Settings
// [SECTION] Tokens
// [SECTION] Switch table
// [SECTION] Parse
// [SECTION] Building the text from the arguments

namespace {

// [SECTION] Settings

CommandLineSettings g_settings;
std::string g_token;
std::vector<std::string> g_tokens;

// A byte that ends a token outside quotes: the space and the control
// characters. Bytes from 0x80 up belong to UTF-8 text and stay in tokens.
bool is_separator(unsigned char c) { return c < 33; }

// The console keeps pointers to the file names; they must follow every
// change of the strings they point into.
void publish_console_settings() {
    ConsoleSettings& console = GetConsoleSettings();
    console.outputFile = g_settings.outputFile.empty() ? nullptr : g_settings.outputFile.c_str();
    console.debugOutputFile = g_settings.debugOutputFile.empty() ? nullptr : g_settings.debugOutputFile.c_str();
    console.minidumpDir = g_settings.minidumpDir.empty() ? nullptr : g_settings.minidumpDir.c_str();
    console.outputDebugString = g_settings.outputDebugString;
    console.headless = g_settings.headless;
    if (g_settings.noErrors) console.errorBoxes = false;
}

}  // namespace

void CommandLineSettings::Reset() {
    runCode = true;
    debugMode = false;
    debugFlags = 0;
    extensionCallsDisabled = false;
    recordInput = false;
    playbackInput = false;
    audioEnabled = true;
    inAWindow = false;
}

CommandLineSettings& GetCommandLineSettings() { return g_settings; }

void ResetCommandLineSettings() {
    g_settings = CommandLineSettings{};
    g_token.clear();
    g_tokens.clear();
    publish_console_settings();
}

// [SECTION] Tokens

size_t NextCommandLineToken(size_t position, std::string_view text) {
    g_token.clear();
    if (position >= text.size()) return position;

    size_t i = position;
    while (i < text.size() && is_separator(static_cast<unsigned char>(text[i]))) ++i;

    bool quoted = false;
    bool tooLong = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && is_separator(static_cast<unsigned char>(c))) {
            ++i;
            break;
        }
        if (g_token.size() < COMMAND_LINE_TOKEN_MAX)
            g_token.push_back(c);
        else
            tooLong = true;
    }
    // A cut-off token could name some other file; it is dropped instead.
    if (tooLong) {
        g_token.clear();
        g_DebugConsole->Output("Command line token longer than %zu bytes ignored\n", COMMAND_LINE_TOKEN_MAX);
    }
    if (g_tokens.size() < COMMAND_LINE_TOKENS_KEPT) g_tokens.push_back(g_token);
    return i;
}

const std::string& CurrentCommandLineToken() { return g_token; }

const std::vector<std::string>& CommandLineTokens() { return g_tokens; }

// [SECTION] Switch table

namespace {

struct SwitchParser {
    std::string_view text;
    size_t position = 0;

    // The value of a switch: the next token, "" when the text has ended.
    std::string next_value() {
        position = NextCommandLineToken(position, text);
        return g_token;
    }
};

using SwitchAction = void (*)(SwitchParser& p);

struct Switch {
    const char* name;
    SwitchAction action;
};

void set_minidump(bool full) {
    g_settings.minidump = true;
    if (full) g_settings.fullMinidump = true;
}

// Compared whole and case-sensitive, in this order; the first equal name acts.
const Switch SWITCHES[] = {
    {"-debug",
     [](SwitchParser&) {
         if (!GameDataPath().empty()) return;
         g_settings.debugMode = true;
         g_settings.debugFlags = 2;
         GetRunServices().InstallPhysicsAssertReporter();
     }},
    {"-trace", [](SwitchParser&) { g_settings.trace = true; }},
    {"-vmtrace", [](SwitchParser&) { g_settings.vmTrace = true; }},
    {"-ext", [](SwitchParser&) { g_settings.extensionCallsDisabled = true; }},
    {"-noerrors", [](SwitchParser&) { g_settings.noErrors = true; }},
    {"-oldexec", [](SwitchParser&) { g_settings.runCode = false; }},
    {"-noaudio", [](SwitchParser&) { g_settings.audioEnabled = false; }},
    {"-inawindow", [](SwitchParser&) { g_settings.inAWindow = true; }},
    {"-minidump", [](SwitchParser&) { set_minidump(false); }},
    {"-fullminidump", [](SwitchParser&) { set_minidump(true); }},
    {"-outputdebugstring", [](SwitchParser&) { g_settings.outputDebugString = true; }},
    {"-minidumpdir", [](SwitchParser& p) { g_settings.minidumpDir = p.next_value(); }},
    {"-game", [](SwitchParser& p) { GameDataPath() = p.next_value(); }},
    {"-exit", [](SwitchParser& p) { ExitGamePath() = p.next_value(); }},
    {"-dir", [](SwitchParser& p) { g_settings.directory = p.next_value(); }},
    {"-zbdebugpath", [](SwitchParser& p) { g_settings.zbDebugPath = p.next_value(); }},
    {"-record",
     [](SwitchParser& p) {
         g_settings.recordInput = true;
         g_settings.inputFile = p.next_value();
     }},
    {"-steam", [](SwitchParser&) { g_settings.steam = true; }},
    {"-software", [](SwitchParser&) { g_settings.software = true; }},
    {"-intel", [](SwitchParser&) { g_settings.intel = true; }},
    {"-audiodebug", [](SwitchParser&) { g_settings.debugFlags |= 0x10; }},
    {"-networkdebug", [](SwitchParser&) { g_settings.networkDebug = true; }},
    {"-vanillaGFX", [](SwitchParser&) { g_settings.vanillaGfx = true; }},
    {"-playback",
     [](SwitchParser& p) {
         g_settings.playbackInput = true;
         g_settings.inputFile = p.next_value();
     }},
    {"-output", [](SwitchParser& p) { g_settings.outputFile = p.next_value(); }},
    {"-debugoutput",
     [](SwitchParser& p) {
         g_settings.debugOutputFile = p.next_value();
         ConsoleEnableLoaderOutput();
     }},
    {"-headless",
     [](SwitchParser&) {
         g_settings.headless = true;
         set_minidump(false);
     }},
    {"-profiledump",
     [](SwitchParser& p) {
         g_settings.profileDumpFile = p.next_value();
         g_settings.profileDumpInterval = std::atoi(p.next_value().c_str());
     }},
    {"-sleepmargin",
     [](SwitchParser& p) {
         SleepMargin = static_cast<uint32_t>(std::atoi(p.next_value().c_str()));
         g_settings.sleepMarginGiven = true;
     }},
    {"-multivb",
     [](SwitchParser&) {
         g_settings.vertexBufferMethod = 1;
         g_settings.vertexBufferMethodGiven = true;
     }},
    {"-novb",
     [](SwitchParser&) {
         g_settings.vertexBufferMethod = 2;
         g_settings.vertexBufferMethodGiven = true;
     }},
    {"-compresstextures", [](SwitchParser&) { g_settings.compressTextures = true; }},
    {"-manualvsync", [](SwitchParser&) { g_settings.manualVsync = true; }},
    {"-nodirectinput", [](SwitchParser&) { g_settings.noDirectInput = true; }},
    {"-runTest", [](SwitchParser&) { g_settings.runTest = true; }},
    {"-nosteamrestart", [](SwitchParser&) { g_settings.steamRestart = false; }},
};
static_assert(std::size(SWITCHES) == 36);

}  // namespace

// [SECTION] Parse

void ParseCommandLine(std::string_view text, bool hasText) {
    g_settings.Reset();
    if (!hasText) return;
    g_tokens.clear();
    if (text.empty()) return;

    SwitchParser parser{text, 0};
    while (parser.position < text.size()) {
        parser.position = NextCommandLineToken(parser.position, text);
        const std::string token = g_token;
        for (const Switch& s : SWITCHES) {
            if (token == s.name) {
                s.action(parser);
                break;
            }
        }
    }
    publish_console_settings();
}

// [SECTION] Building the text from the arguments

std::string BuildCommandLineUTF8(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::string arg;
        bool needsQuotes = argv[i][0] == '\0';
        for (const char* p = argv[i]; *p != '\0'; ++p) {
            if (*p == '"') continue;
            if (is_separator(static_cast<unsigned char>(*p))) needsQuotes = true;
            arg.push_back(*p);
        }
        if (i > 0) line.push_back(' ');
        if (needsQuotes) line.push_back('"');
        line += arg;
        if (needsQuotes) line.push_back('"');
    }
    return line;
}
