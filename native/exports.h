#pragma once
// The library's exported functions. The engine finds them by name and calls
// them with the argument kinds the game data declares: reals as double,
// texts and pointers as const char*. A text result stays valid until the
// next call of the same function.

#include <cstdint>

#define DLLEXT_EXPORT extern "C" __attribute__((visibility("default")))

// Hand-over and frame (runner.cpp, desktop.cpp)
DLLEXT_EXPORT void RegisterCallbacks(void* postEvent, void* createMap, void* addReal, void* addText);
DLLEXT_EXPORT void ZBExtensionInitialise(void* const* table, uint64_t size);
DLLEXT_EXPORT void ZBExtensionFrame();
DLLEXT_EXPORT double dll_ExtensionFinal();

// Processes (process_functions.cpp)
DLLEXT_EXPORT double dll_ProcessExecute(const char* commandLine);
DLLEXT_EXPORT double dll_ProcessExecuteAsync(const char* id, const char* commandLine);
DLLEXT_EXPORT const char* dll_ExecutedProcessReadOutput(double handle);
DLLEXT_EXPORT double dll_TerminateExecutedProcess(double handle);
DLLEXT_EXPORT double dll_ExecutedProcessCount();
DLLEXT_EXPORT double dllraw_ExecuteShell(const char* file, const char* parameters, const char* directory,
                                         const char* verbAndShow);

// Window (window.cpp) and file drops (file_drop.cpp)
DLLEXT_EXPORT double set_HWND(const char* handle);
DLLEXT_EXPORT double window_hide(double visible);
DLLEXT_EXPORT double window_top(const char* handle);
DLLEXT_EXPORT double file_dropper_init_raw(const char* block, double length);
DLLEXT_EXPORT double file_dropper_set_allow_raw(const char* block, double length);
DLLEXT_EXPORT double file_dropper_set_effect_raw(const char* block, double length);
DLLEXT_EXPORT double file_dropper_set_default_allow_raw(const char* block, double length);
DLLEXT_EXPORT double file_dropper_set_default_effect_raw(const char* block, double length);

// Tray icon and balloons (desktop.cpp)
DLLEXT_EXPORT double ShowIcon();
DLLEXT_EXPORT double DeleteIcon();
DLLEXT_EXPORT double ShowBubbleInfo(const char* title, const char* text);

// Mouse simulation and gamepad focus (desktop_input.cpp)
DLLEXT_EXPORT double Mouse_Moveto(double x, double y);
DLLEXT_EXPORT double Mouse_Press(double button);
DLLEXT_EXPORT double Mouse_Release(double button);
DLLEXT_EXPORT double gamepad_force_focus_raw(const char* block, double length);

// Tests put a stand-in desktop (a host::GlobalInput*) in place of the real
// one, null restores it; the library has its own copy of the input layer.
DLLEXT_EXPORT void dllext_use_desktop_input(void* input);
