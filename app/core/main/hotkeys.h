#pragma once
// Hotkey polling: the hotkey triggers' keys read from the desktop's key
// state, so they fire while another window has focus.

namespace hotkeys {

// One scan of the hotkey triggers; run by the main loop every frame.
void poll();

}  // namespace hotkeys
