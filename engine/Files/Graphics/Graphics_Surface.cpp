#include "engine/Files/Graphics/Graphics_Surface.h"

#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics/Graphics_Sprite.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_TextureQuad.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"

#include <array>
#include <map>

// [SECTION] Table
// [SECTION] Target stack
// [SECTION] Drawing and read-back

namespace {

// [SECTION] Table

struct SurfaceRecord {
    int32_t texture = -1;
    int32_t width = 0;
    int32_t height = 0;
};

struct TargetEntry {
    int32_t viewport[4] {};
    float view[5] {};
    bool cullBypass = false;
    std::array<int32_t, SURFACE_TARGET_SLOTS> slots {};
};

struct SurfaceModule {
    std::map<int32_t, SurfaceRecord> table;
    int32_t nextId = 0;
    std::array<int32_t, SURFACE_TARGET_SLOTS> slots { -1, -1, -1, -1 };
    TargetEntry stack[SURFACE_STACK_MAX];
    int32_t depth = 0;
};
SurfaceModule g_sf;

const SurfaceRecord* find(int32_t id)
{
    const auto it = g_sf.table.find(id);
    return it == g_sf.table.end() ? nullptr : &it->second;
}

GPUTexture* gpu_of(const SurfaceRecord& r) { return r.texture >= 0 ? GetTextureObject(r.texture) : nullptr; }

bool bound(int32_t id)
{
    for (int32_t slot : g_sf.slots)
        if (slot == id)
            return true;
    return false;
}

}

int32_t SurfaceCreate(int32_t width, int32_t height)
{
    int32_t id = g_sf.nextId;
    while (g_sf.table.count(id) != 0)
        ++id;
    const int32_t texture = CreateRenderTargetTexture(width, height, true, 0, 0);
    if (texture < 0 || GetTextureObject(texture) == nullptr) {
        if (texture >= 0)
            FreeTexture(texture);
        return -1;
    }
    g_sf.nextId = id + 1;
    g_sf.table[id] = { texture, width, height };
    // Drawing must never find what an earlier texture left in this memory.
    if (GetGraphicsDevice() != nullptr && PushRenderTargetLevel()) {
        SetRenderTarget(0, GetTextureObject(texture));
        ClearTargets(0, 1.0f, 0, 7);
        PopRenderTargetLevel();
    }
    return id;
}

void SurfaceFree(int32_t id)
{
    const auto it = g_sf.table.find(id);
    if (it == g_sf.table.end())
        return;
    FlushVertexBatch();
    if (bound(id))
        SurfaceResetTarget();
    if (it->second.texture >= 0)
        FreeTexture(it->second.texture);
    g_sf.table.erase(it);
}

void SurfaceFreeAll()
{
    while (g_sf.depth > 0 && SurfaceResetTarget()) {}
    g_sf.depth = 0;
    g_sf.slots = { -1, -1, -1, -1 };
    for (auto& [id, record] : g_sf.table)
        if (record.texture >= 0)
            FreeTexture(record.texture);
    g_sf.table.clear();
    g_sf.nextId = 0;
}

bool SurfaceExists(int32_t id) { return find(id) != nullptr; }

int32_t SurfaceGetWidth(int32_t id)
{
    const SurfaceRecord* r = find(id);
    return r ? r->width : -1;
}

int32_t SurfaceGetHeight(int32_t id)
{
    const SurfaceRecord* r = find(id);
    return r ? r->height : -1;
}

int32_t SurfaceGetTexture(int32_t id)
{
    const SurfaceRecord* r = find(id);
    return r ? r->texture : -1;
}

bool SurfaceIsOnTargetStack(int32_t id)
{
    if (bound(id))
        return true;
    for (int32_t i = 0; i < g_sf.depth; ++i)
        for (int32_t slot : g_sf.stack[i].slots)
            if (slot == id)
                return true;
    return false;
}

// [SECTION] Target stack

bool SurfaceSetTargetExt(int32_t slot, int32_t id)
{
    if (slot < 0 || slot >= SURFACE_TARGET_SLOTS)
        return false;
    const bool changed = g_sf.slots[size_t(slot)] != id;
    if (changed) {
        if (GetGraphicsDevice() == nullptr)
            return false;
        FlushVertexBatch();
    }
    const SurfaceRecord* r = find(id);
    if (r == nullptr) {
        ReportRuntimeErrorText("Trying to set a surface target that does not exist.");
        return false;
    }
    GPUTexture* texture = gpu_of(*r);
    if (texture == nullptr)
        return false;
    if (g_sf.depth >= SURFACE_STACK_MAX) {
        ReportRuntimeErrorText(
            "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (slot != 0) {
        if (!changed)
            return true;
        g_sf.slots[size_t(slot)] = id;
        return SetRenderTarget(slot, texture);
    }
    const DrawingSpace& space = GetDrawingSpace();
    TargetEntry& e = g_sf.stack[g_sf.depth];
    e = { { space.viewportX, space.viewportY, space.viewportWidth, space.viewportHeight },
        { space.viewX, space.viewY, space.viewWidth, space.viewHeight, space.viewAngle }, GetSpriteCullBypass(),
        g_sf.slots };
    ++g_sf.depth;
    if (!changed)
        return true;
    if (!PushRenderTargetLevel()) {
        ReportRuntimeErrorText(
            "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!SetRenderTarget(0, texture))
        return false;
    SetViewport(0, 0, r->width, r->height);
    SetupViewProjection(0.0f, 0.0f, float(r->width), float(r->height), 0.0f);
    g_sf.slots[0] = id;
    InvalidateCullRect();
    return true;
}

bool SurfaceResetTarget()
{
    if (g_sf.depth == 0) {
        ReportRuntimeErrorText("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const TargetEntry& e = g_sf.stack[g_sf.depth - 1];
    const bool changed = e.slots != g_sf.slots;
    if (changed) {
        if (GetGraphicsDevice() == nullptr)
            return false;
        FlushVertexBatch();
        if (!PopRenderTargetLevel())
            return false;
    }
    --g_sf.depth;
    g_sf.slots = e.slots;
    SetSpriteCullBypass(e.cullBypass);
    if (g_sf.depth == 0 && GetRoomPassState().inGUIPass) {
        ApplyGUIProjection();
        if (!changed)
            return true;
    }
    if (!changed)
        return true;
    SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
    SetupViewProjection(e.view[0], e.view[1], e.view[2], e.view[3], e.view[4]);
    InvalidateCullRect();
    return true;
}

int32_t SurfaceGetTarget() { return g_sf.slots[0]; }

int32_t SurfaceGetTargetExt(int32_t slot)
{
    return slot >= 0 && slot < SURFACE_TARGET_SLOTS ? g_sf.slots[size_t(slot)] : -1;
}

// [SECTION] Drawing and read-back

void SurfaceDrawSimple(int32_t id, float x, float y)
{
    if (const SurfaceRecord* r = find(id))
        DrawTextureSimple(r->texture, x, y);
}

void SurfaceDraw(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    if (const SurfaceRecord* r = find(id))
        DrawTextureExt(r->texture, 0.0f, 0.0f, x, y, xscale, yscale, angle * 0.017453292f, colour, alpha);
}

std::vector<uint8_t> SurfaceReadPixels(int32_t id)
{
    const SurfaceRecord* r = find(id);
    host::gfx::Device* device = GetGraphicsDevice();
    GPUTexture* texture = r ? gpu_of(*r) : nullptr;
    if (device == nullptr || texture == nullptr)
        return {};
    FlushVertexBatch();
    EnsureGPUTexture(texture, false, -1);
    if (texture->objects == nullptr)
        return {};
    std::vector<uint8_t> rgba(size_t(r->width) * size_t(r->height) * 4);
    const host::gfx::Box box { 0, 0, r->width, r->height };
    if (device->read_back(texture->objects->texture, box, rgba.data(), size_t(r->width) * 4).is_error())
        return {};
    return rgba;
}
