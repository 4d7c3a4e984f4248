#pragma once
// Game controllers in the four slots of the standard pad layout: 16 buttons
// (d-pad up, down, left, right, Start, Back, left and right stick clicks,
// left and right shoulders, left and right triggers, A, B, X, Y) and 4 axes
// (left stick x and y, right stick x and y; y is positive upwards). A fifth
// controller gets no slot until one is free.

#include <cstdint>
#include <string>

namespace host {

constexpr int32_t GAMEPAD_SLOTS = 4;
constexpr int32_t GAMEPAD_BUTTONS = 16;
constexpr int32_t GAMEPAD_AXES = 4;

struct GamepadReading {
    bool connected = false;
    std::string description;
    float buttons[GAMEPAD_BUTTONS] = {}; // 0..1; triggers in steps of 1/256
    float axes[GAMEPAD_AXES] = {};       // -1..1
};

// The base class reads the video system's game controllers; tests install
// their own. Main thread only.
class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    virtual ~Gamepads();

    // False when the controller subsystem cannot start.
    virtual bool is_available();
    // Takes in controllers that came and lets go of those that went, then
    // reads every slot.
    virtual void poll(GamepadReading (&out)[GAMEPAD_SLOTS]);
    // Motor strengths 0..1 of the controller in the slot, when it has one.
    virtual void set_vibration(int32_t slot, float left, float right);
    // Lets go of every controller (shutdown).
    virtual void close();

private:
    struct Slots;
    Slots* slots();
    Slots* m_slots = nullptr;
    bool m_tried = false;
};

Gamepads& gamepads();
// Whether controllers are read while another window is active. The native
// support library's gamepad focus sets it.
bool gamepads_read_in_background();
// Null restores the real controllers. The caller keeps `pads` alive while installed.
void set_gamepads(Gamepads* pads);

}
