// A native library for the extension tests: functions of every call shape,
// the callback hand-over and the per-frame entry. Built beside a "foreign"
// library that exports none of the names the tests declare.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef PROBE_FOREIGN
PROBE_EXPORT double unrelated_function() { return 1; }
#else

namespace {
using PostEvent = void (*)(int32_t, int32_t);
using CreateMap = int32_t (*)(int32_t, ...);
using ConsoleOutput = void (*)(const char*, ...);
PostEvent g_post = nullptr;
CreateMap g_createMap = nullptr;
uint64_t g_interfaceSize = 0;
int g_handOvers = 0;
int g_frames = 0;
int g_calls = 0;
std::string g_text;
}  // namespace

PROBE_EXPORT double probe_add3(double a, double b, double c) { return ++g_calls, a + 10 * b + 100 * c; }
PROBE_EXPORT const char* probe_join(const char* text, double n) {
    g_text = std::string(text != nullptr ? text : "(null)") + ":" + std::to_string(static_cast<int>(n));
    return g_text.c_str();
}
PROBE_EXPORT double probe_length(const char* text) { return text != nullptr ? static_cast<double>(std::strlen(text)) : -1; }
PROBE_EXPORT const char* probe_null() { return nullptr; }
PROBE_EXPORT double probe_mixed4(const char* a, double b, const char* c, double d) {
    return static_cast<double>(std::strlen(a)) + b + 100 * static_cast<double>(std::strlen(c)) + 1000 * d;
}
PROBE_EXPORT double probe_sum16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                                double a8, double a9, double a10, double a11, double a12, double a13, double a14,
                                double a15) {
    const double all[] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    double weighted = 0;
    for (int i = 0; i < 16; ++i) weighted += all[i] * (i + 1);
    return weighted;
}
PROBE_EXPORT double probe_calls() { return g_calls; }

PROBE_EXPORT void probe_RegisterCallbacks(void* post, void* createMap, void*, void*) {
    g_post = reinterpret_cast<PostEvent>(post);
    g_createMap = reinterpret_cast<CreateMap>(createMap);
    ++g_handOvers;
}
PROBE_EXPORT double probe_hand_overs() { return g_handOvers; }
// Posts a Social event {"value": value, "name": "probe"}.
PROBE_EXPORT double probe_post(double value) {
    if (g_post == nullptr) return 0;
    g_post(g_createMap(2, "value", value, static_cast<const char*>(nullptr), "name", 0.0, "probe"), 70);
    return 1;
}

PROBE_EXPORT void ZBExtensionInitialise(void* const* table, uint64_t size) {
    g_interfaceSize = size;
    reinterpret_cast<ConsoleOutput>(table[1])("probe received %d slots\n", static_cast<int>(size / sizeof(void*)));
}
PROBE_EXPORT double probe_interface_size() { return static_cast<double>(g_interfaceSize); }
PROBE_EXPORT void ZBExtensionFrame() { ++g_frames; }
PROBE_EXPORT double probe_frames() { return g_frames; }
#endif
