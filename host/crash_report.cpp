#include "host/crash_report.h"

#include "host/file.h"
#include "host/uuid.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// [SECTION] State prepared at install time, so the handler allocates nothing.

constexpr int FATAL_SIGNALS[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
// Room for libunwind's context and cursor, and for the larger frames of sanitizer builds.
constexpr size_t ALT_STACK_SIZE = 128 * 1024;
constexpr int MAX_FRAMES = 64;

char s_report_path[PATH_MAX];
char s_header[512];
void (*s_extra)(int fd) = nullptr;
alignas(16) char s_alt_stack[ALT_STACK_SIZE];
std::atomic<bool> s_is_handling { false };

// [SECTION] Async-signal-safe text output: a fixed buffer, write(2), hand-made number formatting.

class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int fd)
        : m_fd(fd)
    {
    }
    ~SignalSafeWriter() { flush(); }
    SignalSafeWriter(const SignalSafeWriter&) = delete;
    SignalSafeWriter& operator=(const SignalSafeWriter&) = delete;

    SignalSafeWriter& text(const char* s)
    {
        while (*s)
            put(*s++);
        return *this;
    }

    SignalSafeWriter& decimal(long value)
    {
        char digits[24];
        int count = 0;
        unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            put('-');
        while (count > 0)
            put(digits[--count]);
        return *this;
    }

    SignalSafeWriter& hex(uintptr_t value)
    {
        static constexpr char HEX_DIGITS[] = "0123456789abcdef";
        char digits[2 * sizeof(uintptr_t)];
        int count = 0;
        do {
            digits[count++] = HEX_DIGITS[value & 0xF];
            value >>= 4;
        } while (value != 0);
        text("0x");
        while (count > 0)
            put(digits[--count]);
        return *this;
    }

    void flush()
    {
        const char* data = m_buffer;
        size_t left = m_length;
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            data += written;
            left -= static_cast<size_t>(written);
        }
        m_length = 0;
    }

private:
    void put(char c)
    {
        if (m_length == sizeof(m_buffer))
            flush();
        m_buffer[m_length++] = c;
    }

    int m_fd;
    char m_buffer[512];
    size_t m_length = 0;
};

const char* signal_name(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// [SECTION] The report.

// Unwinding starts from the interrupted context, so frame #0 is where the fault happened rather
// than this handler. Without that context, start here and keep the handler's own frames.
void write_backtrace(SignalSafeWriter& out, void* signal_context)
{
    unw_context_t context;
    unw_cursor_t cursor;
    bool is_ready = false;
    // The handler's ucontext_t is libunwind's context type on Linux x86-64.
    if (signal_context)
        is_ready = unw_init_local2(&cursor, static_cast<unw_context_t*>(signal_context), UNW_INIT_SIGNAL_FRAME) == 0;
    if (!is_ready)
        is_ready = unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0;
    if (!is_ready)
        return;
    for (int index = 0; index < MAX_FRAMES; ++index) {
        unw_word_t ip = 0;
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        out.text("#").decimal(index).text(" ").hex(static_cast<uintptr_t>(ip));
        char name[256];
        unw_word_t offset = 0;
        const int rc = unw_get_proc_name(&cursor, name, sizeof(name), &offset);
        // A name cut short still beats none.
        if (rc == 0 || rc == -UNW_ENOMEM)
            out.text(" ").text(name).text("+").hex(static_cast<uintptr_t>(offset));
        else
            out.text(" ??");
        out.text("\n");
        if (unw_step(&cursor) <= 0)
            break;
    }
}

void write_report(int fd, int sig, const siginfo_t* info, void* signal_context)
{
    SignalSafeWriter out(fd);
    if (s_header[0] != '\0')
        out.text(s_header).text("\n");
    out.text("signal: ").text(signal_name(sig)).text(" (").decimal(sig).text(")\n");
    out.text("address: ").hex(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)).text("\n");
    out.text("backtrace:\n");
    write_backtrace(out, signal_context);
    out.flush();
    if (s_extra)
        s_extra(fd);
}

void on_fatal_signal(int sig, siginfo_t* info, void* signal_context)
{
    // A second thread crashing meanwhile waits: the first one ends the process.
    if (s_is_handling.exchange(true)) {
        for (;;)
            ::pause();
    }

    const int fd = ::open(s_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        write_report(fd, sig, info, signal_context);
        ::close(fd);
    }
    {
        SignalSafeWriter err(STDERR_FILENO);
        err.text("fatal signal ").text(signal_name(sig)).text(" (").decimal(sig).text("); ");
        if (fd >= 0)
            err.text("crash report written to ").text(s_report_path).text("\n");
        else
            err.text("crash report could not be written to ").text(s_report_path).text("\n");
    }

    // The signal stays blocked until we return; then the default action ends the process
    // (a fault re-executes and faults again), so the exit status names the signal.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
}

void copy_truncated(char* destination, size_t capacity, const char* source)
{
    const size_t length = source ? std::min(std::strlen(source), capacity - 1) : 0;
    if (length > 0)
        std::memcpy(destination, source, length);
    destination[length] = '\0';
}

// libunwind finds its tables lazily; do that now rather than in the handler.
void warm_up_unwinder()
{
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0)
        return;
    char name[64];
    unw_word_t offset = 0;
    (void)unw_get_proc_name(&cursor, name, sizeof(name), &offset);
    (void)unw_step(&cursor);
}

}

Result<void> install_crash_handler(const CrashReportOptions& options)
{
    TRY(make_directories(options.directory));
    std::string path = options.directory;
    path += '/';
    path += new_uuid_text();
    path += ".txt";
    if (path.size() >= sizeof(s_report_path))
        return Error("crash report path too long");

    copy_truncated(s_report_path, sizeof(s_report_path), path.c_str());
    copy_truncated(s_header, sizeof(s_header), options.header);
    s_extra = options.extra;
    warm_up_unwinder();

    stack_t stack {};
    stack.ss_sp = s_alt_stack;
    stack.ss_size = sizeof(s_alt_stack);
    if (::sigaltstack(&stack, nullptr) != 0)
        return Error::from_errno("sigaltstack", errno);

    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Masking them all means a fault inside the handler ends the process instead of recursing.
    sigemptyset(&action.sa_mask);
    for (const int sig : FATAL_SIGNALS)
        sigaddset(&action.sa_mask, sig);
    for (const int sig : FATAL_SIGNALS) {
        if (::sigaction(sig, &action, nullptr) != 0)
            return Error::from_errno("sigaction", errno);
    }
    return {};
}

std::string crash_report_path()
{
    return std::string(s_report_path);
}

}
