// The rooms' part in the shell's steps: the room tables and storage, the
// current room's working copy, and persistent rooms and instances.
#include "engine/Files/Room/Room_Room.h"
#include "engine/Services/Services_RunSteps.h"

namespace {

void clean_up_persistent_instances() {
    if (CRoom* room = CurrentRoom()) room->CleanUpPersistentInstances();
}

void scroll_backgrounds() {
    if (CRoom* room = CurrentRoom()) room->ScrollBackgrounds();
}

const RunStepAction FREE_ROOM_TABLES(RunStep::FreeRoomTables, FreeRoomTables);
const RunStepAction CLEAN_UP_PERSISTENT(RunStep::CleanUpPersistentInstances, clean_up_persistent_instances);
const RunStepAction SCROLL_BACKGROUNDS(RunStep::ScrollBackgrounds, scroll_backgrounds);
// A non-persistent room's working copy deleted at room end.
const RunStepAction FREE_CURRENT_ROOM(RunStep::FreeCurrentRoom, RoomFreeCurrent);
// Room storage sized to the room table, every entry empty.
const RunStepAction RESET_ROOM_STORAGE(RunStep::ResetRoomStorage, ResetRoomStorage);
// Every working copy deleted; no current room.
const RunStepAction DELETE_ROOM_RECORDS(RunStep::DeleteAllRoomRecords, DeleteAllRoomRecords);

// Persistent instances of the room that ends, kept for the next room.
const RunStepAction COLLECT_PERSISTENT(RunStep::CollectPersistentInstances, CollectPersistentInstances);
// A persistent room keeps no carried instance.
const RunStepAction REMOVE_CARRIED(RunStep::RemoveCarriedInstancesFromRoom, RemoveCarriedInstancesFromRoom);
// The persistent room's record keeps its instances, out of the id map and
// their objects' lists, until it is entered again.
const RunStepAction STORE_ROOM_AWAY(RunStep::StoreRoomAway, StoreRoomAway);
const RunStepAction REENTER_STORED_ROOM(RunStep::ReenterStoredRoom, ReenterStoredRoom);
const RunStepAction BRING_IN_PERSISTENT(RunStep::BringInPersistentInstances, BringInPersistentInstances);
// Instances still carried are freed (game restart).
const RunStepAction CLEAR_PERSISTENT_LISTS(RunStep::ClearPersistentLists, ClearPersistentLists);
// Shutdown: the current room's instances, then the carried ones.
const RunStepAction FREE_ALL_INSTANCES(RunStep::FreeAllInstances, FreeAllInstances);
const RunStepAction FREE_PERSISTENT(RunStep::FreePersistentInstances, FreePersistentInstances);

}  // namespace
