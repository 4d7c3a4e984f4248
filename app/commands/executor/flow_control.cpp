// Flow-control commands. Note cards (ids 4 to 6) only label the list: they
// run nothing and their line goes.

#include "app/commands/executor/executor.h"

namespace executor {

namespace {

Outcome note_card(LineContext&) { return Outcome::Done; }

}  // namespace

void bind_flow_control(DispatchTable& table) {
    for (size_t id : {4, 5, 6}) table[id] = note_card;
}

}  // namespace executor
