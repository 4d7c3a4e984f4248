#pragma once
// Per-frame event phases that go through the per-event object lists.

#include <cstdint>

// subtype: 1 begin step, 0 step, 2 end step.
void PerformStepEvents(int32_t subtype);
void ProcessAlarms();
// Other events 0 (outside room, once per excursion) and 1 (intersect
// boundary); the view events need views and are not delivered yet.
void ProcessBoundaryEvents();
