#pragma once
// The active list's depth order and the queued instance changes (depth,
// object, activation) that take effect between update phases, never in the
// middle of a walk over the list.

#include <cstdint>
#include <vector>

class CInstance;

// After the last instance whose list depth is not above the instance's
// depth, so equals keep their placing order; sets the list depth.
void InsertByDepth(std::vector<CInstance*>& list, CInstance* inst);
// The `depth` setter: the list order follows at the next apply.
void InstanceSetDepth(CInstance* inst, float depth);

void ApplyPendingInstanceChanges();
void ApplyDepthChanges();
void ActivatePendingInstances();
void RemoveInstanceFromPendingLists(CInstance* inst);
bool PendingListRemove(std::vector<CInstance*>& list, CInstance* inst);
void ClearPendingInstanceLists();
