#include "host/crash_report.h"

#include "host/file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

void* s_guard_page = nullptr;

void append_engine_state(int fd)
{
    static constexpr char TEXT[] = "engine: room 3, 12 instances\n";
    (void)!write(fd, TEXT, sizeof(TEXT) - 1);
}

[[gnu::noinline]] void crash_by_fault()
{
    *static_cast<volatile int*>(s_guard_page) = 1;
}

// The empty asm keeps the call out of tail position, so the frame survives optimisation and the
// test can look for it in the backtrace.
[[gnu::noinline]] void crash_by_raise(int sig)
{
    raise(sig);
    asm volatile("" ::: "memory");
}

[[gnu::noinline]] void crash_by_abort(int)
{
    abort();
}

struct CrashCase {
    const char* name;
    int sig;
    void (*crash)(int);
    bool faults_on_guard_page;
};

const CrashCase CRASH_CASES[] = {
    { "segv by real fault", SIGSEGV, [](int) { crash_by_fault(); }, true },
    { "segv raised", SIGSEGV, crash_by_raise, false },
    { "bus raised", SIGBUS, crash_by_raise, false },
    { "ill raised", SIGILL, crash_by_raise, false },
    { "fpe raised", SIGFPE, crash_by_raise, false },
    { "abort", SIGABRT, crash_by_abort, false },
};

void install_and_crash(const std::string& dir, const CrashCase& c)
{
    const rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    host::CrashReportOptions options;
    options.directory = dir;
    options.header = "KOVLA Core test build";
    options.extra = append_engine_state;
    if (host::install_crash_handler(options).is_error())
        _exit(3);
    c.crash(c.sig);
}

std::string hex(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%jx", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

}

TEST(CrashReport, InstallMakesFolderAndChoosesUniqueName)
{
    TempDir temp;
    const std::string dir = temp / "reports/crash";
    host::CrashReportOptions options;
    options.directory = dir;
    ASSERT_FALSE(host::install_crash_handler(options).is_error());
    EXPECT_TRUE(host::directory_exists(dir));
    const std::string path = host::crash_report_path();
    ASSERT_EQ(path.size(), dir.size() + 1 + 36 + 4) << path;
    EXPECT_EQ(path.substr(0, dir.size() + 1), dir + "/");
    EXPECT_EQ(path.substr(path.size() - 4), ".txt");
    EXPECT_FALSE(host::file_exists(path)) << "nothing is written until a crash";
}

TEST(CrashReportDeathTest, FatalSignalWritesReportAndDiesBySignal)
{
    s_guard_page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(s_guard_page, MAP_FAILED);
    for (const CrashCase& c : CRASH_CASES) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        EXPECT_EXIT(install_and_crash(temp.path(), c), ::testing::KilledBySignal(c.sig),
                    "crash report written to .*kovla-test-.*\\.txt");

        const std::vector<std::string> names = host::list_directory(temp.path()).release_value();
        ASSERT_EQ(names.size(), 1u);
        const std::string report = host::read_file(temp / names[0]).release_value();
        SCOPED_TRACE(report);
        const std::string signal_line = std::string("signal: SIG") + sigabbrev_np(c.sig) + " (" + std::to_string(c.sig) + ")\n";
        EXPECT_EQ(report.rfind("KOVLA Core test build\n" + signal_line + "address: 0x", 0), 0u);
        EXPECT_NE(report.find("backtrace:\n#0 0x"), std::string::npos);
        EXPECT_NE(report.find("crash_by"), std::string::npos) << "the crashing function is named";
        EXPECT_NE(report.find("engine: room 3, 12 instances\n"), std::string::npos);
        if (c.faults_on_guard_page) {
            EXPECT_NE(report.find("address: " + hex(s_guard_page) + "\n"), std::string::npos);
            const size_t first_frame = report.find("#0 ");
            const std::string line = report.substr(first_frame, report.find('\n', first_frame) - first_frame);
            EXPECT_NE(line.find("crash_by_fault"), std::string::npos) << "unwinding starts at the fault";
        }
    }
    munmap(s_guard_page, 4096);
}
