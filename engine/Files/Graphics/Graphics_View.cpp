#include "engine/Files/Graphics/Graphics_View.h"

#include "engine/Files/Graphics/Graphics_Matrix.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t DEFAULT_MAX_DISPLAY = 8192;

DrawingSpace g_space;
int32_t g_maxWidth = DEFAULT_MAX_DISPLAY;
int32_t g_maxHeight = DEFAULT_MAX_DISPLAY;

}

const DrawingSpace& GetDrawingSpace() { return g_space; }
void ResetDrawingSpace() { g_space = DrawingSpace {}; }

int32_t GetMaxDisplayWidth() { return g_maxWidth; }
int32_t GetMaxDisplayHeight() { return g_maxHeight; }
void SetMaxDisplaySize(int32_t width, int32_t height)
{
    g_maxWidth = std::max(width, 1);
    g_maxHeight = std::max(height, 1);
}

CullRectangle ComputeViewCullRect(float x, float y, float w, float h, float angle)
{
    if (std::fabs(angle) < 0.001f)
        return { x - 0.999f, y - 0.999f, x + w + 0.999f, y + h + 0.999f };
    const float a = angle * 3.1415927f / 180.0f;
    const float c = std::fabs(std::cos(a));
    const float s = std::fabs(std::sin(a));
    const float bw = c * w + s * h;
    const float bh = s * w + c * h;
    return { x + (w - bw) / 2.0f, y + (h - bh) / 2.0f, x + (w + bw) / 2.0f, y + (h + bh) / 2.0f };
}

void SetupViewProjection(float x, float y, float w, float h, float angle)
{
    g_space.viewX = x;
    g_space.viewY = y;
    g_space.viewWidth = w;
    g_space.viewHeight = h;
    g_space.viewAngle = angle;
    g_space.viewCull = ComputeViewCullRect(x, y, w, h, angle);
    const float a = angle * 3.1415927f / 180.0f;
    const float eye[3] = { x + w / 2.0f, y + h / 2.0f, VIEW_EYE_Z };
    const float target[3] = { x + w / 2.0f, y + h / 2.0f, 0.0f };
    const float up[3] = { std::sin(-a), std::cos(-a), 0.0f };
    Matrix4 view, projection;
    BuildLookAtMatrix(view, eye, target, up);
    BuildOrthoMatrix(projection, w, -h, VIEW_NEAR, VIEW_FAR);
    SetMatrices(nullptr, view.m, projection.m);
    InvalidateCullRect();
}

void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (GetGraphicsDevice() == nullptr)
        return;
    FlushVertexBatch();
    g_space.viewportX = x;
    g_space.viewportY = y;
    g_space.viewportWidth = width;
    g_space.viewportHeight = height;
    ApplyViewportRect(x, y, width, height);
}

void SetDisplayBufferSize(int32_t width, int32_t height)
{
    width = std::min(width, g_maxWidth);
    height = std::min(height, g_maxHeight);
    if (width == g_space.bufferWidth && height == g_space.bufferHeight)
        return;
    g_space.bufferWidth = width;
    g_space.bufferHeight = height;
    if (GetGraphicsDevice() == nullptr)
        return;
    SetViewport(0, 0, width, height);
    SetupViewProjection(0.0f, 0.0f, float(width), float(height), 0.0f);
}

void GetDisplayBufferSize(int32_t* width, int32_t* height)
{
    *width = g_space.bufferWidth;
    *height = g_space.bufferHeight;
}

uint32_t GetScreenPixel(int32_t x, int32_t y)
{
    host::gfx::Device* device = GetGraphicsDevice();
    GPUTexture* screen = GetScreenTarget();
    if (device == nullptr || screen == nullptr || screen->objects == nullptr)
        return 0;
    FlushVertexBatch();
    if (x < 0 || y < 0 || x >= screen->width || y >= screen->height)
        return 0;
    uint8_t rgba[4] = {};
    const host::gfx::Box box { x, y, 1, 1 };
    if (device->read_back(screen->objects->texture, box, rgba, 4).is_error())
        return 0;
    return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
}

void UpdateCullRect()
{
    if (!CullRectIsStale())
        return;
    float m[16];
    GetMatrix(MATRIX_WORLD, m);
    InvertMatrix4(m); // a singular world matrix is used as it is
    const CullRectangle& v = g_space.viewCull;
    const float corners[4][2] = { { v.left, v.top }, { v.right, v.top }, { v.right, v.bottom }, { v.left, v.bottom } };
    CullRectangle out { 0, 0, 0, 0 };
    for (int32_t i = 0; i < 4; ++i) {
        const float x = float(int32_t(corners[i][0] * m[0] + corners[i][1] * m[4] + m[12]));
        const float y = float(int32_t(corners[i][0] * m[1] + corners[i][1] * m[5] + m[13]));
        if (i == 0) {
            out = { x, y, x, y };
        } else {
            out.left = std::min(out.left, x);
            out.top = std::min(out.top, y);
            out.right = std::max(out.right, x);
            out.bottom = std::max(out.bottom, y);
        }
    }
    g_space.cull = out;
    SetCullRectStale(false);
}

const CullRectangle& GetCullRect() { return g_space.cull; }

bool InvertMatrix4(float m[16])
{
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f)
        return false;
    const float r = 1.0f / det;
    for (int32_t i = 0; i < 16; ++i)
        m[i] = inv[i] * r;
    return true;
}
