#pragma once
// Audio groups: group 0's sounds live in the game data and are always
// loaded; every other group's sounds live in "audiogroup%d.dat", loaded on a
// thread of its own and unloaded on request. Main thread only, except the
// load thread's progress.

#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Platform/Platform_Thread.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Mutex;

struct AudioGroup {
    ~AudioGroup();
    // Counts one prepared sound in the load progress (load thread).
    void ReportSoundPrepared();

    int32_t state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int32_t groupId = 0;
    int32_t soundCount = 0;
    int32_t listed = 0;
    int32_t prepared = 0;
    int32_t progress = 0;  // percent, under progressLock
    uint8_t threadStarted = 0;
    std::optional<std::string> fileImage;
    char* name = nullptr;
    std::unique_ptr<Thread> loadThread;
    Mutex* progressLock = nullptr;
    std::vector<CSound*> sounds;
};

namespace AudioGroups {
void Create(int32_t count);
void SetName(AudioGroup* group, const char* name);
void AssignSounds(const std::vector<CSound*>& sounds);
int32_t Count();
AudioGroup* Get(int32_t index);
const char* GetName(int32_t index);
bool IsLoaded(int32_t index);
double GetLoadProgress(int32_t index);
bool Load(int32_t index);
bool Unload(int32_t index);
void Tick();
// Waits for load threads and frees every record (tests).
void Reset();
}

bool AudioGroup_Load(const uint8_t* file, uint32_t fileSize, uint32_t payload);
void AudioPrepareGroupSounds(int32_t group);
