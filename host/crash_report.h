#pragma once

#include <string>

#include "host/result.h"

namespace host {

struct CrashReportOptions {
    // Created at install time; the report is "<directory>/<uuid>.txt".
    std::string directory;
    // First line of the report (program and version, say). Copied at install time.
    const char* header = nullptr;
    // Appends more text to the open report. Runs inside the signal handler: it may only use
    // async-signal-safe calls (write, no allocation, no locks).
    void (*extra)(int fd) = nullptr;
};

// On SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT: writes a text report (header, signal, faulting
// address, backtrace; never memory contents), names it on stderr, then dies by the same signal.
// The alternate signal stack is set for the calling thread, so call this from the main thread.
Result<void> install_crash_handler(const CrashReportOptions& options);

// Where the next report will be written; empty before install_crash_handler.
std::string crash_report_path();

}
