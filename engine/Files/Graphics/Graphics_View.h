#pragma once
// The drawing space: the two-dimensional view and projection over the
// current target, the viewport, the size of the frame's drawing buffer and
// the cull rectangle sprite drawing skips what lies outside of.

#include <cstdint>

struct CullRectangle {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct DrawingSpace {
    int32_t bufferWidth = 0, bufferHeight = 0;
    int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    float viewX = 0.0f, viewY = 0.0f, viewWidth = 0.0f, viewHeight = 0.0f, viewAngle = 0.0f;
    CullRectangle viewCull;
    CullRectangle cull;
};
const DrawingSpace& GetDrawingSpace();
// Back to the start values (a new device).
void ResetDrawingSpace();

constexpr float VIEW_NEAR = 1.0f;
constexpr float VIEW_FAR = 32000.0f;
constexpr float VIEW_EYE_Z = -16000.0f;

void SetupViewProjection(float x, float y, float width, float height, float angle);
CullRectangle ComputeViewCullRect(float x, float y, float width, float height, float angle);
void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void SetDisplayBufferSize(int32_t width, int32_t height);
void GetDisplayBufferSize(int32_t* width, int32_t* height);
int32_t GetMaxDisplayWidth();
int32_t GetMaxDisplayHeight();
void SetMaxDisplaySize(int32_t width, int32_t height);
// 0 when the pixel cannot be read.
uint32_t GetScreenPixel(int32_t x, int32_t y);
void UpdateCullRect();
const CullRectangle& GetCullRect();
// In place; false (matrix unchanged) when the determinant is exactly 0.
bool InvertMatrix4(float m[16]);
