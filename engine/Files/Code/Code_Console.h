#pragma once
// Consoles and error display: the main, debug and loader consoles, the
// in-memory error-stream console, the error box and crash reports.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

struct RefString;
struct RValue;

class tagIConsole {
public:
    virtual ~tagIConsole() = default;
    virtual bool IsReady() { return true; }
    virtual int VOutput(const char* format, va_list args) = 0;
    int Output(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

class TConsole final : public tagIConsole {
public:
    explicit TConsole(bool debugFile) : m_debugFile(debugFile) {}
    int VOutput(const char* format, va_list args) override;

private:
    bool m_debugFile;
};

class DummyConsole final : public tagIConsole {
public:
    int VOutput(const char*, va_list) override { return 0; }
};

// Collects text in memory, for composing error texts.
class TErrStreamConsole final : public tagIConsole {
public:
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
    int VOutput(const char* format, va_list args) override;
    const char* Text() const { return m_text; }
    uint32_t Capacity() const { return m_capacity; }

private:
    uint32_t m_capacity;
    char* m_text;
    uint32_t m_length = 0;
};

extern tagIConsole* g_MainConsole;
extern tagIConsole* g_DebugConsole;
// Silent unless "-debugoutput" is given (ConsoleEnableLoaderOutput).
extern tagIConsole* g_LoaderConsole;

// Switches set by the command line.
struct ConsoleSettings {
    const char* outputFile = nullptr;       // "-output"
    const char* debugOutputFile = nullptr;  // "-debugoutput"
    bool outputDebugString = false;         // "-outputdebugstring"
    bool errorBoxes = true;                 // off with "-noerrors"
    bool headless = false;                  // "-headless"
    bool silent = false;                    // console silence switch
    bool dataVersion2 = true;               // game data major version >= 2
    bool debuggerWantsText = false;         // remote debugger asked for console text
    const char* minidumpDir = nullptr;      // "-minidumpdir"
};
ConsoleSettings& GetConsoleSettings();
void ConsoleEnableLoaderOutput();
// Back to the defaults, loader console silent again (between games and tests).
void ResetConsoleSettings();

// Copies text to out with the values of passwords, OAuth tokens, bearer and
// Authorization headers and token fields replaced by "***", so no secret
// reaches a log, the console or a crash report.
void RedactSecrets(std::string_view text, std::string& out);

// Error state kept by the display path.
bool ErrorOccurredFlag();
void SetErrorOccurredFlag(bool on);
// The last error text (as a RefString, for error_last); "" when none.
const char* LastErrorText();
// Holds one more reference on a string value's text as the last error;
// other kinds change nothing.
void SetLastErrorValue(const RValue& value);
bool IsAborting();
// Forgets the error state (between games and tests).
void ResetErrorDisplayState();
// The game option that makes every displayed error end the game.
void SetEveryErrorFatal(bool on);

void DisplayError(const char* text, bool abort);
// True when the user chose to abort.
bool ShowErrorBox(const char* text, bool withChoice);
// The text the error box shows: underscores line, tabs as seven spaces,
// every line ending as one "\r\n".
char* LayOutErrorBoxText(const char* text);  // MemFree the result

// Writes a text crash report (never process memory). exceptionInfo is the
// description of the fault as a NUL-terminated text, or null.
void CreateMiniDump(const void* exceptionInfo);
// Folder used when "-minidumpdir" is not given; "./" until set.
void SetDefaultDumpDirectory(const char* directory);
const char* DefaultDumpDirectory();
// "<directory>/<uuid>.txt" with exactly one separator; '\\' becomes '/'.
std::string MiniDumpFilePath(std::string_view directory, std::string_view uuid);
// Fatal signals write a crash report that ends with the script call chain.
void InstallEngineCrashHandler();
void ConsolePrintHook(const char* format, ...) __attribute__((format(printf, 1, 2)));
