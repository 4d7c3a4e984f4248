#pragma once
// The room's draw passes each frame: the application surface the room is
// drawn into, the view, the window passes before and after, the copy of
// the surface to the window and the GUI passes on top.

#include <cstdint>

// Draw event subtypes.
constexpr int32_t DRAW_NORMAL = 0;
constexpr int32_t DRAW_GUI = 64;
constexpr int32_t DRAW_BEGIN = 72;
constexpr int32_t DRAW_END = 73;
constexpr int32_t DRAW_GUI_BEGIN = 74;
constexpr int32_t DRAW_GUI_END = 75;
constexpr int32_t DRAW_PRE = 76;
constexpr int32_t DRAW_POST = 77;

constexpr int32_t APPLICATION_SURFACE_NONE = int32_t(0xFEEEDEAD);

struct ApplicationSurfaceState {
    int32_t texture = APPLICATION_SURFACE_NONE; // texture table id
    bool enabled = true;
    bool active = true;
    bool drawEnabled = true;
    int32_t width = 0, height = 0;
    int32_t restoreWidth = 0, restoreHeight = 0;
};
ApplicationSurfaceState& GetApplicationSurface();
void ApplicationSurfaceEnable(bool on);

struct RoomPassState {
    int32_t viewCurrent = 0;
    bool inGUIPass = false;
    bool deferredClear = false;
    float cull[4] {};
    // Multiplies every view port before it becomes a viewport.
    float portScaleX = 1.0f, portScaleY = 1.0f;
    uint32_t windowColour = 0xFF000000u;
};
RoomPassState& GetRoomPassState();
uint32_t GetWindowColour();
void SetWindowColour(uint32_t colour);

// The whole frame's drawing of the current room.
void DrawRoom();
// At room start: the surface takes the room's size, or the size the
// visible views' ports span.
void FitApplicationSurfaceToRoom();
// Views follow their target instances; the port scale maps the ports onto
// the application surface.
void UpdateViews();
void DrawApplicationSurface(int32_t x, int32_t y, int32_t width, int32_t height, bool keepAspect, bool resetStates);
// GUI view matrix (row-vector), scale and offset, from the GUI settings;
// the inverse also becomes the window-to-GUI mapping.
void ComputeGUITransform(float view[16], float inverse[16], float* sx, float* sy, float* ox, float* oy);
// Sets the GUI layer's matrices for what the GUI pass draws next.
void ApplyGUIProjection();
// The rectangle the game image takes in the window: the client area, or
// its letterboxed part when the surface is on and keeps its aspect.
struct GameImageRect {
    float left, top, right, bottom;
};
GameImageRect GetApplicationSurfaceRect();
// The surface's size, or the window's while the surface is off.
int32_t ApplicationSurfaceCurrentWidth();
int32_t ApplicationSurfaceCurrentHeight();
// Frees the surface (device going away).
void ReleaseApplicationSurface();
