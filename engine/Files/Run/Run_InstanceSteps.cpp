// The instance order's part in the shell's steps.
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Run/Run_InstanceOrder.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

void clear_activation_change_list() { GetInstanceWorld().activationChangeList.clear(); }

const RunStepAction CLEAR_PENDING(RunStep::ClearPendingInstanceLists, ClearPendingInstanceLists);
const RunStepAction APPLY_PENDING(RunStep::ApplyPendingInstanceChanges, ApplyPendingInstanceChanges);
const RunStepAction ACTIVATE_PENDING(RunStep::ActivatePendingInstances, ActivatePendingInstances);
const RunStepAction CLEAR_ACTIVATION_CHANGES(RunStep::ClearActivationChangeList, clear_activation_change_list);

}  // namespace
