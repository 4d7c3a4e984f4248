// The objects' part in the shell's steps: their event lists and table, and
// the alarm, outside-room and time line phases.
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Phases.h"
#include "engine/Files/Object/Object_Resource.h"
#include "engine/Files/Object/Object_TimeLines.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

const RunStepAction BUILD_EVENT_LISTS(RunStep::BuildEventObjectLists, BuildEventObjectLists);
const RunStepAction FREE_EVENT_LISTS(RunStep::FreeEventObjectLists, FreeEventObjectLists);
const RunStepAction FREE_OBJECT_TABLE(RunStep::ObjectTableFree, ObjectTableFree);
const RunStepAction ALARM_EVENTS(RunStep::PerformAlarmEvents, ProcessAlarms);
// Outside-room and boundary events.
const RunStepAction OTHER_EVENTS(RunStep::PerformOtherEvents, ProcessBoundaryEvents);
const RunStepAction TIME_LINES(RunStep::UpdateTimeLines, ProcessTimeLines);

}  // namespace
