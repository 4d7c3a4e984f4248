#pragma once
// Per-frame event phases that go through the per-event object lists.

#include <cstdint>

// subtype: 1 begin step, 0 step, 2 end step.
void PerformStepEvents(int32_t subtype);
void ProcessAlarms();
// Other events 0 (outside room, once per excursion), 1 (intersect
// boundary), and with views enabled 40 + j (outside view j) and 50 + j
// (boundary of view j) for each visible view.
void ProcessBoundaryEvents();
