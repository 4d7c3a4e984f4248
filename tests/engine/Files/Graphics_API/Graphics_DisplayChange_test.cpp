// The display after start-up: a lost device found at present is rebuilt and
// drawing goes on with the same textures; a display reset carries out a new
// window size and a trip to fullscreen and back.
#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics/Graphics_Texture.h"
#include "engine/Files/Graphics/Graphics_View.h"
#include "engine/Files/Graphics_API/Graphics_DisplayChange.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Graphics_API/GraphicsTestSupport.h"
#include "engine/Platform/Platform_Window.h"
#include "engine/Services/Services_Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DisplayChangeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_savedDebug = g_DebugConsole;
        m_savedMain = g_MainConsole;
        g_DebugConsole = &debug;
        g_MainConsole = &main;
        ASSERT_TRUE(GR_D3D_Init(32, 32, 0, 2));
        ResetDrawColourState(false);
        SetDrawColour(0xFFFFFF);
    }
    void TearDown() override
    {
        GraphicsShutdown();
        free_all_gpu_textures();
        GetDisplayChangeState() = DisplayChangeState {};
        GetApplicationSurface() = ApplicationSurfaceState {};
        FullscreenRequested = FullscreenActive = false;
        SetMaxDisplaySize(8192, 8192);
        g_DebugConsole = m_savedDebug;
        g_MainConsole = m_savedMain;
        EngineTest::TearDown();
    }
    static uint32_t screen_pixel(int32_t x, int32_t y)
    {
        FlushVertexBatch();
        uint8_t rgba[4] {};
        EXPECT_FALSE(GetGraphicsDevice()->read_back(GetScreenTarget()->objects->texture, { x, y, 1, 1 }, rgba, 4).is_error());
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    }
    // A textured triangle over the top-left corner in the texture's colour.
    static void draw_with_texture(int32_t id)
    {
        PrimitiveBegin(PRIM_TRIANGLE_LIST, id);
        PrimitiveVertexTexture(0, 0, 0, 0);
        PrimitiveVertexTexture(16, 0, 1, 0);
        PrimitiveVertexTexture(0, 16, 0, 1);
        PrimitiveEnd();
    }
    CaptureConsole debug, main;

private:
    tagIConsole* m_savedDebug = nullptr;
    tagIConsole* m_savedMain = nullptr;
};

}

TEST_F(DisplayChangeTest, LostDeviceAtPresentIsRebuiltAndTexturesComeBack)
{
    std::vector<uint8_t> red(4 * 4 * 4);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 0xFF;
    const int32_t texture = CreateTextureFromPixels(4, 4, red.data(), int32_t(red.size()));
    struct Case {
        const char* name;
        host::gfx::DeviceStatus loss;
        const char* reason;
        bool shownInBox; // else the debug console only
    };
    const Case CASES[] = {
        { "removed", host::gfx::DeviceStatus::Removed, "Device lost - reason: 0x887a0005", false },
        { "reset", host::gfx::DeviceStatus::Reset, "Device lost - reason: 0x887a0007", true },
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        debug.text.clear();
        main.text.clear();
        ASSERT_TRUE(GraphicsBeginScene());
        SetDrawColour(0xFFFFFF);
        draw_with_texture(texture);
        EXPECT_EQ(screen_pixel(2, 2), 0xFF0000FFu);
        GetGraphicsDevice()->inject_device_loss(c.loss);
        ASSERT_TRUE(GraphicsEndFrame(true));
        const std::string& where = c.shownInBox ? main.text : debug.text;
        EXPECT_NE(where.find(c.reason), std::string::npos) << where;
        // A new device, reported once, and the old texture draws again.
        ASSERT_NE(GetGraphicsDevice(), nullptr);
        EXPECT_EQ(GetGraphicsDevice()->status(), host::gfx::DeviceStatus::Ready);
        EXPECT_FALSE(GetGraphicsDisplay().deviceLost);
        ASSERT_TRUE(GraphicsBeginScene());
        DrawClear(0xFF000000u);
        SetDrawColour(0xFFFFFF);
        draw_with_texture(texture);
        EXPECT_EQ(screen_pixel(2, 2), 0xFF0000FFu);
        GraphicsEndScene();
    }
}

TEST_F(DisplayChangeTest, ResetCarriesOutANewSizeAndAFullscreenTrip)
{
    struct Step {
        const char* name;
        bool fullscreen;
        int32_t pendingWidth, pendingHeight;
        int32_t wantWidth, wantHeight;
    };
    // No window here, so fullscreen has no screen to take the size of.
    constexpr Step STEPS[] = {
        { "windowed resize", false, 48, 40, 48, 40 },
        { "into fullscreen", true, -1, -1, 48, 40 },
        { "a size asked while fullscreen waits", true, 20, 20, 48, 40 },
        { "back to the windowed size", false, -1, -1, 20, 20 },
    };
    for (const Step& s : STEPS) {
        SCOPED_TRACE(s.name);
        FullscreenRequested = s.fullscreen;
        if (s.pendingWidth > 0)
            SetPendingDisplaySize(s.pendingWidth, s.pendingHeight);
        ASSERT_TRUE(ResetDisplay());
        EXPECT_EQ(FullscreenActive, s.fullscreen);
        EXPECT_EQ(GetGraphicsDisplay().backBufferWidth, s.wantWidth);
        EXPECT_EQ(GetGraphicsDisplay().backBufferHeight, s.wantHeight);
        EXPECT_EQ(GetScreenTarget()->width, s.wantWidth);
        int32_t w = 0, h = 0;
        GetDisplayBufferSize(&w, &h);
        EXPECT_EQ(w, s.wantWidth);
        EXPECT_EQ(h, s.wantHeight);
        // The next frame draws in pixels of the new size.
        ASSERT_TRUE(GraphicsBeginScene());
        SetDrawColour(0x00FF00);
        DrawRectangle(float(s.wantWidth - 6), float(s.wantHeight - 6), float(s.wantWidth - 2), float(s.wantHeight - 2),
            false);
        EXPECT_EQ(screen_pixel(s.wantWidth - 4, s.wantHeight - 4), 0xFF00FF00u);
        GraphicsEndScene();
    }
}

TEST_F(DisplayChangeTest, AWindowResizeIsCarriedThroughTheCountdown)
{
    MainWindowState& window = GetMainWindowState();
    window.windowResized = true;
    window.newClientWidth = 40;
    window.newClientHeight = 24;
    // Frames before the last: the drawing buffer follows at once, the back
    // buffer waits for the reset.
    KeepWindowClientSize();
    int32_t w = 0, h = 0;
    GetDisplayBufferSize(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(GetGraphicsDisplay().backBufferWidth, 32);
    EXPECT_FALSE(window.windowResized);
    ASSERT_TRUE(ResetDisplay());
    EXPECT_EQ(GetGraphicsDisplay().backBufferWidth, 40);
    EXPECT_EQ(GetGraphicsDisplay().backBufferHeight, 24);
    EXPECT_EQ(GetDisplayChangeState().pendingWidth, -1);
    ResetMainWindowState();
}
