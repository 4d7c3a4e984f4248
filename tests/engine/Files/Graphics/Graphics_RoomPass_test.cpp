// A room whose instances draw in their draw events, drawn by the room pass
// into the application surface and onto the screen target, read back and
// compared with a reviewed golden frame.
#include "engine/Files/Diredi/Diredi_GameDataHeader.h"
#include "engine/Files/Graphics/Graphics_Primitives.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"
#include "engine/Files/Graphics_API/Graphics_Frame.h"
#include "engine/Files/Graphics_API/TexturesM.h"
#include "engine/Files/Graphics_API/VertexBuilderM.h"
#include "engine/Files/Object/ObjectWorldTestSupport.h"
#include "engine/Files/Object/Object_Perform.h"
#include "engine/Files/Room/Room_Record.h"
#include "engine/Services/Services_Window.h"
#include "engine/vsl/vsl_register.h"
#include "host/gfx/device.h"
#include "support/golden_image.h"
#include "support/source_path.h"
#include "engine/Files/Code/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_passes;
std::vector<int32_t> g_views;
bool g_leaveTargetSet = false;

}

// The window: a panel with a title bar, a round button, a divider and a
// triangle marker; drawn by compiled code through the direct calls.
VSL_OBJECT_EVENT(obj_rp_window, Draw, 0)
{
    g_passes.push_back("draw " + std::to_string(self->id));
    g_views.push_back(GetRoomPassState().viewCurrent);
    SetDrawColour(0x402010);
    DrawRectangle(4, 4, 91, 59, false);
    SetDrawColour(0xC08040);
    DrawRectangle(4, 4, 91, 14, false);
    SetDrawColour(0xFFFFFF);
    DrawRectangle(4, 4, 91, 59, true);
    SetDrawColour(0x30C030);
    DrawRoundRect(10, 22, 44, 38, 8, 8, false);
    SetDrawColour(0x2020E0);
    DrawCircle(70, 30, 9, false);
    SetDrawColour(0x00FFFF);
    DrawLineWidth(10, 46, 85, 46, 2);
    DrawTriangleColour(60, 50, 80, 50, 70, 56, 0x0000FF, 0x00FF00, 0xFF0000, false);
    SetDrawAlpha(0.5);
    SetDrawColour(0xFFFFFF);
    DrawEllipse(14, 26, 40, 34, false);
    SetDrawAlpha(1.0);
    return result;
}
VSL_OBJECT_EVENT(obj_rp_window, Draw, 76) { g_passes.push_back("pre"); return result; }
VSL_OBJECT_EVENT(obj_rp_window, Draw, 77)
{
    g_passes.push_back("post");
    if (g_leaveTargetSet)
        PushRenderTargetLevel();
    return result;
}
// GUI: a marker in window pixels, over the copied surface.
VSL_OBJECT_EVENT(obj_rp_window, Draw, 64)
{
    g_passes.push_back("gui");
    SetDrawColour(0xFF00FF);
    DrawRectangle(0, 0, 2, 2, false);
    return result;
}
// Deeper: drawn first, under the window.
VSL_OBJECT_EVENT(obj_rp_backdrop, Draw, 0)
{
    g_passes.push_back("draw " + std::to_string(self->id));
    DrawClear(0xFF303030);
    return result;
}

namespace {

constexpr int32_t W = 96, H = 64;

class RoomPassTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        g_passes.clear();
        g_views.clear();
        g_leaveTargetSet = false;
        ASSERT_TRUE(GR_D3D_Init(W, H, 0, 2));
        load_objects({ { "obj_rp_window", -1, 0,
                           { { 8, 0, "vsl_Object_obj_rp_window_Draw_0" }, { 8, 76, "vsl_Object_obj_rp_window_Draw_76" },
                               { 8, 77, "vsl_Object_obj_rp_window_Draw_77" },
                               { 8, 64, "vsl_Object_obj_rp_window_Draw_64" } } },
            { "obj_rp_backdrop", -1, 100, { { 8, 0, "vsl_Object_obj_rp_backdrop_Draw_0" } } } });
        start_room({ { .x = 0, .y = 0, .objectIndex = 0, .id = 100001 },
            { .x = 0, .y = 0, .objectIndex = 1, .id = 100002 } });
        CurrentRoom()->width = W;
        CurrentRoom()->height = H;
        FitApplicationSurfaceToRoom();
        for (CInstance* inst : GetInstanceWorld().active)
            inst->flags |= INSTANCE_FLAG_VISIBLE;
    }
    void TearDown() override
    {
        GraphicsShutdown();
        for (GPUTexture* t = FirstGPUTexture(); t;) {
            GPUTexture* next = t->next;
            FreeGPUTexture(t);
            t = next;
        }
        GetApplicationSurface() = ApplicationSurfaceState {};
        ResetGameDataHeader();
        ObjectWorldTest::TearDown();
    }
    static void draw_frame()
    {
        ASSERT_TRUE(GraphicsBeginScene());
        DrawRoom();
        GraphicsEndScene();
    }
};

}

TEST_F(RoomPassTest, PassesRunInOrderDeepestInstanceFirst)
{
    draw_frame();
    EXPECT_EQ(g_passes, (std::vector<std::string> { "pre", "draw 100002", "draw 100001", "post", "gui" }));
    EXPECT_EQ(GetRoomPassState().inGUIPass, false);
    // An invisible instance runs no Draw event; the window passes still run.
    g_passes.clear();
    GetInstanceById(100001)->flags &= ~INSTANCE_FLAG_VISIBLE;
    draw_frame();
    EXPECT_EQ(g_passes, (std::vector<std::string> { "pre", "draw 100002", "post", "gui" }));
}

TEST_F(RoomPassTest, ATargetLeftSetAfterPostDrawIsAnErrorAndSkipsTheGui)
{
    g_leaveTargetSet = true;
    std::string error;
    ASSERT_TRUE(GraphicsBeginScene());
    error = value_test::raised_message([] { DrawRoom(); });
    GraphicsEndScene();
    EXPECT_NE(error.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."), std::string::npos)
        << error;
    EXPECT_EQ(g_passes, (std::vector<std::string> { "pre", "draw 100002", "draw 100001", "post" }));
    EXPECT_EQ(CurrentRenderTargetLevelIndex(), 0);
}

TEST_F(RoomPassTest, EachVisibleViewDrawsTheRoomThroughItsPort)
{
    // Two ports side by side showing the same left half of the room.
    CRoom& room = *CurrentRoom();
    room.viewsEnabled = true;
    for (int32_t i = 0; i < 2; ++i) {
        RoomView& view = room.views[size_t(i)];
        view = RoomView {};
        view.visible = true;
        view.xview = 0;
        view.yview = 0;
        view.wview = 48;
        view.hview = 64;
        view.xport = 48 * i;
        view.wport = 48;
        view.hport = 64;
    }
    FitApplicationSurfaceToRoom();
    EXPECT_EQ(GetApplicationSurface().width, 96);
    EXPECT_EQ(GetApplicationSurface().height, 64);
    draw_frame();
    EXPECT_EQ(g_views, (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(GetRoomPassState().viewCurrent, 0);
    const auto screen = [](int32_t x, int32_t y) {
        uint8_t rgba[4] {};
        EXPECT_FALSE(GetGraphicsDevice()->read_back(GetScreenTarget()->objects->texture, { x, y, 1, 1 }, rgba, 4).is_error());
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
    };
    for (const auto& [x, y] : { std::pair { 10, 30 }, { 30, 8 }, { 40, 40 }, { 5, 60 } }) {
        SCOPED_TRACE(x * 100 + y);
        EXPECT_EQ(screen(x, y), screen(x + 48, y));
    }
    EXPECT_EQ(screen(30, 8), 0xC08040u); // the title bar, in both ports
    // Views on, none visible: only the window passes run.
    g_passes.clear();
    for (RoomView& view : room.views)
        view.visible = false;
    draw_frame();
    EXPECT_EQ(g_passes, (std::vector<std::string> { "pre", "post", "gui" }));
}

TEST_F(RoomPassTest, SurfaceOffDrawsStraightToTheWindowAndOnAgainRestoresItsSize)
{
    draw_frame();
    const int32_t first = GetApplicationSurface().texture;
    EXPECT_GE(first, 0);
    ApplicationSurfaceEnable(false);
    draw_frame();
    EXPECT_EQ(GetApplicationSurface().texture, APPLICATION_SURFACE_NONE);
    EXPECT_EQ(g_passes.size(), 10u);
    ApplicationSurfaceEnable(true);
    draw_frame();
    EXPECT_GE(GetApplicationSurface().texture, 0);
    EXPECT_EQ(GetApplicationSurface().width, W);
    EXPECT_EQ(GetApplicationSurface().height, H);
}

TEST_F(RoomPassTest, FirstFrameMatchesGolden)
{
    draw_frame();
    GPUTexture* screen = GetScreenTarget();
    ASSERT_NE(screen, nullptr);
    EXPECT_FRAME_MATCHES_GOLDEN(*GetGraphicsDevice(), screen->objects->texture, W, H,
        test_source_dir(__FILE__) / "golden" / "first_frame.png");
}

TEST_F(RoomPassTest, KeepAspectLeavesEqualBandsAndTheGuiFollowsTheImage)
{
    GetGameDataHeader().flags |= HEADER_KEEP_ASPECT;
    // A square room in a wide window: bands left and right.
    CurrentRoom()->width = 48;
    CurrentRoom()->height = 48;
    FitApplicationSurfaceToRoom();
    draw_frame();
    const auto screen = [](int32_t x, int32_t y) {
        uint8_t rgba[4] {};
        EXPECT_FALSE(GetGraphicsDevice()->read_back(GetScreenTarget()->objects->texture, { x, y, 1, 1 }, rgba, 4).is_error());
        return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
    };
    struct Probe {
        const char* name;
        int32_t x, y;
        uint32_t want;
    };
    constexpr Probe PROBES[] = {
        { "left band", 8, 32, 0x000000 },
        { "right band", 88, 32, 0x000000 },
        { "room backdrop", 17, 62, 0x303030 },
        { "gui marker at the image's corner", 17, 1, 0xFF00FF },
        { "nothing of the gui in the band", 1, 1, 0x000000 },
    };
    for (const Probe& p : PROBES) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(screen(p.x, p.y), p.want);
    }
}

namespace {

// A room whose instances draw nothing: after the first frame the window
// already shows what a new copy would give.
class IdleRoomPassTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ASSERT_TRUE(GR_D3D_Init(W, H, 0, 2));
        load_objects({ { "obj_rp_quiet", -1, 0, {} } });
        start_room({ { .x = 0, .y = 0, .objectIndex = 0, .id = 100001 } });
        CurrentRoom()->width = W;
        CurrentRoom()->height = H;
        FitApplicationSurfaceToRoom();
    }
    void TearDown() override
    {
        GraphicsShutdown();
        for (GPUTexture* t = FirstGPUTexture(); t;) {
            GPUTexture* next = t->next;
            FreeGPUTexture(t);
            t = next;
        }
        GetApplicationSurface() = ApplicationSurfaceState {};
        SetWindowColour(0);
        ObjectWorldTest::TearDown();
    }
    static uint64_t frame()
    {
        EXPECT_TRUE(GraphicsBeginScene());
        DrawRoom();
        GraphicsEndScene();
        return GetGraphicsDevice()->content_serial(GetScreenTarget()->objects->texture);
    }
};

}

TEST_F(IdleRoomPassTest, UnchangedFramesSkipTheCopyAndAChangeBringsItBack)
{
    const uint64_t first = frame();
    const uint64_t draws = GetGraphicsDevice()->stats().draw_calls;
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(GetGraphicsDevice()->stats().draw_calls, draws);
    SetWindowColour(0x0000FF);
    const uint64_t recoloured = frame();
    EXPECT_NE(recoloured, first);
    EXPECT_EQ(frame(), recoloured);
    // Something drawn into the window between frames is covered again.
    SetRenderTarget(0, GetScreenTarget());
    ClearTargets(0xFF00FF00u, 1.0f, 0, 1);
    SetRenderTarget(0, nullptr);
    const uint64_t touched = GetGraphicsDevice()->content_serial(GetScreenTarget()->objects->texture);
    EXPECT_NE(frame(), touched);
}

TEST_F(IdleRoomPassTest, ViewsFollowTheirTarget)
{
    struct Case {
        const char* name;
        int32_t roomWidth;
        float targetX, startX;
        int32_t border, speed;
        float wantX;
    };
    constexpr Case CASES[] = {
        { "target past the right border", 1000, 500, 0, 32, -1, 332 },
        { "borders wider than the view centre it", 1000, 500, 0, 150, -1, 400 },
        { "kept inside the room", 1000, 990, 0, 32, -1, 800 },
        { "speed limits the move", 1000, 500, 0, 32, 5, 5 },
        { "a view wider than the room ends at a negative x", 150, 0, 0, 32, -1, -50 },
        { "target inside the borders: no move", 1000, 100, 0, 32, -1, 0 },
    };
    CRoom& room = *CurrentRoom();
    room.viewsEnabled = true;
    room.height = 600;
    CInstance* target = GetInstanceById(100001);
    ASSERT_NE(target, nullptr);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        room.width = c.roomWidth;
        RoomView& view = room.views[0];
        view = RoomView {};
        view.visible = true;
        view.xview = c.startX;
        view.wview = 200;
        view.hview = 100;
        view.hborder = view.vborder = c.border;
        view.hspeed = view.vspeed = c.speed;
        view.object = 100001;
        target->x = c.targetX;
        target->y = 50;
        UpdateViews();
        EXPECT_FLOAT_EQ(view.xview, c.wantX);
    }
    // By object index: the first instance of the object is the target.
    room.width = 1000;
    room.views[0].object = 0;
    room.views[0].xview = 0;
    room.views[0].hspeed = -1;
    target->x = 600;
    UpdateViews();
    EXPECT_FLOAT_EQ(room.views[0].xview, 432);
}
