#pragma once
// The engine's main window as the library reaches it: through SDL, which
// the engine and the library share in one process.

struct SDL_Window;

namespace dllext {

// The window whose handle set_HWND gave, else the first window SDL knows;
// null when there is none (no display, or before the window exists).
SDL_Window* main_window();
// The handle value a block or a text argument carries: one of SDL's
// windows, never dereferenced before it is found among them.
SDL_Window* window_from_handle(const void* handle);

}  // namespace dllext
