// Game controllers through the video system, driven by its virtual
// joysticks: slots, the standard pad layout, and controllers that come and go.
#include "host/desktop/gamepads.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace {

// A virtual controller with the standard buttons and axes.
class VirtualPad {
public:
    VirtualPad()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
            SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0)
            m_joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad()
    {
        if (m_joystick == nullptr)
            return;
        // Device indexes move down as devices go: find this one's.
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
    }
    bool is_open() const { return m_joystick != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(m_joystick, b, down); }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(m_joystick, a, v); }

private:
    SDL_Joystick* m_joystick = nullptr;
};

class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(pads.is_available());
    }
    void TearDown() override { pads.close(); }

    void poll() { pads.poll(readings); }

    host::Gamepads pads;
    host::GamepadReading readings[host::GAMEPAD_SLOTS];
};

}

TEST_F(GamepadsTest, ButtonsAndAxesInThePadLayout)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.is_open()) << SDL_GetError();
    poll();
    ASSERT_TRUE(readings[0].connected);
    EXPECT_FALSE(readings[1].connected);

    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    poll();
    struct Case {
        const char* name;
        float got;
        float want;
    };
    const Case cases[] = {
        { "A", readings[0].buttons[12], 1 },
        { "B", readings[0].buttons[13], 0 },
        { "d-pad left", readings[0].buttons[2], 1 },
        { "left trigger", readings[0].buttons[10], 0 },
        { "right trigger reads 255/256", readings[0].buttons[11], 255.0f / 256 },
        { "left stick up is positive", readings[0].axes[1], 1 },
        { "right stick x", readings[0].axes[2], 0.5f },
        { "left stick x", readings[0].axes[0], 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.got, c.want);
    }
}

TEST_F(GamepadsTest, FourSlotsThenNewcomersWait)
{
    std::vector<std::unique_ptr<VirtualPad>> attached;
    for (int i = 0; i < 5; ++i)
        attached.push_back(std::make_unique<VirtualPad>());
    poll();
    for (int slot = 0; slot < host::GAMEPAD_SLOTS; ++slot)
        EXPECT_TRUE(readings[slot].connected) << slot;
    // The second one goes: its slot is free, and the waiting one takes it.
    attached[1].reset();
    poll();
    EXPECT_TRUE(readings[1].connected);
    attached[4].reset();
    attached[2].reset();
    poll();
    EXPECT_FALSE(readings[2].connected);
    EXPECT_TRUE(readings[0].connected);
}
