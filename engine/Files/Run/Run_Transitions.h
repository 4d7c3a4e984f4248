#pragma once
// Room and game transitions. Requests only set NewRoom; these act on it at
// fixed points of the frame loop.

#include <cstdint>

// True when the game has ended.
bool HandleRoomChange();
void SwitchRoom(int32_t room);
void RoomStart(int32_t room, bool firstRoom);
void RoomEnd(bool gameEnd);
void GameStart();
void GameEnd();
// Once, from start-up, before the first FrameStep.
void EnterMainLoop();
// Once the game data is loaded.
void InitRunState();
