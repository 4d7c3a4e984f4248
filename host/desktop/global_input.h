#pragma once
// The keyboard and mouse of the whole desktop, whichever window has focus:
// the state of the physical keys while the program is in the background, and
// key presses, mouse moves and clicks made for the user. On X11 through the
// server's key map and its test extension; elsewhere (pure Wayland, no
// display) keys read as not pressed, injections do nothing, and the first
// use says so in one log line.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class MouseButton : uint8_t { Left,
    Right,
    Middle,
    X1,
    X2 };

// The X keysyms that may stand for a virtual key, in the order they are
// tried. The generic Shift, Ctrl and Alt keys stand for both sides.
struct KeysymList {
    uint32_t keysyms[3] = {};
    uint8_t count = 0;
};
KeysymList keysyms_for_virtual_key(uint8_t virtual_key);

// The base class is the real desktop; tests install a FakeGlobalInput.
// Main thread only.
class GlobalInput {
public:
    GlobalInput() = default;
    GlobalInput(const GlobalInput&) = delete;
    GlobalInput& operator=(const GlobalInput&) = delete;
    virtual ~GlobalInput();

    // False when keys cannot be read nor injected here.
    virtual bool is_available();
    // Whether the key (or the mouse button, for the mouse's virtual keys 1,
    // 2, 4, 5 and 6) is held down now.
    virtual bool is_key_down(uint8_t virtual_key);
    // Whether any key from `first` to `last` is held, in one look.
    virtual bool is_any_key_down(uint8_t first, uint8_t last);
    virtual void press_key(uint8_t virtual_key);
    virtual void release_key(uint8_t virtual_key);
    // Desktop coordinates, in pixels from the top left of the screen.
    virtual void move_mouse(int32_t x, int32_t y);
    virtual void press_mouse(MouseButton button);
    virtual void release_mouse(MouseButton button);

private:
    struct Connection;
    // Null until first used; stays null where there is no X display.
    Connection* connection();

    Connection* m_connection = nullptr;
    bool m_tried = false;
};

GlobalInput& global_input();
// Null restores the real desktop. The caller keeps `input` alive while it is installed.
void set_global_input(GlobalInput* input);

// Keys are down when a test says so; injections are recorded.
class FakeGlobalInput final : public GlobalInput {
public:
    bool is_available() override { return available; }
    bool is_key_down(uint8_t virtual_key) override;
    bool is_any_key_down(uint8_t first, uint8_t last) override;
    void press_key(uint8_t virtual_key) override;
    void release_key(uint8_t virtual_key) override;
    void move_mouse(int32_t x, int32_t y) override;
    void press_mouse(MouseButton button) override;
    void release_mouse(MouseButton button) override;

    bool available = true;
    bool keys_down[256] = {};
    // "key_down 65", "key_up 65", "move 10 20", "mouse_down 0", "mouse_up 0"
    std::vector<std::string> injected;
};

}
