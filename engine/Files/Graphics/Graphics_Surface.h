#pragma once
// Surfaces: off-screen render-target textures that scripts hold by id, and
// the target stack surface_set_target and surface_reset_target run, which
// puts back the viewport and view of the drawing it interrupted.

#include <cstdint>
#include <vector>

constexpr int32_t SURFACE_TARGET_SLOTS = 4;
constexpr int32_t SURFACE_STACK_MAX = 17;

// -1 when the texture cannot be made; a new surface is transparent black.
int32_t SurfaceCreate(int32_t width, int32_t height);
void SurfaceFree(int32_t id);
bool SurfaceExists(int32_t id);
// -1 for an id that names no surface.
int32_t SurfaceGetWidth(int32_t id);
int32_t SurfaceGetHeight(int32_t id);
int32_t SurfaceGetTexture(int32_t id);
bool SurfaceIsOnTargetStack(int32_t id);
bool SurfaceSetTargetExt(int32_t slot, int32_t id);
bool SurfaceResetTarget();
int32_t SurfaceGetTarget();
int32_t SurfaceGetTargetExt(int32_t slot);
void SurfaceDrawSimple(int32_t id, float x, float y);
// Angle in degrees.
void SurfaceDraw(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
// The whole surface as RGBA rows, top to bottom (pending drawing included);
// empty when it cannot be read.
std::vector<uint8_t> SurfaceReadPixels(int32_t id);
// Every surface goes and the stack empties (device reset, shutdown, tests).
void SurfaceFreeAll();
