// Error display: the error box, the last error, the abort request, and the
// text crash reports that stand in for minidumps.
//
// [SECTION] Error state
// [SECTION] DisplayError and the error box
// [SECTION] Crash reports

#include "engine/Files/Code/Code_Console.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Services/Services_Debugger.h"
#include "engine/Services/Services_Input.h"
#include "engine/Services/Services_Shell.h"
#include "host/crash_report.h"
#include "host/file.h"
#include "host/uuid.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

// [SECTION] Error state

namespace {
bool g_errorOccurred = false;
bool g_aborting = false;
bool g_everyErrorFatal = false;
RefString* g_lastError = nullptr;
std::string g_defaultDumpDirectory = "./";
}  // namespace

bool ErrorOccurredFlag() { return g_errorOccurred; }
void SetErrorOccurredFlag(bool on) { g_errorOccurred = on; }
const char* LastErrorText() { return RefStringText(g_lastError); }
void SetLastErrorValue(const RValue& value) {
    if (KindOf(value) != VALUE_STRING || value.str == nullptr) return;
    RValue held = MakeUndefined();
    CopyValue(&held, &value);  // the copy's reference now belongs to g_lastError
    if (g_lastError != nullptr) RefStringRelease(g_lastError);
    g_lastError = held.str;
}
bool IsAborting() { return g_aborting; }
void SetEveryErrorFatal(bool on) { g_everyErrorFatal = on; }

void ResetErrorDisplayState() {
    if (g_lastError != nullptr) RefStringRelease(g_lastError);
    g_lastError = nullptr;
    g_errorOccurred = false;
    g_aborting = false;
    g_everyErrorFatal = false;
}

// [SECTION] DisplayError and the error box

void DisplayError(const char* text, bool abort) {
    if (g_aborting) return;
    if (text == nullptr) text = "";
    if (g_everyErrorFatal) abort = true;

    const ConsoleSettings& settings = GetConsoleSettings();
    if (!settings.headless && settings.errorBoxes) {
        if (abort)
            ShowErrorBox(text, false);
        else
            abort = ShowErrorBox(text, true);
    }
    ClearInputState();

    // RefStringRelease takes the string lock.
    if (g_lastError != nullptr) RefStringRelease(g_lastError);
    RValue last = MakeUndefined();
    g_lastError = SetStringValue(&last, text);  // the value's count now belongs to g_lastError

    if (!ErrorReportsSuppressed()) g_MainConsole->Output("ERROR!!! :: %s\n", text);
    g_errorOccurred = true;

    if (abort) {
        g_aborting = true;
        NewRoom = ROOM_ABORT_GAME;
        PostQuitToWindow();
    }
}

char* LayOutErrorBoxText(const char* text) {
    if (text == nullptr) text = "";
    static constexpr char RULE[] = "___________________________________________";
    static_assert(sizeof RULE - 1 == 43);
    const size_t length = std::strlen(text);
    // A tab becomes seven bytes and a line end two: size for the worst case.
    const size_t size = 7 * length + sizeof RULE + 8;
    char* out = static_cast<char*>(MEM_ALLOC(size));
    size_t n = static_cast<size_t>(std::snprintf(out, size, "\r\n%s\r\n", RULE));
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\t') {
            std::memcpy(out + n, "       ", 7);
            n += 7;
        } else if (c == '\n' || c == '\r') {
            out[n++] = '\r';
            out[n++] = '\n';
            if (i + 1 < length && (text[i + 1] == '\n' || text[i + 1] == '\r')) ++i;
        } else {
            out[n++] = c;
        }
    }
    out[n] = '\0';
    return out;
}

bool ShowErrorBox(const char* text, bool withChoice) {
    char* laidOut = LayOutErrorBoxText(text);
    bool abort = false;
    if (IsDebuggerActive()) {
        DebuggerSetPendingError(laidOut);
        DebuggerPausedLoop();
    } else {
        abort = ShowErrorDialog(laidOut, withChoice);
    }
    MemFree(laidOut);
    return abort;
}

// [SECTION] Crash reports

void SetDefaultDumpDirectory(const char* directory) {
    g_defaultDumpDirectory = (directory != nullptr && directory[0] != '\0') ? directory : "./";
}

const char* DefaultDumpDirectory() { return g_defaultDumpDirectory.c_str(); }

std::string MiniDumpFilePath(std::string_view directory, std::string_view uuid) {
    std::string path(directory);
    for (char& c : path)
        if (c == '\\') c = '/';
    // An empty folder means the current one, never the root.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(uuid);
    path.append(".txt");
    return path;
}

namespace {

const char* dump_directory() {
    const char* dir = GetConsoleSettings().minidumpDir;
    return (dir != nullptr && dir[0] != '\0') ? dir : DefaultDumpDirectory();
}

std::string compose_crash_report(const std::string& uuid, const char* description) {
    std::string report = "KOVLA Core crash report " + uuid + "\n";
    if (description != nullptr && description[0] != '\0') {
        std::string clean;
        RedactSecrets(description, clean);
        report += clean;
        if (report.back() != '\n') report += '\n';
    }
    report += "Script call stack:\n";
    for (const CallStackFrame* f = g_CallStackHead; f != nullptr; f = f->previous) {
        const char* name = f->name != nullptr ? f->name : "";
        if (f->line < 0)
            report += std::string(name) + "\n";
        else
            report += std::string(name) + " (line " + std::to_string(f->line) + ")\n";
    }
    return report;
}

}  // namespace

void CreateMiniDump(const void* exceptionInfo) {
    const std::string uuid = host::new_uuid_text();
    g_DebugConsole->Output("CreateMiniDump called...\n");
    g_DebugConsole->Output("minidump - %s\n", uuid.c_str());

    const std::string path = MiniDumpFilePath(dump_directory(), uuid);
    const std::string directory = path.substr(0, path.rfind('/'));
    if (!directory.empty()) (void)host::make_directories(directory);  // a failure shows up at the write

    const std::string report = compose_crash_report(uuid, static_cast<const char*>(exceptionInfo));
    errno = 0;
    if (host::write_file_atomic(path, report, 0600).is_error()) {
        g_DebugConsole->Output("CreateFile %s failed. Error: %u \n", path.c_str(), static_cast<unsigned>(errno));
        return;
    }
    g_DebugConsole->Output("Minidump created.\n");
    char* resolved = realpath(path.c_str(), nullptr);
    g_DebugConsole->Output("Minidump filepath is %s.\n", resolved != nullptr ? resolved : path.c_str());
    std::free(resolved);
}

namespace {

// Runs inside the signal handler: write(2) only, no allocation.
void write_text(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void write_call_chain(int fd) {
    write_text(fd, "Script call stack:\n");
    int depth = 0;
    for (const CallStackFrame* f = g_CallStackHead; f != nullptr && depth < 256; f = f->previous, ++depth) {
        write_text(fd, f->name != nullptr ? f->name : "?");
        if (f->line >= 0) {
            char digits[16];
            int i = sizeof digits - 1;
            digits[i] = '\0';
            int32_t line = f->line;
            do {
                digits[--i] = static_cast<char>('0' + line % 10);
                line /= 10;
            } while (line > 0 && i > 0);
            write_text(fd, " (line ");
            write_text(fd, digits + i);
            write_text(fd, ")");
        }
        write_text(fd, "\n");
    }
}

}  // namespace

void InstallEngineCrashHandler() {
    host::CrashReportOptions options;
    options.directory = dump_directory();
    options.header = "KOVLA Core crash report";
    options.extra = write_call_chain;
    if (auto installed = host::install_crash_handler(options); installed.is_error()) {
        const std::string message(installed.error().message());
        g_DebugConsole->Output("Crash handler not installed: %s\n", message.c_str());
    }
}
