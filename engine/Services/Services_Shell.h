#pragma once
// What the value model needs of the engine shell: the current event context,
// names for error texts, the pending room change and the error dialog.
// Defaults stand here until the shell's own modules provide them.

#include <cstdint>

// Set by event dispatch, room creation code and the time-line runner around
// every piece of script code they run.
struct CurrentEventContext {
    int32_t eventType = 0;  // -2 room creation code, -1 shader, 100000 time line
    int32_t eventNumber = 0;
    int32_t ownerIndex = -1;  // object index, or time-line index
    int32_t actionIndex = 0;
    int32_t roomIndex = -1;
    bool fragmentShader = false;
    const char* shaderName = "";
};
extern CurrentEventContext g_EventContext;

constexpr int32_t EVENT_TYPE_ROOM_CREATION = -2;
constexpr int32_t EVENT_TYPE_SHADER = -1;
constexpr int32_t EVENT_TYPE_TIMELINE = 100000;

// Pending room change: -1 none, a room index, -100 end, -200 restart,
// -300 load a saved game, -400 end after an error. The frame loop owns it.
extern int32_t NewRoom;
constexpr int32_t ROOM_NONE = -1;
constexpr int32_t ROOM_END_GAME = -100;
constexpr int32_t ROOM_RESTART_GAME = -200;
constexpr int32_t ROOM_LOAD_GAME = -300;
constexpr int32_t ROOM_ABORT_GAME = -400;

// Text naming an event in error messages; lives in a shared buffer until the
// next call.
const char* GetEventName(int32_t eventType, int32_t eventNumber);
const char* GetObjectName(int32_t objectIndex);
const char* GetRoomName(int32_t roomIndex);

// Posts the quit message to the window's queue.
void PostQuitToWindow();
bool QuitPosted();

// The modal error dialog; true when closed with OK (abort).
bool ShowErrorDialog(const char* text, bool withChoice);
