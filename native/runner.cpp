// The engine's callbacks and console, kept from the hand-over calls.
#include "native/runner.h"

#include "native/exports.h"

#include <atomic>
#include <cstdio>

namespace dllext {

namespace {

using PostEvent = void (*)(int32_t mapIndex, int32_t subtype);
using CreateMap = int32_t (*)(int32_t count, ...);
using ConsoleOutput = void (*)(const char* format, ...);

std::atomic<PostEvent> g_post{nullptr};
std::atomic<CreateMap> g_createMap{nullptr};
std::atomic<ConsoleOutput> g_console{nullptr};

constexpr int32_t RUNNER_CONSOLE_SLOT = 1;

}  // namespace

bool post_event(int32_t subtype, const EventPair* pairs, int32_t count) {
    const PostEvent post = g_post.load();
    const CreateMap create = g_createMap.load();
    if (post == nullptr || create == nullptr) return false;
    // The map maker takes its triples as variable arguments; events here
    // carry at most three entries.
    const EventPair none{nullptr, 0, nullptr};
    const EventPair& a = count > 0 ? pairs[0] : none;
    const EventPair& b = count > 1 ? pairs[1] : none;
    const EventPair& c = count > 2 ? pairs[2] : none;
    const int32_t used = count > 3 ? 3 : count;
    const int32_t map = create(used, a.key, a.number, a.text, b.key, b.number, b.text, c.key, c.number, c.text);
    post(map, subtype);
    return true;
}

bool post_social(double type) {
    const EventPair pair{"Type", type, nullptr};
    return post_event(EVENT_SOCIAL, &pair, 1);
}

void log_line(std::string_view text) {
    const std::string line = "dllextension: " + std::string(text) + "\n";
    if (const ConsoleOutput console = g_console.load()) console("%s", line.c_str());
    else std::fputs(line.c_str(), stderr);
}

void log_once(bool& flag, std::string_view text) {
    if (flag) return;
    flag = true;
    log_line(text);
}

}  // namespace dllext


void RegisterCallbacks(void* postEvent, void* createMap, void*, void*) {
    dllext::g_post.store(reinterpret_cast<dllext::PostEvent>(postEvent));
    dllext::g_createMap.store(reinterpret_cast<dllext::CreateMap>(createMap));
}

// The engine's callback table; only the console is kept.
void ZBExtensionInitialise(void* const* table, uint64_t size) {
    if (table == nullptr || size < (dllext::RUNNER_CONSOLE_SLOT + 1) * sizeof(void*)) return;
    dllext::g_console.store(reinterpret_cast<dllext::ConsoleOutput>(table[dllext::RUNNER_CONSOLE_SLOT]));
}
