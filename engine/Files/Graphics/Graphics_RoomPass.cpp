#include "engine/Files/Graphics/Graphics_RoomPass.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_Instance.h"
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_Gui.h"
#include "engine/Files/Graphics/Graphics_Matrix.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics/Graphics_WindowMouse.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Files/Object/Object_EventLists.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Record.h"
#include "engine/Files/Room/Room_Room.h"
#include "engine/Services/Services_Window.h"
#include "host/gfx/device.h"
#include "host/gfx/types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// [SECTION] State
// [SECTION] Event passes
// [SECTION] Application surface
// [SECTION] Views
// [SECTION] GUI
// [SECTION] DrawRoom

namespace {

// [SECTION] State
ApplicationSurfaceState g_surface;
RoomPassState g_pass;
// Instances of one pass; events may create or destroy instances, so the
// walk runs over a copy. Kept across frames so a frame allocates nothing.
std::vector<CInstance*> g_walk;

// The window target as the last frame left it. When no window pass draws and
// neither the surface nor the window changed since, clearing and copying
// again would give the same pixels: an idle frame skips them.
struct WindowCopy {
    uint64_t surfaceSerial = 0;
    uint64_t windowSerial = 0;
    uint32_t windowColour = 0;
    bool keepAspect = false;
};
WindowCopy g_lastCopy;

int32_t window_width() { return std::max(GetGraphicsDisplay().backBufferWidth, 1); }
int32_t window_height() { return std::max(GetGraphicsDisplay().backBufferHeight, 1); }

}

ApplicationSurfaceState& GetApplicationSurface() { return g_surface; }
RoomPassState& GetRoomPassState() { return g_pass; }
uint32_t GetWindowColour() { return g_pass.windowColour; }
void SetWindowColour(uint32_t colour) { g_pass.windowColour = 0xFF000000u | (colour & 0xFFFFFF); }

void ApplicationSurfaceEnable(bool on)
{
    if (g_surface.enabled && !on) {
        g_surface.restoreWidth = g_surface.width;
        g_surface.restoreHeight = g_surface.height;
    }
    g_surface.enabled = on;
}

// [SECTION] Event passes

namespace {

// Runs one draw event on the active instances that have it, deepest first
// so nearer instances draw over them; Draw itself only for visible ones.
// Answers whether any handler ran.
bool perform_draw_event(int32_t subtype)
{
    if (GetEventObjectList(EVENT_DRAW, subtype).empty() || !HasCurrentRoom())
        return false;
    const std::vector<CInstance*>& active = GetInstanceWorld().active;
    g_walk.assign(active.rbegin(), active.rend());
    bool any = false;
    for (CInstance* inst : g_walk) {
        if ((inst->flags & INSTANCE_EXCLUDED_FLAGS) != 0)
            continue;
        if (subtype == DRAW_NORMAL && (inst->flags & INSTANCE_FLAG_VISIBLE) == 0)
            continue;
        PerformInstanceEvent(inst, inst, EVENT_DRAW, subtype);
        any = true;
    }
    return any;
}

void draw_view()
{
    perform_draw_event(DRAW_BEGIN);
    perform_draw_event(DRAW_NORMAL);
    perform_draw_event(DRAW_END);
}

// [SECTION] Application surface

GPUTexture* surface_texture() { return g_surface.texture >= 0 ? GetTextureObject(g_surface.texture) : nullptr; }

void surface_upkeep()
{
    if (g_surface.enabled) {
        if (!g_surface.active && g_surface.restoreWidth > 0) {
            g_surface.width = g_surface.restoreWidth;
            g_surface.height = g_surface.restoreHeight;
        }
        if (g_surface.width <= 0 || g_surface.height <= 0) {
            g_surface.width = window_width();
            g_surface.height = window_height();
        }
        if (!TextureExists(g_surface.texture)) {
            g_surface.texture = CreateRenderTargetTexture(g_surface.width, g_surface.height, true, 0, 0);
            if (GPUTexture* t = surface_texture()) {
                PushRenderTargetLevel();
                SetRenderTarget(0, t);
                ClearTargets(0, 1.0f, 0, 7);
                PopRenderTargetLevel();
            }
        }
    } else {
        g_surface.width = window_width();
        g_surface.height = window_height();
        ReleaseApplicationSurface();
    }
    g_surface.active = g_surface.enabled && surface_texture() != nullptr;
}

}

void ReleaseApplicationSurface()
{
    if (TextureExists(g_surface.texture))
        FreeTexture(g_surface.texture);
    g_surface.texture = APPLICATION_SURFACE_NONE;
}

void FitApplicationSurfaceToRoom()
{
    const CRoom* room = CurrentRoom();
    if (room == nullptr)
        return;
    int32_t w = room->width, h = room->height;
    if (room->viewsEnabled) {
        w = h = 8;
        for (const RoomView& view : room->views) {
            if (!view.visible)
                continue;
            w = std::max(w, view.xport + view.wport);
            h = std::max(h, view.yport + view.hport);
        }
    }
    w = std::min(w, GetMaxDisplayWidth());
    h = std::min(h, GetMaxDisplayHeight());
    if (w == g_surface.width && h == g_surface.height)
        return;
    g_surface.width = w;
    g_surface.height = h;
    // A size change makes a new surface at the start of the next frame.
    ReleaseApplicationSurface();
}

// [SECTION] Views

namespace {

// The view's move toward its target on one axis.
float follow_axis(float current, float size, float target, int32_t border, int32_t speed, float roomSize)
{
    float next = current;
    if (size <= 2.0f * float(border))
        next = target - size / 2.0f;
    else if (target - float(border) < current)
        next = target - float(border);
    else if (target + float(border) > current + size)
        next = target + float(border) - size;
    next = std::max(0.0f, next);
    if (next + size > roomSize)
        next = roomSize - size;
    if (speed >= 0)
        next = std::clamp(next, current - float(speed), current + float(speed));
    return next;
}

CInstance* view_target(int32_t object)
{
    if (object < 0)
        return nullptr;
    if (object >= 100000) {
        CInstance* inst = GetInstanceById(object);
        return inst && (inst->flags & INSTANCE_EXCLUDED_FLAGS) == 0 ? inst : nullptr;
    }
    for (CInstance* inst : GetInstanceWorld().active)
        if ((inst->flags & INSTANCE_EXCLUDED_FLAGS) == 0 && InstanceIsOf(inst, object))
            return inst;
    return nullptr;
}

}

void UpdateViews()
{
    CRoom* room = CurrentRoom();
    if (room == nullptr || !room->viewsEnabled)
        return;
    float left = 999999.0f, top = 999999.0f, right = -999999.0f, bottom = -999999.0f;
    for (RoomView& view : room->views) {
        if (!view.visible)
            continue;
        if (const CInstance* target = view_target(view.object)) {
            const float tx = std::floor(target->x), ty = std::floor(target->y);
            view.xview = follow_axis(view.xview, view.wview, tx, view.hborder, view.hspeed, float(room->width));
            view.yview = follow_axis(view.yview, view.hview, ty, view.vborder, view.vspeed, float(room->height));
        }
        left = std::min(left, float(view.xport));
        top = std::min(top, float(view.yport));
        right = std::max(right, float(view.xport + view.wport));
        bottom = std::max(bottom, float(view.yport + view.hport));
    }
    if (right > left && bottom > top) {
        g_pass.portScaleX = float(g_surface.width) / (right - left);
        g_pass.portScaleY = float(g_surface.height) / (bottom - top);
    }
}

namespace {

struct Placement {
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};

// Where the surface lands in a w x h area: stretched over it, or with keep
// aspect letterboxed or pillarboxed with equal bands.
Placement place_surface(int32_t w, int32_t h, bool keepAspect)
{
    Placement p { 0.0f, 0.0f, float(w), float(h) };
    const float sw = float(g_surface.width), sh = float(g_surface.height);
    if (!keepAspect || sw <= 0.0f || sh <= 0.0f)
        return p;
    const float r = sw / sh;
    if (float(h) > float(w) / r) {
        p.height = sh / sw * float(w);
        p.top = (float(h) - p.height) * 0.5f;
    } else if (float(w) / r > float(h)) {
        p.width = r * float(h);
        p.left = (float(w) - p.width) * 0.5f;
    }
    return p;
}

// The surface lands texel for texel on the whole of the target, unblended
// and untransformed: the device copies it instead of drawing a quad.
bool copy_whole_surface(GPUTexture* surface, int32_t x, int32_t y, const Placement& p)
{
    host::gfx::Device* device = GetGraphicsDevice();
    GPUTexture* const* level = CurrentRenderTargetLevel();
    GPUTexture* target = level[0] ? level[0] : nullptr;
    if (device == nullptr || target == nullptr || target->objects == nullptr || surface->objects == nullptr)
        return false;
    for (int32_t slot = 1; slot < RENDER_TARGET_SLOTS - 1; ++slot)
        if (level[slot] != nullptr)
            return false;
    if (x != 0 || y != 0 || p.left != 0.0f || p.top != 0.0f || surface->width != g_surface.width
        || surface->height != g_surface.height || target->width != g_surface.width
        || target->height != g_surface.height || p.width != float(target->width) || p.height != float(target->height))
        return false;
    const DrawingSpace& space = GetDrawingSpace();
    if (StateManager::GetRenderState(24) != 15 || space.viewX != 0.0f || space.viewY != 0.0f
        || space.viewWidth != float(target->width) || space.viewHeight != float(target->height)
        || space.viewAngle != 0.0f)
        return false;
    float world[16];
    GetMatrix(MATRIX_WORLD, world);
    Matrix4 identity;
    MatrixIdentity(identity);
    const ViewportRect viewport = GetViewportRect();
    if (std::memcmp(world, identity.m, sizeof world) != 0 || viewport.x != 0 || viewport.y != 0
        || viewport.width != target->width || viewport.height != target->height)
        return false;
    return !device->copy_texture(target->objects->texture, surface->objects->texture).is_error();
}

bool keep_aspect() { return (GetGameDataHeader().flags & HEADER_KEEP_ASPECT) != 0; }

uint64_t serial_of(GPUTexture* t)
{
    host::gfx::Device* device = GetGraphicsDevice();
    return device && t && t->objects ? device->content_serial(t->objects->texture) : 0;
}

bool window_passes_draw()
{
    for (int32_t subtype : { DRAW_PRE, DRAW_POST, DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END })
        if (!GetEventObjectList(EVENT_DRAW, subtype).empty())
            return true;
    return false;
}

}

void DrawApplicationSurface(int32_t x, int32_t y, int32_t w, int32_t h, bool keepAspect, bool resetStates)
{
    FlushVertexBatch();
    GPUTexture* t = surface_texture();
    if (t == nullptr)
        return;
    if (resetStates)
        for (int32_t state : { 8, 1, 21, 13, 12, 5, 25 })
            StateManager::SetRenderState(state, 0);
    const Placement p = place_surface(w, h, keepAspect);
    if (resetStates && copy_whole_surface(t, x, y, p)) {
        StateManager::ForceApplyAll();
        return;
    }
    const float left = p.left, top = p.top, dw = p.width, dh = p.height;
    const float x0 = float(x) + left, y0 = float(y) + top;
    const float u = float(g_surface.width) / float(std::max(t->width, 1));
    const float v = float(g_surface.height) / float(std::max(t->height, 1));
    const float z = GetDrawDepth();
    auto* q = static_cast<host::gfx::TexturedVertex*>(BatchAllocVertices(PRIM_TRIANGLE_STRIP, t, 24, 4));
    q[0] = { 0.0f, 0.0f, 0xFFFFFFFFu, x0, y0, z };
    q[1] = { u, 0.0f, 0xFFFFFFFFu, x0 + dw, y0, z };
    q[2] = { 0.0f, v, 0xFFFFFFFFu, x0, y0 + dh, z };
    q[3] = { u, v, 0xFFFFFFFFu, x0 + dw, y0 + dh, z };
    FlushVertexBatch();
    if (resetStates)
        StateManager::ForceApplyAll();
}

// [SECTION] GUI

void ComputeGUITransform(float view[16], float inverse[16], float* sx, float* sy, float* ox, float* oy)
{
    Matrix4 identity;
    MatrixIdentity(identity);
    std::copy(identity.m, identity.m + 16, view);
    std::copy(identity.m, identity.m + 16, inverse);
    const float W = float(window_width()), H = float(window_height());
    const GuiSettings& gui = GetGuiSettings();
    if (gui.maximise) {
        // GUI units scaled from the window's corner, moved by the offsets set.
        *sx = gui.xScale;
        *sy = gui.yScale;
        *ox = -W / 2.0f + (gui.xOffset == GUI_OFFSET_UNSET ? 0.0f : gui.xOffset);
        *oy = -H / 2.0f + (gui.yOffset == GUI_OFFSET_UNSET ? 0.0f : gui.yOffset);
    } else {
        // The GUI spans the game image: the whole window, or its letterboxed part.
        const float targetWidth = g_surface.active ? float(g_surface.width) : W;
        const float targetHeight = g_surface.active ? float(g_surface.height) : H;
        const float a = gui.width > 0 ? float(gui.width) : targetWidth;
        const float b = gui.height > 0 ? float(gui.height) : targetHeight;
        const Placement image = g_surface.active ? place_surface(window_width(), window_height(), keep_aspect())
                                                 : Placement { 0.0f, 0.0f, W, H };
        *sx = image.width / a;
        *sy = image.height / b;
        *ox = -W / 2.0f + image.left;
        *oy = -H / 2.0f + image.top;
    }
    view[0] = *sx;
    view[5] = *sy;
    view[12] = *ox;
    view[13] = *oy;
    view[14] = 16000.0f;
    inverse[0] = 1.0f / *sx;
    inverse[5] = 1.0f / *sy;
    inverse[12] = -(W / 2.0f + *ox) / *sx;
    inverse[13] = -(H / 2.0f + *oy) / *sy;
    inverse[14] = -1.0f;
    GuiSettings& mapping = GetGuiSettings();
    mapping.m00 = inverse[0];
    mapping.m01 = 0.0f;
    mapping.m10 = 0.0f;
    mapping.m11 = inverse[5];
    mapping.m30 = inverse[12];
    mapping.m31 = inverse[13];
}

void ApplyGUIProjection()
{
    const int32_t W = window_width(), H = window_height();
    SetViewport(0, 0, W, H);
    Matrix4 projection;
    BuildOrthoMatrix(projection, float(W), -float(H), VIEW_NEAR, VIEW_FAR);
    float view[16], inverse[16], sx, sy, ox, oy;
    ComputeGUITransform(view, inverse, &sx, &sy, &ox, &oy);
    SetMatrices(nullptr, view, projection.m);
    g_pass.cull[0] = float(int32_t(std::floor((-W / 2.0f - ox) / sx)));
    g_pass.cull[1] = float(int32_t(std::floor((-H / 2.0f - oy) / sy)));
    g_pass.cull[2] = float(int32_t(std::ceil((W / 2.0f - ox) / sx)));
    g_pass.cull[3] = float(int32_t(std::ceil((H / 2.0f - oy) / sy)));
    InvalidateCullRect();
}

GameImageRect GetApplicationSurfaceRect()
{
    const Placement p = g_surface.active && keep_aspect()
        ? place_surface(window_width(), window_height(), true)
        : Placement { 0.0f, 0.0f, float(window_width()), float(window_height()) };
    return { p.left, p.top, p.left + p.width, p.top + p.height };
}

int32_t ApplicationSurfaceCurrentWidth() { return g_surface.enabled ? g_surface.width : window_width(); }
int32_t ApplicationSurfaceCurrentHeight() { return g_surface.enabled ? g_surface.height : window_height(); }

namespace {

void gui_pass()
{
    g_pass.inGUIPass = true;
    ApplyGUIProjection();
    perform_draw_event(DRAW_GUI_BEGIN);
    perform_draw_event(DRAW_GUI);
    perform_draw_event(DRAW_GUI_END);
    g_pass.inGUIPass = false;
}

}

// [SECTION] DrawRoom

void DrawRoom()
{
    if (GetGraphicsDevice() == nullptr)
        return;
    const int32_t W = window_width(), H = window_height();
    surface_upkeep();
    SetViewport(0, 0, W, H);
    SetupViewProjection(0.0f, 0.0f, float(W), float(H), 0.0f);
    // The window target is cleared before Pre-Draw handlers draw on it; with
    // the application surface and no such handler, after the room instead.
    g_pass.deferredClear = false;
    const bool preDrawHandlers = !GetEventObjectList(EVENT_DRAW, DRAW_PRE).empty();
    const CRoom* clearing = CurrentRoom();
    if (clearing == nullptr || clearing->clearDisplayBuffer) {
        if (!g_surface.active || preDrawHandlers)
            DrawClear(GetWindowColour() & 0xFFFFFF);
        else
            g_pass.deferredClear = true;
    }
    perform_draw_event(DRAW_PRE);
    const int32_t baseLevel = CurrentRenderTargetLevelIndex();
    if (g_surface.active) {
        PushRenderTargetLevel();
        SetRenderTarget(0, surface_texture());
    }
    g_pass.portScaleX = g_pass.portScaleY = 1.0f;
    UpdateViews();
    const CRoom* room = CurrentRoom();
    if (room != nullptr && room->viewsEnabled) {
        if (room->clearViewBackground)
            DrawClear(GetWindowColour() & 0xFFFFFF);
        // View surfaces and cameras are not built yet: every view draws on
        // the current target through its port, with the view transform.
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
            const RoomView& view = room->views[size_t(i)];
            if (!view.visible) {
                ClearViewPort(i);
                continue;
            }
            g_pass.viewCurrent = i;
            const float sx = g_pass.portScaleX, sy = g_pass.portScaleY;
            // The mouse's room position reads the ports of this frame.
            SetViewPort(i, { true, float(view.xport) * sx, float(view.yport) * sy, float(view.wport) * sx, float(view.hport) * sy, view.xview, view.yview, view.wview, view.hview, view.angle, view.camera });
            SetViewport(int32_t(float(view.xport) * sx), int32_t(float(view.yport) * sy),
                int32_t(float(view.wport) * sx), int32_t(float(view.hport) * sy));
            SetupViewProjection(view.xview, view.yview, view.wview, view.hview, view.angle);
            draw_view();
            g_pass.portScaleX = sx;
            g_pass.portScaleY = sy;
        }
        FlushVertexBatch();
        g_pass.viewCurrent = 0;
    } else {
        ResetViewPorts();
        g_pass.viewCurrent = 0;
        FlushVertexBatch();
        const float roomW = room ? float(room->width) : float(W);
        const float roomH = room ? float(room->height) : float(H);
        SetViewport(0, 0, g_surface.active ? g_surface.width : W, g_surface.active ? g_surface.height : H);
        SetupViewProjection(0.0f, 0.0f, roomW, roomH, 0.0f);
        draw_view();
    }
    if (g_surface.active)
        PopRenderTargetLevel();
    SetViewport(0, 0, W, H);
    SetupViewProjection(0.0f, 0.0f, float(W), float(H), 0.0f);
    const uint64_t surfaceSerial = serial_of(surface_texture());
    const bool unchanged = g_surface.active && g_surface.drawEnabled && !window_passes_draw() && surfaceSerial != 0
        && surfaceSerial == g_lastCopy.surfaceSerial && serial_of(GetScreenTarget()) == g_lastCopy.windowSerial
        && GetWindowColour() == g_lastCopy.windowColour && keep_aspect() == g_lastCopy.keepAspect;
    if (unchanged) {
        SetDrawDepth(0.0f);
        gui_pass();
        g_pass.viewCurrent = 0;
        return;
    }
    if (g_pass.deferredClear)
        DrawClear(GetWindowColour() & 0xFFFFFF);
    perform_draw_event(DRAW_POST);
    if (CurrentRenderTargetLevelIndex() != baseLevel) {
        while (CurrentRenderTargetLevelIndex() > baseLevel)
            PopRenderTargetLevel();
        ReportRuntimeErrorText("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }
    SetDrawDepth(0.0f);
    if (g_surface.drawEnabled && g_surface.active)
        DrawApplicationSurface(0, 0, W, H, keep_aspect(), true);
    gui_pass();
    g_pass.viewCurrent = 0;
    FlushVertexBatch();
    g_lastCopy = { serial_of(surface_texture()), serial_of(GetScreenTarget()), GetWindowColour(), keep_aspect() };
}
