// Defaults for what the main window needs of modules not built yet. Each
// goes away when its module provides the real one.
#include "engine/Services/Services_Window.h"

#include "engine/Files/Diredi/Diredi_LoadGame.h"

bool FullscreenRequested = false;
bool FullscreenActive = false;
bool DisplayModeChanging = false;

// Before a game is loaded the options hold their defaults (cursor shown,
// Alt+Enter allowed).
int32_t OptionShowCursor() { return GetGameOptions().has(OPTION_SHOW_CURSOR) ? 1 : 0; }
bool OptionAltEnterFullscreen() { return GetGameOptions().has(OPTION_ALT_ENTER_FULLSCREEN); }


// No DirectInput devices: the desktop's controllers fill the first four slots.
void StartDirectInputGamepads() {}
void PollJoystickDriver() {}
void EnumerateDirectInputDevices() {}
