// The display built-ins on the offscreen driver: the first display's size,
// the refresh rate and sleep margin the pacing uses, the flags without
// effect, and the desktop pointer left alone while the program has no focus.
#include "engine/Files/Graphics/Graphics_Display.h"

#include "engine/Files/Run/Run_Pacing.h"
#include "engine/Services/Services_Window.h"
#include "host/desktop/window.h"

#include "engine/Files/Support/DsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using ds_test::call;

namespace {

class DisplayBuiltins : public ds_test::DsTest {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        if (const char* old = std::getenv("SDL_VIDEODRIVER"))
            m_oldDriver = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_margin = SleepMargin;
        m_focus = WindowHasFocus;
    }
    void TearDown() override
    {
        SleepMargin = m_margin;
        WindowHasFocus = m_focus;
        host::stop_video();
        if (m_oldDriver)
            setenv("SDL_VIDEODRIVER", m_oldDriver->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        DsTest::TearDown();
    }
    std::optional<std::string> m_oldDriver;
    uint32_t m_margin = 0;
    bool m_focus = false;
};

} // namespace

TEST_F(DisplayBuiltins, SizeAndRateAreTheFirstDisplaysAndThePacings)
{
    const host::ScreenRect screen = host::screen_rect();
    EXPECT_EQ(call(F_display_get_width, {}).raw().real, screen.width);
    EXPECT_EQ(call(F_display_get_height, {}).raw().real, screen.height);
    EXPECT_EQ(call(F_display_get_frequency, {}).raw().real, DisplayFrequency);
    EXPECT_EQ(call(F_display_set_no_effect, { Value::real(1) }).raw().real, 0);
}

TEST_F(DisplayBuiltins, SleepMarginIsStoredAsGiven)
{
    for (double margin : { 0.0, 4.0, 250.0, -3.0 }) {
        SCOPED_TRACE(margin);
        call(F_display_set_sleep_margin, { Value::real(margin) });
        EXPECT_EQ(call(F_display_get_sleep_margin, {}).raw().real, margin);
    }
}

TEST_F(DisplayBuiltins, PointerStaysWhereItIsWithoutFocus)
{
    const host::ScreenPoint before = host::desktop_mouse();
    WindowHasFocus = false;
    call(F_display_mouse_set, { Value::real(before.x + 37), Value::real(before.y + 11) });
    EXPECT_EQ(call(F_display_mouse_get_x, {}).raw().real, before.x);
    EXPECT_EQ(call(F_display_mouse_get_y, {}).raw().real, before.y);
}
