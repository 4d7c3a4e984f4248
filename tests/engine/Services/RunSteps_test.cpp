// The shell's steps run the actions engine areas registered from their own
// folders; a step no area acts on does nothing, and tests still see every
// step by its name.
#include "engine/Services/Services_Run.h"

#include "engine/Files/Run/RecordingRunServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RunStepsTest, EveryStepHasItsOwnNameAndTheAreasTheirActions) {
    std::set<std::string> names;
    std::set<std::string> acted;
    for (int32_t i = 0; i < static_cast<int32_t>(RunStep::Count); ++i) {
        const RunStep step = static_cast<RunStep>(i);
        names.insert(RunStepName(step));
        if (RunStepActionOf(step) != nullptr) acted.insert(RunStepName(step));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(RunStep::Count));
    EXPECT_STREQ(RunStepName(RunStep::RegisterBuiltinImages), "RegisterBuiltinImages");
    EXPECT_STREQ(RunStepName(RunStep::ResetTextDrawing), "ResetTextDrawing");
    // The steps that had a body of their own before the areas registered them.
    const std::set<std::string> withBody = {
        "DisplayResetStep",  "DisplayReset", "RoomRenderPass", "FitApplicationSurfaceToRoom",
        "ApplyOptionDrawColour", "ResetDrawingState", "FreeSprites", "FreeFonts", "ResetTextDrawing",
        "FreeBuffers", "SocketPoll", "FreeAllSockets", "ExtensionFrame", "ProcessAsyncRequests", "InitBuiltinVariables",
        "ResetGlobalVariableMarks", "CloseTextFileSlots", "ResetSaveAreaNames", "GCDetachGlobals",
        "CollectAllGenerations", "GCReset", "GCForgetGlobals",
        "ClearPendingInstanceLists", "ApplyPendingInstanceChanges", "ActivatePendingInstances",
        "ClearActivationChangeList", "BuildEventObjectLists", "FreeEventObjectLists", "ObjectTableFree",
        "PerformAlarmEvents", "PerformOtherEvents", "UpdateTimeLines", "FreeRoomTables",
        "CleanUpPersistentInstances", "CollectPersistentInstances", "RemoveCarriedInstancesFromRoom",
        "StoreRoomAway", "ReenterStoredRoom", "BringInPersistentInstances", "ClearPersistentLists",
        "FreeAllInstances", "FreePersistentInstances", "ScrollBackgrounds", "FreeCurrentRoom",
        "ResetRoomStorage", "DeleteAllRoomRecords",
        "ClearVirtualKeys", "UpdatePauseEvent", "ResetDisplayState",
        "ApplyOptionCursor", "ResetHighScores", "SaveHighScores",
        "InitInputState", "UpdateInputState", "PerformKeyboardEvents", "PerformMouseEvents",
        "ShutdownInputState", "GamepadAnnounceAll",
        "PrepareAudio", "AudioPrepareSounds", "Audio_Tick", "StopAllSounds", "ShutdownAudio",
    };
    EXPECT_EQ(acted, withBody);
}

TEST(RunStepsTest, TheRecordingFakeSeesEachStepByName) {
    RecordingRunServices services;
    services.ProfilerFrameStart();
    services.FreeSprites();
    services.Step(RunStep::VideoStep);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"ProfilerFrameStart", "FreeSprites", "VideoStep"}));
}

}  // namespace
