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

void* const* g_table = nullptr;

PROBE_EXPORT void ZBExtensionInitialise(void* const* table, uint64_t size) {
    static void* copy[94];
    for (int i = 0; i < 94; ++i) copy[i] = table[i];
    g_table = copy;
    g_interfaceSize = size;
    reinterpret_cast<ConsoleOutput>(table[1])("probe received %d slots\n", static_cast<int>(size / sizeof(void*)));
}
PROBE_EXPORT double probe_interface_size() { return static_cast<double>(g_interfaceSize); }

template <typename F>
F runner(int slot) {
    return reinterpret_cast<F>(g_table[slot]);
}

// Uses the callback table the way a library would; a bit per check that
// held, and a Social event {"name": "runner"} with a nested list.
PROBE_EXPORT double probe_runner_check() {
    if (g_table == nullptr) return -1;
    int bits = 0;
    alignas(8) unsigned char value[16] = {};
    runner<void (*)(void*, const char*)>(28)(value, "text");
    if (runner<int32_t (*)(const void*)>(26)(value) == 1) bits |= 1;
    if (std::strcmp(runner<const char* (*)(const void*)>(71)(value), "string") == 0) bits |= 2;
    runner<void (*)(void*)>(27)(value);
    if (runner<int32_t (*)(const void*)>(26)(value) == 5) bits |= 4;
    void* mutex = runner<void* (*)(const char*)>(41)("probe");
    if (mutex != nullptr && runner<bool (*)(void*)>(43)(mutex)) {
        runner<void (*)(void*)>(44)(mutex);
        runner<void (*)(void*)>(42)(mutex);
        bits |= 8;
    }
    const int32_t list = runner<int32_t (*)()>(56)();
    runner<void (*)(int32_t, int64_t)>(66)(list, 7);
    const int32_t map = runner<int32_t (*)(int32_t, ...)>(47)(1, "name", 0.0, "runner");
    if (runner<bool (*)(int32_t, const char*, int32_t)>(57)(map, "list", list) &&
        runner<bool (*)(int32_t, const char*, bool)>(72)(map, "ok", true)) {
        runner<void (*)(int32_t, int32_t)>(45)(map, 70);
        bits |= 16;
    }
    if (runner<bool (*)(const char*)>(84)("/")) bits |= 32;
    char encoded[8];
    const auto base64 = runner<bool (*)(const void*, size_t, char*, size_t)>(65);
    if (base64("abc", 3, encoded, sizeof encoded) && std::strcmp(encoded, "YWJj") == 0 && !base64("a", 1, encoded, 4))
        bits |= 64;
    int64_t* word = runner<int64_t* (*)()>(54)();
    if (word != nullptr) {
        *word = 5;
        if (*runner<int64_t* (*)()>(54)() == 5) bits |= 128;
    }
    runner<void (*)(const char*, bool)>(83)("/probe-folder/", true);
    if (runner<bool (*)(const char*)>(81)("/probe-folder/inside") && !runner<bool (*)(const char*)>(81)("/elsewhere"))
        bits |= 256;
    return bits;
}
PROBE_EXPORT void ZBExtensionFrame() { ++g_frames; }
PROBE_EXPORT double probe_frames() { return g_frames; }
#endif
