#pragma once
// Frame pacing: the game clock, the wait before each frame, the sleep that
// spends it, and the trimming of pooled free objects in the idle time.
// Times are microseconds of host::clock().

#include <cstdint>

// Pacing settings.
extern int32_t TargetFPS;            // this frame's rate; graphics reads it for vsync timing
extern bool TimingEnabled;           // the remote debugger can switch pacing off
extern bool VsyncWanted;             // the display's vsync setting
extern float DisplayFrequency;       // refresh rate in hertz
extern uint32_t SleepMargin;         // milliseconds of the wait not spent asleep
extern bool SleepTiming;             // display_set_timing_method(0)
extern bool VsyncTimingUnsupported;  // the present cannot pace by vsync
extern int32_t SwapInterval;         // display refreshes per presented frame

// Everything above back to its start value.
void ResetPacingSettings();

struct GameClock {
    int64_t accumulatedTime = 0;
    int64_t lastTick = 0;
    bool paused = false;
    double speed = 0.0;  // frames per second; 0 or less: not set
    int64_t lastDelta = 0;
};
extern GameClock g_GameClock;

void GameClockTick();
void GameClockReset();
void SetGameSpeed(double fps);
// The speed when set; else what the last tick's step implies; else 30.
double GetGameSpeedFPS();

// The wait before a frame of `fps` that began `elapsed` after the previous
// one. `unpaced`: no wait at all (a game clock without speed). When the
// rate is known and the display's refresh is within 0.1 of a whole multiple
// (1 to 4) of it, and the present can pace by vsync, the present paces:
// SwapInterval is chosen and the wait is 0. Only with TimingEnabled is
// SwapInterval touched.
int64_t ComputeFrameWait(int32_t fps, bool rateKnown, bool unpaced, int64_t elapsed);

// When the next frame is due, for frames paced by sleeping at `fps`: the
// previous deadline plus one frame time, on a timeline anchored at
// `previousStart` (the last frame's start) whenever pacing (re)starts or the
// rate changes. A late wake-up therefore shortens the next wait instead of
// delaying every later frame. More than two frames behind, the timeline
// starts again at `now` (due at once) rather than catching up in a burst.
int64_t NextFrameDeadline(int64_t previousStart, int64_t now, int32_t fps);
// Forgets the timeline: the display paces, or nothing does.
void ResetFrameTimeline();

// Drains window messages, then sleeps until the absolute `deadline` in one
// wake-up (at most 3 seconds). An exact absolute wake needs no spinning on
// the clock, so an idle program stays asleep between its frames.
void SleepUntil(int64_t deadline);

// Sleeps up to 3 seconds. With `spin` window messages are drained first and
// the sleep ends on an absolute deadline, as `SleepUntil`.
void SleepMicroseconds(int64_t microseconds, bool spin);

// Object kinds with a pooled free list.
constexpr int32_t OBJECT_KIND_COUNT = 23;
// Deletes pooled free objects, kind by kind, checking the clock after every
// eighth deletion of a list; returns the budget left (never below 0).
int64_t TrimObjectFreeLists(int64_t budget);
