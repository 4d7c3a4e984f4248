#pragma once
// A 64x64 software device with the back-end set up for drawing in pixel
// coordinates into the screen target, and pixel read-back.

#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/StateManagerM.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "host/gfx/device.h"
#include "support/engine_test.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

class CaptureConsole final : public tagIConsole {
public:
    int VOutput(const char* format, va_list args) override
    {
        char buffer[512];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        text += buffer;
        return n;
    }
    std::string text;
};

// A device of width x height drawing into its screen target, the viewport
// over all of it.
inline bool open_screen_device(int32_t width, int32_t height)
{
    if (!GraphicsCreateDevice(width, height, 1))
        return false;
    StateManager::ForceApplyAll();
    SetRenderTarget(0, GetScreenTarget());
    ApplyViewportRect(0, 0, width, height);
    return true;
}

// Every GPU texture record, once the device that held them is gone.
inline void free_all_gpu_textures()
{
    for (GPUTexture* t = FirstGPUTexture(); t;) {
        GPUTexture* next = t->next;
        FreeGPUTexture(t);
        t = next;
    }
}

class GraphicsTest : public EngineTest {
protected:
    static constexpr int32_t SIZE = 64;

    void SetUp() override
    {
        EngineTest::SetUp();
        m_savedDebug = g_DebugConsole;
        g_DebugConsole = &debug;
        ASSERT_TRUE(open_screen_device(SIZE, SIZE));
        const float projection[16] = { 2.0f / SIZE, 0, 0, 0, 0, -2.0f / SIZE, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1 };
        SetMatrix(MATRIX_PROJECTION, projection);
        ClearTargets(0xFF000000u, 1.0f, 0, 3);
    }

    void TearDown() override
    {
        GraphicsDestroyDevice();
        free_all_gpu_textures();
        g_DebugConsole = m_savedDebug;
        EngineTest::TearDown();
    }

    static void rect(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        auto* v = static_cast<host::gfx::PlainVertex*>(BatchAllocVertices(PRIM_TRIANGLE_LIST, nullptr, 16, 6));
        const float xy[6][2] = { { x0, y0 }, { x1, y0 }, { x0, y1 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
        for (int i = 0; i < 6; ++i)
            v[i] = { xy[i][0], xy[i][1], 0.0f, colour };
    }

    // Pixel (x, y) of a target, byte 0 red.
    static uint32_t pixel(GPUTexture* target, int32_t x, int32_t y)
    {
        FlushVertexBatch();
        uint8_t rgba[4] {};
        EXPECT_FALSE(GetGraphicsDevice()->read_back(target->objects->texture, { x, y, 1, 1 }, rgba, 4).is_error());
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    }

    CaptureConsole debug;

private:
    tagIConsole* m_savedDebug = nullptr;
};

constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFFFF0000u;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
