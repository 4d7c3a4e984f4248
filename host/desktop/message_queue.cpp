#include "host/desktop/message_queue.h"

#include <deque>
#include <mutex>

namespace host {
namespace {

std::mutex g_lock;
std::deque<WindowMessage> g_queue;
void (*g_pump)() = nullptr;

}  // namespace

bool peek_message(WindowMessage& out) {
    if (g_pump != nullptr) g_pump();
    std::lock_guard guard(g_lock);
    if (g_queue.empty()) return false;
    out = g_queue.front();
    g_queue.pop_front();
    return true;
}

void post_message(uint32_t message, uint64_t wparam, int64_t lparam) {
    std::lock_guard guard(g_lock);
    g_queue.push_back({message, wparam, lparam});
}

void post_quit_message(int32_t exitCode) { post_message(WM_QUIT, static_cast<uint64_t>(exitCode), 0); }

void set_event_pump(void (*pump)()) { g_pump = pump; }

void clear_messages() {
    std::lock_guard guard(g_lock);
    g_queue.clear();
}

}  // namespace host
