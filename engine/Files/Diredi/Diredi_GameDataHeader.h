#pragma once
// The values of the game data's header and options that the shell reads.
// The loader owns them and fills them during its header and full passes;
// until then they describe "nothing loaded".

#include <cstdint>
#include <string>
#include <vector>

struct GameDataHeader {
    bool quiet = false;               // header byte 0: no debugger text, no room-switch log
    bool debugMode = true;            // header byte 0's lowest bit clear
    int32_t gameId = 0;
    std::string projectName;          // also names the save folder
    bool dataVersion2 = false;        // major version 2 or more
    double gameSpeed = 0.0;           // frames per second handed to SetGameSpeed
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t flags = 0;               // header flags word (fullscreen, cursor, resizable, ...)
    std::string displayName;          // initial window caption
    std::vector<int32_t> roomOrder;   // first entry is the first room
    bool freezeWhenInactive = false;  // game option: no update or draw while inactive
};
GameDataHeader& GetGameDataHeader();
// Back to "nothing loaded" (between passes and tests).
void ResetGameDataHeader();
