// Audio group loading and unloading. The group file stays in memory while
// the group is loaded: its sounds' library buffers point into it.
#include "engine/Files/Sound/Audio_Group.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Networking/Networking_RequestList.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t AUDO_TAG = 0x4F445541;
constexpr int32_t SAVE_LOAD_SUBTYPE = 72;

std::vector<AudioGroup*> g_Groups;

void Announce(const AudioGroup* group, const char* what) {
    g_DebugConsole->Output("Audio group %d -> %s\n", group->groupId, what);
}

int32_t AudioGroupLoadThreadMain(Thread* record) {
    AudioPrepareGroupSounds(static_cast<AudioGroup*>(record->argument)->groupId);
    return 0;
}

}

AudioGroup::~AudioGroup() {
    loadThread.reset();  // joins a load still running
    MemFree(name);
    MutexDestroy(progressLock);
}

void AudioGroup::ReportSoundPrepared() {
    ++prepared;
    int32_t percent = soundCount > 0 ? prepared * 100 / soundCount : 100;
    MutexGuard guard(progressLock);
    progress = percent;
}

namespace AudioGroups {

void Create(int32_t count) {
    Reset();
    for (int32_t i = 0; i < count; ++i) {
        auto* group = new AudioGroup();
        group->groupId = i;
        group->progressLock = MutexCreate(nullptr, "TermMutex");
        g_Groups.push_back(group);
    }
}

void SetName(AudioGroup* group, const char* name) {
    MemFree(group->name);
    group->name = DuplicateString(name);
}

void AssignSounds(const std::vector<CSound*>& sounds) {
    for (AudioGroup* group : g_Groups) group->soundCount = 0, group->listed = 0, group->sounds.clear();
    for (const CSound* sound : sounds)
        if (AudioGroup* group = Get(sound != nullptr ? sound->audioGroup : -1)) ++group->soundCount;
    for (CSound* sound : sounds) {
        AudioGroup* group = Get(sound != nullptr ? sound->audioGroup : -1);
        if (group == nullptr || group->listed >= group->soundCount) continue;
        group->sounds.push_back(sound);
        ++group->listed;
    }
}

int32_t Count() { return static_cast<int32_t>(g_Groups.size()); }

AudioGroup* Get(int32_t index) { return index >= 0 && index < Count() ? g_Groups[index] : nullptr; }

const char* GetName(int32_t index) {
    const AudioGroup* group = Get(index);
    return group != nullptr && group->name != nullptr ? group->name : "<undefined>";
}

bool IsLoaded(int32_t index) {
    if (index == 0) return true;
    const AudioGroup* group = Get(index);
    return group != nullptr && group->state == 2;
}

double GetLoadProgress(int32_t index) {
    if (IsLoaded(index)) return 100.0;
    AudioGroup* group = Get(index);
    if (group == nullptr || group->state != 1) return 0.0;
    MutexGuard guard(group->progressLock);
    return group->progress;
}

bool Load(int32_t index) {
    AudioGroup* group = Get(index);
    if (index < 1 || group == nullptr || group->soundCount <= 0 || group->state != 0) return false;
    char fileName[128];
    std::snprintf(fileName, sizeof(fileName), "audiogroup%d.dat", index);
    std::optional<std::string> image = LoadFileFromBundle(fileName);
    if (!image) {
        g_DebugConsole->Output("Failed to load %s\n", fileName);
        return false;
    }
    uint32_t tag = 0, length = 0;
    if (image->size() >= 16) {
        std::memcpy(&tag, image->data() + 8, 4);
        std::memcpy(&length, image->data() + 12, 4);
    }
    // The chunk must lie inside the file: its entries are read from there.
    if (tag != AUDO_TAG || length == 0 || length > image->size() - 16) {
        g_DebugConsole->Output("Format error loading %s\n", fileName);
        return false;
    }
    group->fileImage = std::move(image);
    group->state = 1;
    Announce(group, "Loading...");
    group->prepared = 0;
    {
        MutexGuard guard(group->progressLock);
        group->progress = 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(group->fileImage->data());
    Audio_WAVs(bytes, static_cast<uint32_t>(group->fileImage->size()), 16, index);
    if (group->loadThread == nullptr) group->loadThread = std::make_unique<Thread>();
    group->threadStarted = ThreadStart(group->loadThread.get(), AudioGroupLoadThreadMain, group,
                                       "Audio group load thread", THREAD_PRIORITY_NORMAL);
    if (!group->threadStarted) AudioPrepareGroupSounds(index);
    return true;
}

bool Unload(int32_t index) {
    AudioGroup* group = Get(index);
    if (index < 1 || group == nullptr || group->state != 2) return false;
    group->state = 3;
    Announce(group, "Unloading...");
    AudioGroupStopAll(index);
    return true;
}

void Tick() {
    for (int32_t i = 1; i < Count(); ++i) {
        AudioGroup* group = g_Groups[i];
        if (group->state == 3 && AudioGroupIsIdle(i)) {
            for (CSound* sound : group->sounds) {
                AudioSoundDeleteBuffer(sound);
                sound->embeddedData = nullptr;
            }
            group->fileImage.reset();
            group->state = 0;
            Announce(group, "Unloaded");
        } else if (group->state == 1 && group->loadThread != nullptr && !group->loadThread->running.load()) {
            group->state = 2;
            Announce(group, "Loaded");
            if (group->threadStarted) ThreadWait(group->loadThread.get());
            const DsMapPair pairs[] = {{"type", 0.0, "audiogroup_load"}, {"group_id", static_cast<double>(i), nullptr}};
            PostAsyncEvent(CreateDsMapFromPairs(2, pairs), SAVE_LOAD_SUBTYPE);
        }
    }
}

void Reset() {
    for (AudioGroup* group : g_Groups) delete group;
    g_Groups.clear();
}

}

bool AudioGroup_Load(const uint8_t* file, uint32_t fileSize, uint32_t payload) {
    g_LoaderConsole->Output("AudioGroup_Load()\n");
    uint32_t count = 0;
    if (payload <= fileSize && fileSize - payload >= 4) std::memcpy(&count, file + payload, 4);
    count = std::min<uint32_t>(count, payload <= fileSize && fileSize - payload >= 4 ? (fileSize - payload - 4) / 4 : 0);
    if (count > 0) AudioGroups::Create(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0, nameOffset = 0;
        std::memcpy(&entry, file + payload + 4 + 4 * i, 4);
        if (entry != 0 && entry <= fileSize && fileSize - entry >= 4) std::memcpy(&nameOffset, file + entry, 4);
        const char* name = nullptr;
        if (nameOffset != 0 && nameOffset < fileSize && std::memchr(file + nameOffset, 0, fileSize - nameOffset) != nullptr)
            name = reinterpret_cast<const char*>(file + nameOffset);
        AudioGroups::SetName(AudioGroups::Get(static_cast<int32_t>(i)), name);
    }
    return true;
}

void AudioPrepareGroupSounds(int32_t group) {
    AudioGroup* record = AudioGroups::Get(group);
    if (record == nullptr) return;
    for (CSound* sound : record->sounds) {
        AudioPrepareSound(sound, group);
        record->ReportSoundPrepared();
    }
}
