#include "engine/Files/Graphics_API/Graphics_Frame.h"

#include "GraphicsTestSupport.h"
#include "engine/Files/Run/Run_Pacing.h"
#include "host/clock.h"

namespace {

class DisplayFrameTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_savedDebug = g_DebugConsole;
        g_DebugConsole = &debug;
        ResetPacingSettings();
        host::set_clock(&clock);
        ASSERT_TRUE(GR_D3D_Init(32, 16, 0, 1));
    }

    void TearDown() override
    {
        GraphicsShutdown();
        free_all_gpu_textures();
        host::set_clock(nullptr);
        ResetPacingSettings();
        SetGameSpeed(0.0);
        g_DebugConsole = m_savedDebug;
        EngineTest::TearDown();
    }

    uint32_t back_buffer_pixel(int32_t x, int32_t y)
    {
        uint8_t rgba[4] {};
        EXPECT_FALSE(GetGraphicsDevice()->read_back(GetGraphicsDisplay().backBuffer, { x, y, 1, 1 }, rgba, 4).is_error());
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    }

    host::FakeClock clock { 1000000 };
    CaptureConsole debug;

private:
    tagIConsole* m_savedDebug = nullptr;
};

}

TEST_F(DisplayFrameTest, FrameDrawnIntoTheScreenTargetReachesTheBackBuffer)
{
    SleepTiming = true; // no pacing in this test
    ASSERT_TRUE(GraphicsBeginScene());
    EXPECT_EQ(CurrentRenderTargetLevel()[0], GetScreenTarget());
    ClearTargets(0xFF0000FFu, 1.0f, 0, 7);
    ApplyViewportRect(8, 4, 4, 4);
    ClearTargets(0xFF00FF00u, 1.0f, 0, 7);
    ASSERT_TRUE(GraphicsEndFrame(true));
    EXPECT_EQ(GetDisplayFrameState().presents, 1u);
    EXPECT_EQ(GetDisplayFrameState().frameCount, 1u);
    EXPECT_FALSE(GetDisplayFrameState().sceneOpen);
    EXPECT_EQ(back_buffer_pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(back_buffer_pixel(8, 4), 0xFF00FF00u);
    EXPECT_EQ(back_buffer_pixel(11, 7), 0xFF00FF00u);
    EXPECT_EQ(back_buffer_pixel(12, 7), 0xFF0000FFu);
    EXPECT_EQ(back_buffer_pixel(31, 15), 0xFF0000FFu);
}

TEST_F(DisplayFrameTest, PacingFallsBackToSleepWithoutVerticalBlank)
{
    SetGameSpeed(30.0);
    // The first wait has no previous end: late by nothing, no error carried.
    VsyncPacingWait();
    EXPECT_EQ(GetDisplayFrameState().timingError, 0);

    const int64_t slept = clock.slept_us();
    EXPECT_FALSE(VsyncPacingWait());
    // Asleep until 1.5 ms before the frame is due (33,333 microseconds).
    EXPECT_EQ(clock.slept_us() - slept, 33333 - 1500);
    EXPECT_TRUE(GetDisplayFrameState().vsyncTimingFailed);
    EXPECT_TRUE(VsyncTimingUnsupported);
    EXPECT_NE(debug.text.find("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n"),
        std::string::npos);

    // From then on the present picks its interval from the vsync flag alone.
    ASSERT_TRUE(GraphicsBeginScene());
    const size_t logged = debug.text.size();
    ASSERT_TRUE(GraphicsEndFrame(true));
    EXPECT_EQ(debug.text.size(), logged);
}

TEST_F(DisplayFrameTest, StartUpAppliesTheInterpolationFlag)
{
    EXPECT_FALSE(IsTextureInterpolationOn());
    GraphicsShutdown();
    ASSERT_TRUE(GR_D3D_Init(8, 8, DISPLAY_INTERPOLATE, 1));
    EXPECT_TRUE(IsTextureInterpolationOn());
    EXPECT_EQ(StateManager::GetSamplerState(7, 1), 1u);
    EXPECT_EQ(StateManager::GetRenderState(12), 1u);
}

TEST_F(DisplayFrameTest, DisplayValuesRefuseWhatTheyCannotDo)
{
    SetMultisampleLevel(8);
    EXPECT_EQ(GetDisplayFrameState().multisampleLevel, 0);
    SetDisplayTimingMethod(0);
    EXPECT_EQ(GetDisplayTimingMethod(), 0);
    SetDisplayTimingMethod(2);
    EXPECT_EQ(GetDisplayTimingMethod(), 0);
    SetDisplayTimingMethod(1);
    EXPECT_EQ(GetDisplayTimingMethod(), 1);
}

TEST_F(DisplayFrameTest, IdleFrameIsNotCopiedAgainButAnyChangeIs)
{
    SleepTiming = true;
    host::gfx::Device& device = *GetGraphicsDevice();
    const auto frame = [](uint32_t colour, bool draw) {
        ASSERT_TRUE(GraphicsBeginScene());
        if (draw)
            ClearTargets(colour, 1.0f, 0, 7);
        ASSERT_TRUE(GraphicsEndFrame(true));
    };
    frame(RED, true);
    EXPECT_EQ(back_buffer_pixel(5, 5), RED);
    const uint64_t draws = device.stats().draw_calls;

    // Nothing drawn: the back buffer already shows the screen target.
    frame(0, false);
    frame(0, false);
    EXPECT_EQ(device.stats().draw_calls, draws);
    EXPECT_EQ(GetDisplayFrameState().presents, 3u);
    EXPECT_EQ(back_buffer_pixel(5, 5), RED);

    // Something else wrote the back buffer: the screen is copied again.
    device.clear_render_target(GetGraphicsDisplay().backBuffer, { 0.0f, 0.0f, 1.0f, 1.0f });
    frame(0, false);
    EXPECT_EQ(back_buffer_pixel(5, 5), RED);

    frame(GREEN, true);
    EXPECT_EQ(back_buffer_pixel(5, 5), GREEN);
    EXPECT_EQ(back_buffer_pixel(31, 15), GREEN);
}
