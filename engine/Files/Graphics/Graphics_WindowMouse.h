#pragma once
// Window pixels to room positions: the ports the room drawing used this
// frame (ViewPortTable), letterboxing of the application surface, and the
// view a window position falls in.

#include <cstdint>

constexpr int32_t VIEW_PORT_COUNT = 32;

struct ViewPortRecord {
    bool active = false;
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0; // window pixels
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float angle = 0; // degrees
    int32_t camera = -1;
};
// Entries above 31 are ignored.
void SetViewPort(int32_t index, const ViewPortRecord& record);
void ClearViewPort(int32_t index);
void ResetViewPorts();
const ViewPortRecord& ViewPortAt(int32_t index);

// What the conversion reads of the display; the defaults read the engine's.
struct WindowMouseGeometry {
    int32_t displayWidth = 0, displayHeight = 0; // the surface the frame is drawn to
    int32_t surfaceWidth = 0, surfaceHeight = 0; // the application surface (the display when off)
    bool letterbox = false;                      // keep-aspect with the application surface on
    bool hasRoom = false;
    int32_t roomWidth = 0, roomHeight = 0;
    bool roomViewUsable[8] = {}; // visible, drawing to the screen
};
WindowMouseGeometry CurrentWindowMouseGeometry();

struct RoomPoint {
    int32_t x = 0;
    int32_t y = 0;
};
// Through view v: the point unchanged when the view is not usable (v > 31,
// not active, or a zero-sized port).
RoomPoint WindowToRoomInView(const WindowMouseGeometry& g, int32_t v, int32_t wx, int32_t wy);
// Through the topmost usable view whose port holds the point, else the last
// tried; with no usable view the whole room scaled to the display.
RoomPoint WindowToRoom(const WindowMouseGeometry& g, int32_t wx, int32_t wy);
