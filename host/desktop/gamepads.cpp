#include "host/desktop/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

Gamepads* s_installed = nullptr;

// Pad buttons in order, from the controller's buttons; the triggers are axes.
constexpr SDL_GameControllerButton PAD_BUTTONS[GAMEPAD_BUTTONS] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_INVALID,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
};

float stick(Sint16 v, bool upwards)
{
    const float f = static_cast<float>(v) / 32768.0f;
    return upwards ? std::clamp(-f, -1.0f, 1.0f) : f;
}

// A trigger as a byte, as the standard pads report it: 255 reads 255/256.
float trigger(Sint16 v) { return static_cast<float>(std::clamp<int>(v, 0, 32767) * 255 / 32767) / 256.0f; }

} // namespace

struct Gamepads::Slots {
    SDL_GameController* controllers[GAMEPAD_SLOTS] = {};
};

Gamepads::~Gamepads() { close(); }

Gamepads::Slots* Gamepads::slots()
{
    if (m_tried) return m_slots;
    m_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "Game controllers unavailable: %s\n", SDL_GetError());
        return nullptr;
    }
    m_slots = new Slots;
    return m_slots;
}

bool Gamepads::is_available() { return slots() != nullptr; }

void Gamepads::poll(GamepadReading (&out)[GAMEPAD_SLOTS])
{
    Slots* s = slots();
    for (GamepadReading& r : out)
        r = GamepadReading {};
    if (s == nullptr) return;
    SDL_GameControllerUpdate();
    for (SDL_GameController*& c : s->controllers) {
        if (c != nullptr && !SDL_GameControllerGetAttached(c)) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
    // Newcomers take the lowest free slot; with none free they wait.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool taken = std::any_of(std::begin(s->controllers), std::end(s->controllers), [id](SDL_GameController* c) {
            return c != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (taken) continue;
        SDL_GameController** free_slot = std::find(std::begin(s->controllers), std::end(s->controllers), nullptr);
        if (free_slot == std::end(s->controllers)) break;
        *free_slot = SDL_GameControllerOpen(i);
    }
    for (int slot = 0; slot < GAMEPAD_SLOTS; ++slot) {
        SDL_GameController* c = s->controllers[slot];
        if (c == nullptr) continue;
        GamepadReading& r = out[slot];
        r.connected = true;
        const char* name = SDL_GameControllerName(c);
        r.description = name != nullptr ? name : "";
        for (int b = 0; b < GAMEPAD_BUTTONS; ++b)
            if (PAD_BUTTONS[b] != SDL_CONTROLLER_BUTTON_INVALID)
                r.buttons[b] = SDL_GameControllerGetButton(c, PAD_BUTTONS[b]) ? 1.0f : 0.0f;
        r.buttons[10] = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        r.buttons[11] = trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        r.axes[0] = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false);
        r.axes[1] = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true);
        r.axes[2] = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), false);
        r.axes[3] = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), true);
    }
}

void Gamepads::set_vibration(int32_t slot, float left, float right)
{
    Slots* s = slots();
    if (s == nullptr || slot < 0 || slot >= GAMEPAD_SLOTS || s->controllers[slot] == nullptr) return;
    const auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // Renewed on every read, so the longest duration the call takes is enough.
    SDL_GameControllerRumble(s->controllers[slot], strength(left), strength(right), 1000);
}

void Gamepads::close()
{
    if (m_slots == nullptr) return;
    for (SDL_GameController* c : m_slots->controllers)
        if (c != nullptr) SDL_GameControllerClose(c);
    delete m_slots;
    m_slots = nullptr;
    m_tried = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepads& gamepads()
{
    static Gamepads real;
    return s_installed != nullptr ? *s_installed : real;
}

void set_gamepads(Gamepads* pads) { s_installed = pads; }

bool gamepads_read_in_background() { return SDL_GetHintBoolean(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, SDL_FALSE) == SDL_TRUE; }

} // namespace host
