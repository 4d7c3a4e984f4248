#include "engine/Files/Graphics/Graphics_WindowMouse.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Value.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_Format.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Platform/Platform_Window.h"

#include <array>
#include <cmath>

namespace {

std::array<ViewPortRecord, VIEW_PORT_COUNT> g_ports;

struct Offsets {
    double l = 0, m = 0;
};

Offsets letterbox_offsets(const WindowMouseGeometry& g)
{
    Offsets o;
    if (!g.letterbox || g.surfaceWidth <= 0 || g.surfaceHeight <= 0)
        return o;
    const double W = g.displayWidth, H = g.displayHeight, w = g.surfaceWidth, h = g.surfaceHeight;
    if (H > W / (w / h))
        o.m = std::trunc((H - h / w * W) * 0.5);
    else
        o.l = std::trunc((W - w / h * H) * 0.5);
    return o;
}

// The window point in application-surface pixels (port origin not taken off).
void to_surface(const WindowMouseGeometry& g, const Offsets& o, int32_t wx, int32_t wy, double& x, double& y)
{
    x = std::trunc(double(g.surfaceWidth) / (g.displayWidth - 2 * o.l) * (wx - o.l));
    y = std::trunc((wy - o.m) * double(g.surfaceHeight) / (g.displayHeight - 2 * o.m));
}

bool usable(int32_t v)
{
    if (v < 0 || v >= VIEW_PORT_COUNT)
        return false;
    const ViewPortRecord& p = g_ports[size_t(v)];
    return p.active && p.portWidth != 0 && p.portHeight != 0;
}

bool qualifies(const WindowMouseGeometry& g, int32_t v)
{
    return g_ports[size_t(v)].active && v < 8 && g.roomViewUsable[v];
}

} // namespace

void SetViewPort(int32_t index, const ViewPortRecord& record)
{
    if (index < 0 || index >= VIEW_PORT_COUNT)
        return;
    g_ports[size_t(index)] = record;
    g_ports[size_t(index)].active = true;
}

void ClearViewPort(int32_t index)
{
    if (index >= 0 && index < VIEW_PORT_COUNT)
        g_ports[size_t(index)] = ViewPortRecord {};
}

void ResetViewPorts() { g_ports.fill(ViewPortRecord {}); }

const ViewPortRecord& ViewPortAt(int32_t index) { return g_ports[size_t(index)]; }

WindowMouseGeometry CurrentWindowMouseGeometry()
{
    WindowMouseGeometry g;
    const GraphicsDisplay& display = GetGraphicsDisplay();
    const host::ClientSize client = host::window_client_size();
    g.displayWidth = display.backBufferWidth > 0 ? display.backBufferWidth : client.width;
    g.displayHeight = display.backBufferHeight > 0 ? display.backBufferHeight : client.height;
    const ApplicationSurfaceState& surface = GetApplicationSurface();
    const bool surfaceOn = surface.active && surface.width > 0 && surface.height > 0;
    g.surfaceWidth = surfaceOn ? surface.width : g.displayWidth;
    g.surfaceHeight = surfaceOn ? surface.height : g.displayHeight;
    g.letterbox = surfaceOn && (GetGameDataHeader().flags & HEADER_KEEP_ASPECT) != 0;
    if (const CRoom* room = CurrentRoom()) {
        g.hasRoom = true;
        g.roomWidth = room->width;
        g.roomHeight = room->height;
        for (int32_t i = 0; i < 8; ++i)
            g.roomViewUsable[i] = room->viewsEnabled && room->views[size_t(i)].visible && room->views[size_t(i)].surfaceId == -1;
    }
    return g;
}

// The view's own rectangle stands for its camera: rooms here have no camera
// objects, and the drawing uses the same rectangle.
RoomPoint WindowToRoomInView(const WindowMouseGeometry& g, int32_t v, int32_t wx, int32_t wy)
{
    if (!usable(v) || g.displayWidth <= 0 || g.displayHeight <= 0)
        return { wx, wy };
    const ViewPortRecord& p = g_ports[size_t(v)];
    const Offsets o = letterbox_offsets(g);
    double x = 0, y = 0;
    to_surface(g, o, wx, wy, x, y);
    x -= p.portX;
    y -= p.portY;
    if (std::fabs(p.angle) < 0.0001)
        return { int32_t(std::lround(p.viewX + x * p.viewWidth / p.portWidth)),
            int32_t(std::lround(p.viewY + y * p.viewHeight / p.portHeight)) };
    const double theta = -p.angle * M_PI / 180.0;
    const double dx = x * p.viewWidth / p.portWidth - p.viewWidth / 2;
    const double dy = y * p.viewHeight / p.portHeight - p.viewHeight / 2;
    return { int32_t(std::lround(std::cos(theta) * dx + p.viewX + p.viewWidth / 2 + std::sin(theta) * dy)),
        int32_t(std::lround(p.viewY + p.viewHeight / 2 - std::sin(theta) * dx + std::cos(theta) * dy)) };
}

RoomPoint WindowToRoom(const WindowMouseGeometry& g, int32_t wx, int32_t wy)
{
    const Offsets o = letterbox_offsets(g);
    bool any = false;
    for (int32_t v = 0; v < VIEW_PORT_COUNT && g.hasRoom; ++v)
        any = any || qualifies(g, v);
    if (any) {
        RoomPoint last { wx, wy };
        double sx = 0, sy = 0;
        to_surface(g, o, wx, wy, sx, sy);
        for (int32_t v = VIEW_PORT_COUNT - 1; v >= 0; --v) {
            if (!qualifies(g, v))
                continue;
            last = WindowToRoomInView(g, v, wx, wy);
            const ViewPortRecord& p = g_ports[size_t(v)];
            if (sx >= p.portX && sx < p.portX + p.portWidth && sy >= p.portY && sy < p.portY + p.portHeight)
                return last;
        }
        return last;
    }
    const double rw = g.hasRoom ? g.roomWidth : 1, rh = g.hasRoom ? g.roomHeight : 1;
    if (!g.hasRoom)
        return { wx, wy };
    return { int32_t(std::trunc((wx - o.l) * rw / (g.displayWidth - 2 * o.l))),
        int32_t(std::trunc((wy - o.m) * rh / (g.displayHeight - 2 * o.m))) };
}

// [SECTION] Built-ins

namespace {

int32_t mouse_x() { return GetMainWindowState().mouseX; }
int32_t mouse_y() { return GetMainWindowState().mouseY; }

void F_window_view_mouse_get_x(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const int32_t v = argc >= 1 ? ArgInt32(args, 0) : -1;
    result = MakeReal(WindowToRoomInView(CurrentWindowMouseGeometry(), v, mouse_x(), mouse_y()).x);
}
void F_window_view_mouse_get_y(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const int32_t v = argc >= 1 ? ArgInt32(args, 0) : -1;
    result = MakeReal(WindowToRoomInView(CurrentWindowMouseGeometry(), v, mouse_x(), mouse_y()).y);
}
void F_window_views_mouse_get_x(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(WindowToRoom(CurrentWindowMouseGeometry(), mouse_x(), mouse_y()).x);
}
void F_window_views_mouse_get_y(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(WindowToRoom(CurrentWindowMouseGeometry(), mouse_x(), mouse_y()).y);
}

void RegisterWindowMouseBuiltins(BuiltinRegistrar reg)
{
    static const BuiltinRow ROWS[] = {
        { "window_view_mouse_get_x", F_window_view_mouse_get_x, 1 },
        { "window_view_mouse_get_y", F_window_view_mouse_get_y, 1 },
        { "window_views_mouse_get_x", F_window_views_mouse_get_x, 0 },
        { "window_views_mouse_get_y", F_window_views_mouse_get_y, 0 },
    };
    RegisterBuiltinRows(ROWS, reg, false);
}

const BuiltinArea WINDOW_MOUSE_AREA(RegisterWindowMouseBuiltins);

} // namespace
