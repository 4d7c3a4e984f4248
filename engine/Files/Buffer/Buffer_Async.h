#pragma once
// Asynchronous saving and loading of buffers: single requests, or named
// groups of files, whose file work is done by the request list's next pump
// pass and whose end reaches scripts as a "Save-Load" event (subtype 72)
// with {"id", "status", "error"}.

#include "engine/Files/Networking/Networking_RequestList.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ASYNC_SAVE_LOAD_SUBTYPE = 72;

// One file of a request.
struct SaveLoadEntry {
    int32_t buffer;
    uint32_t bufferGeneration;  // the slot's buffer when the entry was made
    std::string fileName;
    std::vector<uint8_t> bytes;  // the data to save; empty for a load
    int32_t size;
    int32_t offset;
};

class ASYNC_SAVE_LOAD_REQ_CONTEXT final : public HTTP_REQ_CONTEXT {
public:
    // Becomes the head of the request list, in state 1; its step does the work.
    ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<SaveLoadEntry> entryList, std::string group, bool isSave, bool isGroup);

    std::vector<SaveLoadEntry> entries;  // newest first
    std::string groupName;
    bool save;
    int32_t status = 1;  // 0 once any file failed
    int32_t error = 0;
    bool madeByGroup;
};

// The request for the entries (which it takes); its identifier, or -1 after
// the error for a load group that mixes bundle files and saved data.
int32_t MakeSaveLoadRequest(bool save, std::vector<SaveLoadEntry>& entries, const char* groupName, bool group);
// Every file of the request, then state 7; nothing once finished.
void SaveLoadStep(HTTP_REQ_CONTEXT* context);
// Gives the loads' buffers back, builds the event map; returns 72.
int32_t SaveLoadEventMap(HTTP_REQ_CONTEXT* context, void* userData, int32_t* outMapIndex);

// Game end: the open group, the pending entries and the options forgotten;
// pending loads give their buffers back.
void ResetBufferAsyncGroups();
