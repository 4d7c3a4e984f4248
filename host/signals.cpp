#include "host/signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

namespace host {

namespace {

constexpr int CLOSE_SIGNALS[] = { SIGTERM, SIGINT };

// Lock-free, so the handler may touch it.
std::atomic<int> s_close_requested { 0 };
static_assert(std::atomic<int>::is_always_lock_free);

void on_close_signal(int)
{
    s_close_requested.store(1);
    // Spent until the request is taken: a second signal of either kind takes the default path.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal_number : CLOSE_SIGNALS)
        sigaction(signal_number, &fallback, nullptr);
}

Result<void> set_handlers(void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int signal_number : CLOSE_SIGNALS) {
        if (sigaction(signal_number, &action, nullptr) != 0)
            return Error::from_errno("sigaction", errno);
    }
    return {};
}

}

Result<void> install_close_signals()
{
    return set_handlers(on_close_signal, SA_RESTART);
}

void remove_close_signals()
{
    (void)set_handlers(SIG_DFL, 0);
    s_close_requested.store(0);
}

bool take_close_request()
{
    if (s_close_requested.exchange(0) == 0)
        return false;
    // Taken means the program still pumps: the next signal closes gently again.
    (void)install_close_signals();
    return true;
}

}
