// Window pixels to room positions: no views, letterboxing, the view a point
// falls in, and a rotated view.
#include "engine/Files/Graphics/Graphics_WindowMouse.h"

#include <gtest/gtest.h>

namespace {

class WindowMouse : public ::testing::Test {
protected:
    void SetUp() override { ResetViewPorts(); }
    void TearDown() override { ResetViewPorts(); }

    static WindowMouseGeometry geometry(int32_t dw, int32_t dh, int32_t sw, int32_t sh, bool letterbox)
    {
        WindowMouseGeometry g;
        g.displayWidth = dw;
        g.displayHeight = dh;
        g.surfaceWidth = sw;
        g.surfaceHeight = sh;
        g.letterbox = letterbox;
        return g;
    }
    static WindowMouseGeometry with_room(WindowMouseGeometry g, int32_t rw, int32_t rh)
    {
        g.hasRoom = true;
        g.roomWidth = rw;
        g.roomHeight = rh;
        return g;
    }
};

} // namespace

TEST_F(WindowMouse, WithoutViewsTheRoomIsScaledToTheDisplay)
{
    struct Case {
        const char* name;
        WindowMouseGeometry g;
        int32_t wx, wy;
        int32_t x, y;
    };
    const Case cases[] = {
        { "scaled", with_room(geometry(640, 360, 640, 360, false), 1280, 720), 100, 50, 200, 100 },
        { "no room", geometry(640, 360, 640, 360, false), 100, 50, 100, 50 },
        // 800 x 450 in 1000 x 450: bars of 100 on the left and right.
        { "left bar", with_room(geometry(1000, 450, 800, 450, true), 800, 450), 50, 10, -50, 10 },
        { "inside the bars", with_room(geometry(1000, 450, 800, 450, true), 800, 450), 500, 10, 400, 10 },
        // 800 x 450 in 800 x 600: bars of 75 above and below.
        { "top bar", with_room(geometry(800, 600, 800, 450, true), 800, 450), 10, 10, 10, -65 },
        { "stretched without the flag", with_room(geometry(800, 600, 800, 450, false), 800, 450), 10, 10, 10, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoomPoint p = WindowToRoom(c.g, c.wx, c.wy);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST_F(WindowMouse, TheTopmostViewHoldingThePointConvertsIt)
{
    WindowMouseGeometry g = with_room(geometry(640, 240, 640, 240, false), 2000, 2000);
    g.roomViewUsable[0] = g.roomViewUsable[1] = true;
    SetViewPort(0, { true, 0, 0, 320, 240, 100, 100, 640, 480, 0, -1 });
    SetViewPort(1, { true, 320, 0, 320, 240, 0, 0, 320, 240, 0, -1 });
    struct Case {
        const char* name;
        int32_t wx, wy;
        int32_t x, y;
    };
    const Case cases[] = {
        { "in view 0", 10, 10, 120, 120 },
        { "in view 1", 400, 20, 80, 20 },
        // Outside every port: the last view tried, view 0.
        { "below both", 10, 300, 120, 700 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoomPoint p = WindowToRoom(g, c.wx, c.wy);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // A view that draws elsewhere (a surface) is passed over.
    g.roomViewUsable[1] = false;
    EXPECT_EQ(WindowToRoom(g, 400, 20).x, 100 + 400 * 2);
}

TEST_F(WindowMouse, OneViewConvertsOrLeavesThePointAlone)
{
    const WindowMouseGeometry g = with_room(geometry(100, 100, 100, 100, false), 100, 100);
    SetViewPort(2, { true, 0, 0, 100, 100, 0, 0, 100, 100, 90, -1 });
    SetViewPort(3, { true, 0, 0, 0, 100, 0, 0, 100, 100, 0, -1 });
    struct Case {
        const char* name;
        int32_t view;
        int32_t x, y;
    };
    const Case cases[] = {
        { "rotated a quarter", 2, 100, 50 },
        { "zero-sized port", 3, 50, 0 },
        { "never drawn", 4, 50, 0 },
        { "beyond the table", 40, 50, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoomPoint p = WindowToRoomInView(g, c.view, 50, 0);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    ClearViewPort(2);
    EXPECT_FALSE(ViewPortAt(2).active);
}
