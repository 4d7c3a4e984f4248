#pragma once
// What the library gets from the engine that loads it: the callbacks to post
// asynchronous events with an event map, and the console to log to. Both are
// handed over while the engine defines the library's functions, before any
// of them is called; events may then be posted from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace dllext {

// Asynchronous event subtypes the application listens to.
constexpr int32_t EVENT_SOCIAL = 70;
constexpr int32_t EVENT_SYSTEM = 75;

// One entry of an event map: the text when given, else the number.
struct EventPair {
    const char* key;
    double number;
    const char* text;
};

// False when the engine handed over no callbacks (the event is dropped).
bool post_event(int32_t subtype, const EventPair* pairs, int32_t count);
// A Social event whose map holds only "Type".
bool post_social(double type);

// A line on the engine's console (stderr before the hand-over).
void log_line(std::string_view text);
// Logs the text only the first time `flag` is seen unset.
void log_once(bool& flag, std::string_view text);

}  // namespace dllext
