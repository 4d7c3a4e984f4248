#pragma once
// The running button's executor: one Step per frame polls the wait, moves the
// button's own clock and runs every due line of `action_list` through the
// dispatch table, one handler per command id.
//
//     executor::step(run);                 // what the Step event does
//     executor::dispatch_table()[15];      // the handler of command 15
//
// Every handler answers one Outcome; the step does the bookkeeping after it.

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <cstdint>
#include <string_view>

#include "engine/vsl/vsl.h"

struct ZBObjectBase;

namespace executor {

// The clock value that means "no line is waiting for its time".
inline constexpr int64_t NO_PENDING_LINE = 9999999999;
inline constexpr int32_t COMMAND_COUNT = 349;
// Stored lines of the old HTTP command run as its successor.
inline constexpr double LEGACY_HTTP_ID = 901;
inline constexpr double HTTP_ID = 309;
// How long a command waits for its result variable unless it says otherwise.
inline constexpr double RESULT_WAIT_MS = 30000;

enum class Outcome {
    Done,            // bookkeeping runs; the line goes unless `delete_it` was cleared
    Keep,            // the line stays in `action_list` (block markers)
    WaitStarted,     // the handler began a wait and removed its line; the frame ends
    RetryNextFrame,  // the frame ends, the same line runs again next frame
    SelfDestroyed,   // the run is gone; nothing of it may be touched
};

// The line being run, as every handler sees it.
struct LineContext {
    ZBObjectBase* self;
    Value line;  // the CommandInstance map
    Value info;  // CommandInfo {name, buttonID, line}
    int32_t id;  // the command id after the legacy rewrite
};

using Handler = Outcome (*)(LineContext& line);
using DispatchTable = std::array<Handler, COMMAND_COUNT>;

// A family of commands: its ids (ranges, inclusive) and what binds their
// handlers. A family without a binder is not built yet.
struct IdRange {
    int32_t first, last;
};
struct Family {
    std::string_view name;
    std::initializer_list<IdRange> ids;
    void (*bind)(DispatchTable& table);
};
// Every family, each id 0 to 348 in exactly one of them.
std::span<const Family> families();
// The table, built once: ids of families not built report "not available yet".
const DispatchTable& dispatch_table();
// The handler every unbuilt id shares.
Outcome not_available(LineContext& line);

// One frame of the Step event on a running button.
void step(ZBObjectBase* self);

// The wait protocol: code, deadline and start set, `next_ms` 0, the line at
// `count` removed, `error_type` -1. Answers WaitStarted for the handler.
Outcome begin_wait(ZBObjectBase* self, double code, double deadline);

// True when the wait code's condition holds now (codes 1 to 15 and 18).
bool wait_condition_holds(ZBObjectBase* self, double code);
// The comparisons of codes 2 to 7 (and 8 to 13): 0 equal, 1 differs,
// 2 greater, 3 less, 4 greater or equal, 5 less or equal.
bool wait_condition_holds_for(const Value& current, const Value& wanted, int32_t op);

// The report shown when a command raises a script error the handler did not
// catch: deck, button, command and line, then the error's message and trace.
std::string command_error_report(const Value& exception, const Value& info);

}  // namespace executor
