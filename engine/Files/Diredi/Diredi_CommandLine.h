#pragma once
// The process command line: one UTF-8 text, split into tokens at bytes below
// 33 outside double quotes, and the switches it can carry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Longest token kept; a longer one is dropped whole (read as empty).
constexpr size_t COMMAND_LINE_TOKEN_MAX = 4095;
// Tokens of one parse that are kept in CommandLineTokens().
constexpr size_t COMMAND_LINE_TOKENS_KEPT = 100;

// The overlay bit of the debug flags; the frame drawing reads it.
constexpr uint32_t DEBUG_FLAG_OVERLAY = 2;

// What the switches set. Reset() puts back the values every parse starts
// from; the other fields keep what an earlier parse gave them.
struct CommandLineSettings {
    // Reset at every parse.
    bool runCode = true;            // off with "-oldexec"
    bool debugMode = false;         // "-debug"
    uint32_t debugFlags = 0;        // 2: debug overlay; 0x10: audio information
    bool extensionCallsDisabled = false;  // "-ext"
    bool recordInput = false;       // "-record"
    bool playbackInput = false;     // "-playback"
    bool audioEnabled = true;       // off with "-noaudio"
    bool inAWindow = false;         // "-inawindow"

    // Kept from one parse to the next.
    bool trace = false;             // "-trace"
    bool vmTrace = false;           // "-vmtrace"
    bool noErrors = false;          // "-noerrors"
    bool minidump = false;          // "-minidump", "-fullminidump", "-headless"
    bool fullMinidump = false;      // "-fullminidump"
    bool outputDebugString = false; // "-outputdebugstring"
    bool headless = false;          // "-headless"
    bool steam = false;             // "-steam"
    bool software = false;          // "-software"
    bool intel = false;             // "-intel" (two flags, kept as one)
    bool networkDebug = false;      // "-networkdebug"
    bool vanillaGfx = false;        // "-vanillaGFX"
    bool compressTextures = false;  // "-compresstextures"
    bool manualVsync = false;       // "-manualvsync"
    bool noDirectInput = false;     // "-nodirectinput"
    bool runTest = false;           // "-runTest"
    bool steamRestart = true;       // cleared by "-nosteamrestart"
    bool sleepMarginGiven = false;  // "-sleepmargin" wins over the options file
    int32_t vertexBufferMethod = 0; // 1 "-multivb", 2 "-novb"
    bool vertexBufferMethodGiven = false;
    int32_t profileDumpInterval = 0;
    std::string minidumpDir;        // "-minidumpdir"
    std::string directory;          // "-dir"
    std::string zbDebugPath;        // "-zbdebugpath"
    std::string inputFile;          // "-record" and "-playback" share it
    std::string outputFile;         // "-output"
    std::string debugOutputFile;    // "-debugoutput"
    std::string profileDumpFile;    // "-profiledump"

    void Reset();
};
CommandLineSettings& GetCommandLineSettings();
// Everything back to process-start values (tests).
void ResetCommandLineSettings();

// Reads one token of `text` starting at `position` into the shared token
// buffer and appends a copy to CommandLineTokens(); returns the position
// after the last byte examined. At the end of the text nothing is read and
// the position comes back unchanged.
size_t NextCommandLineToken(size_t position, std::string_view text);
// The token the last NextCommandLineToken read ("" when none).
const std::string& CurrentCommandLineToken();

// Applies every switch of the text in order. With `hasText` false only the
// per-parse settings are reset.
void ParseCommandLine(std::string_view text, bool hasText = true);

// Copies of the tokens of the last parse, at most COMMAND_LINE_TOKENS_KEPT.
const std::vector<std::string>& CommandLineTokens();

// One command-line text from the program's arguments: each argument that
// is empty or holds a separator byte is put in double quotes; double quotes
// inside an argument cannot be carried and are left out.
std::string BuildCommandLineUTF8(int argc, const char* const* argv);
