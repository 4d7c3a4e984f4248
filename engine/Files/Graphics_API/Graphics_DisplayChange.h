#pragma once
// Changes of the display after start-up: window size and fullscreen
// changes carried out by the frame loop's display reset, and rebuilding
// everything after the device is lost.

#include <cstdint>

struct DisplayChangeState {
    int32_t pendingWidth = -1, pendingHeight = -1;   // -1: none
    int32_t windowedWidth = -1, windowedHeight = -1; // saved while fullscreen
};
DisplayChangeState& GetDisplayChangeState();

// The size the window should get at the next reset.
void SetPendingDisplaySize(int32_t width, int32_t height);
// Each frame of the reset countdown but the last: windowed with a size
// pending, the window and the drawing buffer take it.
void KeepWindowClientSize();
// The last frame of the countdown.
bool ResetDisplay();
void ApplyDisplayChange();
// A new device in place of a lost one; textures come back on their next use.
void RecoverLostDevice();
