#pragma once
// The frame loop: one FrameStep paces, then under the buffer lock ticks
// audio, runs a game frame (input, the update phases in their fixed order,
// drawing, a collector step), presents and acts on a room change.

#include <cstdint>

// Frame-loop state (main thread only). NewRoom is declared with the shell's
// services (Services_Shell.h).
extern bool GameRunning;
extern bool DebuggerPaused;
extern bool DrawEnabled;
extern int32_t FramesPerSecond;
extern int32_t FramesThisSecond;
extern int64_t SecondMark;
extern int64_t FrameStartTime;
extern int64_t PreviousStepTime;
extern int64_t DeltaTime;
// Frames a second the last frame's own work would allow (fps_real).
extern float RealFrameRate;
extern int64_t LastGameFrameTime;
extern int32_t DisplayResetCountdown;
// Frames drawn; the room render reads it.
extern int64_t DrawCounter;

// Everything above (and NewRoom) back to process-start values.
void ResetFrameLoopState();

// The steps of a game frame, by position; a rollback session calls them
// itself, so the order never changes.
struct FramePhaseTable {
    int32_t initialised;
    void (*wholeFrame)();
    void (*begin)();
    void (*pendingLoad)();
    void (*input)();
    void (*update)();
    void (*draw)();
    void (*collect)();
    void (*pendingChanges)();
    bool (*roomChange)();
};
using FrameHook = void (*)(FramePhaseTable* table);

FramePhaseTable* GetFramePhaseTable();
// Null removes the hook; returns the table.
FramePhaseTable* SetGameFrameHook(FrameHook hook);

// One pass of the loop; returns the frame rate for the next frame.
int32_t FrameStep();
void RunGameFrame();
void GameFrame();
void FramePhaseBegin();
void FramePhaseInput();
void UpdateStep();
void DrawStep();
void FramePhaseCollect();

void SetFrameCounter(int64_t frame);
int64_t GetFrameCounter();
void SetRollbackActive(bool active);
bool IsRollbackActive();
int64_t GetDeferredDestroyFrame();
