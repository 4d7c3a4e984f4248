#pragma once
// The running-button object's own events besides the Step: creation, the
// private copy of the command list, the end of a run and the End Step.
// Each takes the instance (or a struct standing in for it in tests).

#include "engine/vsl/vsl.h"

struct ZBObjectBase;

namespace running_button {

// The Create event: clock, wait state and the empty lists.
void create(ZBObjectBase* self);
// User Event 0: this run moves onto its own copy of its command list, once.
void make_private_copy(ZBObjectBase* self);
// The Destroy event: held keys and mouse buttons released, the deck apps
// told, the run key freed and the next queued run started, lists freed.
void end_run(ZBObjectBase* self);
// The End Step: transition entries advanced; true when the run is finished
// and its instance should be destroyed.
bool end_step(ZBObjectBase* self);

// Releases a simulated mouse button (1 left ... 5 forward) through the
// native support library. Tests put a recorder in its place.
using MouseRelease = void (*)(double button);
void use_mouse_release_for_tests(MouseRelease release);

}  // namespace running_button
