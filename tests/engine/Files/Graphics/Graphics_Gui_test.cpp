// The GUI layer's size and placement settings, the window-to-GUI mapping
// the render pass derives from them, and the application surface switches.
#include "engine/Files/Graphics/Graphics_Gui.h"

#include "engine/Files/Code/Code_Array.h"
#include "engine/Files/Graphics/Graphics_RoomPass.h"
#include "engine/Files/Graphics_API/Graphics_Display.h"

#include "engine/Files/Support/DsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using ds_test::call;
using ds_test::real;

namespace {

class GuiTest : public ds_test::DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        m_savedDisplay = GetGraphicsDisplay();
        m_savedSurface = GetApplicationSurface();
        GetGraphicsDisplay().backBufferWidth = 1280;
        GetGraphicsDisplay().backBufferHeight = 720;
        ApplicationSurfaceState& surface = GetApplicationSurface();
        surface.enabled = surface.active = false;
        surface.width = 1280;
        surface.height = 720;
        ResetGuiSettings();
    }
    void TearDown() override
    {
        ResetGuiSettings();
        GetGraphicsDisplay() = m_savedDisplay;
        GetApplicationSurface() = m_savedSurface;
        DsTest::TearDown();
    }
    // The mapping as the render pass leaves it.
    GuiPoint mapped(float x, float y)
    {
        float view[16], inverse[16], sx, sy, ox, oy;
        ComputeGUITransform(view, inverse, &sx, &sy, &ox, &oy);
        return WindowToGui(x, y);
    }

private:
    GraphicsDisplay m_savedDisplay;
    ApplicationSurfaceState m_savedSurface;
};

} // namespace

TEST_F(GuiTest, MaximiseArgumentsAndTheGuiSizeAfterIt)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        float xScale, yScale, xOffset, yOffset;
    };
    const Case cases[] = {
        { "defaults", { -1, -1 }, 1, 1, GUI_OFFSET_UNSET, GUI_OFFSET_UNSET },
        { "scales", { -1, 2 }, -1, 2, GUI_OFFSET_UNSET, GUI_OFFSET_UNSET },
        { "one scale", { 3 }, 3, 1, GUI_OFFSET_UNSET, GUI_OFFSET_UNSET },
        { "offsets", { 2, 2, 10, 20 }, 2, 2, 10, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        call(F_display_set_gui_size, { real(640), real(360) });
        std::vector<Value> args;
        for (double a : c.args)
            args.push_back(real(a));
        call_builtin(F_display_set_gui_maximise, args);
        const GuiSettings& gui = GetGuiSettings();
        EXPECT_TRUE(gui.maximise);
        EXPECT_EQ(gui.xScale, c.xScale);
        EXPECT_EQ(gui.yScale, c.yScale);
        EXPECT_EQ(gui.xOffset, c.xOffset);
        EXPECT_EQ(gui.yOffset, c.yOffset);
        // No GUI width of its own: the surface's (here the window's) size.
        EXPECT_EQ(call(F_display_get_gui_width, {}).as_real(), 1280);
        EXPECT_EQ(call(F_display_get_gui_height, {}).as_real(), 720);
    }
}

TEST_F(GuiTest, WindowPositionsMapIntoGuiUnits)
{
    struct Case {
        const char* name;
        TRoutine set;
        std::vector<double> args;
        float wx, wy, gx, gy;
    };
    const Case cases[] = {
        { "unset: one to one", nullptr, {}, 640, 360, 640, 360 },
        { "half size", F_display_set_gui_size, { 640, 360 }, 640, 360, 320, 180 },
        { "half size corner", F_display_set_gui_size, { 640, 360 }, 1280, 720, 640, 360 },
        { "maximised scale and offset", F_display_set_gui_maximise, { 2, 4, 10, 20 }, 30, 60, 10, 10 },
        { "maximised unset offset", F_display_set_gui_maximise, { 2, 2 }, 30, 60, 15, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGuiSettings();
        if (c.set != nullptr) {
            std::vector<Value> args;
            for (double a : c.args)
                args.push_back(real(a));
            call_builtin(c.set, args);
        }
        const GuiPoint p = mapped(c.wx, c.wy);
        EXPECT_FLOAT_EQ(p.x, c.gx);
        EXPECT_FLOAT_EQ(p.y, c.gy);
    }
    call(F_display_set_gui_size, { real(640), real(360) });
    EXPECT_EQ(call(F_display_get_gui_width, {}).as_real(), 640);
    EXPECT_EQ(call(F_display_get_gui_height, {}).as_real(), 360);
}

TEST_F(GuiTest, ApplicationSurfaceSwitchesAndTheImageRectangle)
{
    call(F_application_surface_enable, { real(1) });
    EXPECT_EQ(call(F_application_surface_is_enabled, {}).as_real(), 1);
    call(F_application_surface_enable, { real(0.4) });
    EXPECT_EQ(call(F_application_surface_is_enabled, {}).as_real(), 0);
    call(F_application_surface_draw_enable, { real(0) });
    EXPECT_FALSE(GetApplicationSurface().drawEnabled);
    call(F_application_surface_draw_enable, { real(1) });
    EXPECT_TRUE(GetApplicationSurface().drawEnabled);
    const Value position = call(F_application_get_position, {});
    ASSERT_TRUE(position.is_array());
    const double want[4] = { 0, 0, 1280, 720 };
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(ArrayElementOfValue(&position.raw(), i)->real, want[i]);
}
