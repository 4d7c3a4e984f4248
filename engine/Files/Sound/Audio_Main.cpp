// Sound tables, the audio chunks, start-up, the channel count, streams and
// the per-frame tick. Offsets in the chunks come from a file: every one is
// checked against the file's size, and one that does not fit counts as none.
#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Files/Sound/Audio_Emitter.h"
#include "engine/Files/Sound/Audio_Group.h"
#include "engine/Files/Sound/Audio_Ogg.h"
#include "engine/Files/Sound/Audio_Voice.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

bool g_AudioNoAudio = false;
bool g_AudioAvailable = false;
std::vector<CSound*> g_Sounds;
std::vector<char*> g_SoundNames;
std::vector<CSound*> g_BufferSounds;
std::vector<CSound*> g_PlayQueues;
std::vector<CSound*> g_Streams;
std::vector<CVoice*> g_Voices;
std::vector<int32_t> g_AudioSources;
int32_t g_MaxVoiceCount = 127;
int32_t g_NextVoiceId = AUDIO_VOICE_BASE + 1;
int64_t g_AudioFirstTickTime = 0;

namespace {

constexpr int32_t DEFAULT_SOURCE_COUNT = 128;

bool ReadU32(const uint8_t* file, uint32_t fileSize, uint32_t offset, uint32_t* value) {
    if (offset > fileSize || fileSize - offset < 4) return false;
    std::memcpy(value, file + offset, 4);  // little-endian like the host
    return true;
}

// A NUL-terminated text that ends inside the file, else null.
const char* ReadText(const uint8_t* file, uint32_t fileSize, uint32_t offset) {
    if (offset == 0 || offset >= fileSize) return nullptr;
    if (std::memchr(file + offset, 0, fileSize - offset) == nullptr) return nullptr;
    return reinterpret_cast<const char*>(file + offset);
}

// The entry offsets of a list {count, offsets}; the count is cut to what fits.
uint32_t ListCount(const uint8_t* file, uint32_t fileSize, uint32_t payload) {
    uint32_t count = 0;
    if (!ReadU32(file, fileSize, payload, &count)) return 0;
    return std::min<uint32_t>(count, (fileSize - payload - 4) / 4);
}

uint32_t ListEntry(const uint8_t* file, uint32_t fileSize, uint32_t payload, uint32_t i) {
    uint32_t offset = 0;
    ReadU32(file, fileSize, payload + 4 + 4 * i, &offset);
    return offset;
}

void ApplySoundKind(CSound* sound, int32_t kind) {
    sound->streamed = (kind >= 1 && kind <= 100) ? 1 : 0;
    sound->compressed = (kind >= 1 && kind <= 100) || kind == 102 ? 1 : 0;
    sound->decompressOnLoad = kind == 103 ? 1 : 0;
}

void AudioLoadSoundEntry(CSound* sound, const uint8_t* file, uint32_t fileSize, uint32_t entry) {
    uint32_t kind = 0, fileName = 0, volume = 0, group = 0, index = 0;
    ReadU32(file, fileSize, entry + 4, &kind);
    ReadU32(file, fileSize, entry + 12, &fileName);
    ReadU32(file, fileSize, entry + 20, &volume);
    ReadU32(file, fileSize, entry + 28, &group);
    ReadU32(file, fileSize, entry + 32, &index);
    const char* name = ReadText(file, fileSize, fileName);
    sound->fileName = name != nullptr ? DuplicateString(name) : nullptr;
    std::memcpy(&sound->gain, &volume, 4);
    sound->pitch = 1.0f;
    sound->audioIndex = static_cast<int32_t>(index);
    sound->audioGroup = static_cast<int32_t>(group);
    sound->libraryBuffer = 0;
    sound->length = -1.0f;
    sound->channels = 1;
    ApplySoundKind(sound, static_cast<int32_t>(kind));
}

float FadeGain(float startGain, float targetGain, int64_t start, int64_t end, int64_t now) {
    double t = static_cast<double>(std::min(now, end) - start) / static_cast<double>(end - start);
    return static_cast<float>(t * (static_cast<double>(targetGain) - startGain) + startGain);
}

// Moves one fade on; the first call after its end sets the target and ends it.
void AdvanceFade(float* gain, float startGain, float targetGain, int64_t start, int64_t* end, int64_t now) {
    if (*end <= 0) return;
    if (now > *end) {
        *gain = targetGain;
        *end = 0;
        return;
    }
    *gain = FadeGain(startGain, targetGain, start, *end, now);
}

void AdvanceSoundFades(std::vector<CSound*>& table, int64_t now) {
    for (CSound* sound : table)
        if (sound != nullptr)
            AdvanceFade(&sound->gain, sound->fadeStartGain, sound->fadeTargetGain, sound->fadeStartTime,
                        &sound->fadeEndTime, now);
}

int32_t VoiceSource(const CVoice* voice) {
    if (voice->sourceIndex < 0 || voice->sourceIndex >= static_cast<int32_t>(g_AudioSources.size())) return 0;
    return g_AudioSources[voice->sourceIndex];
}

void FreeTable(std::vector<CSound*>& table) {
    for (CSound* sound : table) SoundRecordFree(sound);
    table.clear();
}

}

CSound* SoundRecordInit() { return new CSound(); }

void SoundRecordFree(CSound* sound) {
    if (sound == nullptr) return;
    MemFree(sound->fileName);
    MemFree(sound->resolvedPath);
    delete sound;
}

bool AudioOff() { return g_AudioNoAudio || !g_AudioAvailable; }

// [SECTION] Loading and start-up.
bool Audio_Load(const uint8_t* file, uint32_t fileSize, uint32_t payload) {
    g_LoaderConsole->Output("Audio_Load()\n");
    uint32_t count = ListCount(file, fileSize, payload);
    for (CSound*& sound : g_Sounds) SoundRecordFree(std::exchange(sound, nullptr));
    for (char*& name : g_SoundNames) MemFree(std::exchange(name, nullptr));
    g_Sounds.assign(count, nullptr);
    g_SoundNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = ListEntry(file, fileSize, payload, i);
        uint32_t nameOffset = 0;
        if (entry == 0 || !ReadU32(file, fileSize, entry, &nameOffset)) continue;
        CSound* sound = SoundRecordInit();
        AudioLoadSoundEntry(sound, file, fileSize, entry);
        g_Sounds[i] = sound;
        const char* name = ReadText(file, fileSize, nameOffset);
        if (name == nullptr) continue;
        size_t length = std::strlen(name);
        char* copy = static_cast<char*>(MemAlloc(length + 1, "Files/Sound/Audio_Main", 3004, false));
        std::memcpy(copy, name, length + 1);
        g_SoundNames[i] = copy;
    }
    return true;
}

bool Audio_WAVs(const uint8_t* file, uint32_t fileSize, uint32_t payload, int32_t group) {
    g_LoaderConsole->Output("Audio_WAVs()\n");
    uint32_t count = ListCount(file, fileSize, payload);
    for (CSound* sound : g_Sounds) {
        if (sound == nullptr) continue;
        // The game data has no audio groups: everything is in the default one.
        if (AudioGroups::Count() == 0) sound->audioGroup = 0;
        if (sound->audioGroup != group) continue;
        sound->embeddedData = nullptr;
        if (sound->audioIndex < 0 || static_cast<uint32_t>(sound->audioIndex) >= count) continue;
        uint32_t offset = ListEntry(file, fileSize, payload, static_cast<uint32_t>(sound->audioIndex));
        uint32_t length = 0;
        if (offset == 0 || !ReadU32(file, fileSize, offset, &length)) continue;
        if (length > fileSize - offset - 4) continue;  // bytes past the end of the file
        sound->embeddedData = file + offset;
    }
    return true;
}

void Audio_Init() {
    if (!g_AudioNoAudio) InitAudioLibrary(0, nullptr);
    if (g_AudioNoAudio) {
        g_AudioAvailable = false;
        return;
    }
    if (!g_AudioAvailable) return;
    AudioCreateListener();
    Audio_CreateSources(g_MaxVoiceCount + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    const float orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    AudioCheckError("Audio_Init");
}

void AudioPrepareSounds() {
    if (AudioOff()) return;
    AudioGroups::AssignSounds(g_Sounds);
    for (CSound* sound : g_Sounds) AudioPrepareSound(sound, 0);
}

void AudioPrepareSound(CSound* sound, int32_t group) {
    if (g_AudioNoAudio || sound == nullptr || sound->embeddedData == nullptr) return;
    if (AudioGroups::Count() == 0) sound->audioGroup = 0;
    if (sound->audioGroup != group) return;
    if (sound->streamed) {
        MemFree(std::exchange(sound->resolvedPath, nullptr));
        return;
    }
    uint32_t length = 0;
    std::memcpy(&length, sound->embeddedData, 4);
    const uint8_t* bytes = sound->embeddedData + 4;
    if (length > 0x7FFFFFFF) return;
    if (sound->decompressOnLoad || sound->compressed) {
        sound->compressedData = bytes;
        sound->compressedLength = static_cast<int32_t>(length);
        if (!sound->decompressOnLoad) return;
        sound->libraryBuffer = DecompressOgg(sound);
        alBufferOwnData(sound->libraryBuffer);
        return;
    }
    int32_t name = CreateBufferFromWAV(bytes, static_cast<int32_t>(length));
    if (alGetError() == AL_NO_ERROR && name != 0) sound->libraryBuffer = name;
}

void AudioSoundDeleteBuffer(CSound* sound) {
    if (sound == nullptr) return;
    if (alIsBuffer(sound->libraryBuffer)) alDeleteBuffers(1, &sound->libraryBuffer);
    sound->libraryBuffer = -1;
}

bool AudioGroupIsIdle(int32_t group) {
    for (const CVoice* voice : g_Voices) {
        if (!voice->active) continue;
        const CSound* sound = AudioGetSound(voice->soundId);
        if (sound != nullptr && sound->audioGroup == group) return false;
    }
    return true;
}

// [SECTION] Lookup and queries.
CSound* AudioGetSound(int32_t id) {
    auto slot = [](std::vector<CSound*>& table, int64_t index) -> CSound* {
        return index >= 0 && index < static_cast<int64_t>(table.size()) ? table[index] : nullptr;
    };
    int64_t count = static_cast<int64_t>(g_Sounds.size());
    if (id >= 0 && id <= count) return slot(g_Sounds, id);
    int64_t i = static_cast<int64_t>(id);
    if (i - AUDIO_BUFFER_SOUND_BASE >= 0 && i - AUDIO_BUFFER_SOUND_BASE < static_cast<int64_t>(g_BufferSounds.size()))
        return g_BufferSounds[i - AUDIO_BUFFER_SOUND_BASE];
    if (i - AUDIO_QUEUE_BASE >= 0 && i - AUDIO_QUEUE_BASE < static_cast<int64_t>(g_PlayQueues.size()))
        return g_PlayQueues[i - AUDIO_QUEUE_BASE];
    if (i - AUDIO_STREAM_BASE >= 0 && i - AUDIO_STREAM_BASE < static_cast<int64_t>(g_Streams.size())) {
        CSound* stream = g_Streams[i - AUDIO_STREAM_BASE];
        return stream != nullptr && !stream->destroyed ? stream : nullptr;
    }
    return nullptr;
}

CVoice* AudioFindVoice(int32_t voiceId) {
    for (CVoice* voice : g_Voices)
        if (voice->active && voice->voiceId == voiceId && voice->fadeOutCounter == 0) return voice;
    return nullptr;
}

CVoice* AudioFindVoiceOfSound(int32_t id) {
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id && voice->fadeOutCounter == 0) return voice;
    return nullptr;
}

int32_t AudioFindSoundByName(const char* name) {
    int32_t found = -1;
    for (size_t i = 0; i < g_SoundNames.size(); ++i)
        if (g_SoundNames[i] != nullptr && name != nullptr && std::strcmp(g_SoundNames[i], name) == 0)
            found = static_cast<int32_t>(i);
    return found;
}

const char* AudioSoundNameByIndex(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(g_SoundNames.size()) ? g_SoundNames[index] : nullptr;
}

const char* AudioGetSoundName(int32_t id) {
    if (!g_AudioAvailable) return "<undefined>";
    if (id >= AUDIO_VOICE_BASE) {
        const CVoice* voice = AudioFindVoice(id);
        id = voice != nullptr ? voice->soundId : -1;
    }
    if (id >= 0 && id < static_cast<int32_t>(g_SoundNames.size()) && g_SoundNames[id] != nullptr)
        return g_SoundNames[id];
    return "<undefined>";
}

int32_t AudioGetType(int32_t id) {
    if (g_AudioNoAudio) return -1;
    const CSound* sound = AudioGetSound(id);
    if (sound == nullptr) return -1;
    return sound->streamed ? 1 : 0;
}

int32_t AudioSystemAvailable() { return g_AudioAvailable ? 1 : 0; }

bool AudioSoundIsStreamed(const CSound* sound) { return sound->streamed || sound->compressed; }

float AudioSoundBaseGain(int32_t id) {
    if (g_AudioNoAudio) return 1.0f;
    const CSound* sound = AudioGetSound(id);
    return sound != nullptr ? sound->gain : 1.0f;
}

int32_t AudioCheckError(const char* label) {
    int32_t code = alGetError();
    if (code == AL_NO_ERROR) return code;
    if (label != nullptr) g_DebugConsole->Output("OpenAL error: %d (%s)\n", code, label);
    else g_DebugConsole->Output("OpenAL error: %d\n", code);
    return code;
}

// [SECTION] Sources, voices, streams.
void Audio_CreateSources(int32_t count) {
    count = std::max(count, 1);
    g_MaxVoiceCount = count - 1;
    g_AudioSources.assign(static_cast<size_t>(count), 0);
    alGenSources(count, g_AudioSources.data());
    int32_t code = alGetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output("Error creating audio sources %d\n", code);
    g_OggAudio.Init(OGG_THREAD_COUNT, count);
    g_MaxVoiceCount = count;
    AudioCheckError("Audio_CreateSources");
}

void AudioSetChannelCount(int32_t count) {
    if (!g_AudioAvailable) return;
    int32_t c = std::max(count, 2);
    c += c % 4;
    if (c == static_cast<int32_t>(g_AudioSources.size())) return;
    g_DebugConsole->Output("Audio setting channel count to %d\n", c);
    AudioStopAll(true);
    g_OggAudio.Shutdown();
    for (int32_t source : g_AudioSources) alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(static_cast<int32_t>(g_AudioSources.size()), g_AudioSources.data());
    g_AudioSources.clear();
    for (CVoice* voice : g_Voices) delete voice;
    g_Voices.clear();
    Audio_CreateSources(c);
}

int32_t AudioCreateStream(const char* fileName) {
    std::string path;
    if (FileExistsInSaveArea(fileName)) path = ResolveSavePath(fileName);
    else if (FileExistsInBundle(fileName)) path = ResolveBundlePath(fileName);
    if (path.empty() || path.size() >= 2048) {
        g_DebugConsole->Output("audio_create_stream : could not file file '%s'\n", fileName);
        return -1;
    }
    auto empty = std::find(g_Streams.begin(), g_Streams.end(), nullptr);
    size_t slot = static_cast<size_t>(empty - g_Streams.begin());
    if (empty == g_Streams.end()) g_Streams.push_back(nullptr);
    CSound* stream = SoundRecordInit();
    stream->libraryBuffer = 0;
    stream->streamed = 1;
    stream->compressed = 1;
    stream->fileName = DuplicateString(path.c_str());
    stream->resolvedPath = DuplicateString(path.c_str());
    g_Streams[slot] = stream;
    int32_t id = AUDIO_STREAM_BASE + static_cast<int32_t>(slot);
    g_DebugConsole->Output("create stream %d\n", id);
    return id;
}

int32_t AudioDestroyStream(int32_t id) {
    if (!AudioIsStreamId(id)) {
        g_DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    size_t slot = static_cast<size_t>(id - AUDIO_STREAM_BASE);
    if (slot >= g_Streams.size() || g_Streams[slot] == nullptr) return -1;
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id) AudioStopVoice(voice, true);
    g_Streams[slot]->destroyed = 1;
    return 1;
}

// [SECTION] Per frame.
void Audio_Tick() {
    if (!g_AudioAvailable) return;
    int64_t now = GetTimeMicroseconds();
    if (g_AudioFirstTickTime == 0) g_AudioFirstTickTime = now;
    g_AudioFrameTime = now;
    AudioGroups::Tick();
    ListenerPush();
    AudioCheckError("Audio_Tick Start");
    g_OggAudio.Tick(g_Voices);
    AdvanceSoundFades(g_Sounds, now);
    AdvanceSoundFades(g_BufferSounds, now);
    AdvanceSoundFades(g_PlayQueues, now);
    for (CVoice* voice : g_Voices) {
        if (!voice->active) continue;
        if (voice->fadeOutCounter != 0) {
            if (++voice->fadeOutCounter > 3) voice->fadeOutCounter = 0;
            else if (voice->fadeOutCounter == 3) AudioStopVoice(voice, true);
            continue;
        }
        AdvanceFade(&voice->gain, voice->fadeStartGain, voice->fadeTargetGain, voice->fadeStartTime,
                    &voice->fadeEndTime, now);
        float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
        int32_t source = VoiceSource(voice);
        if (source != 0) alSourcef(source, AL_GAIN, AudioSoundBaseGain(voice->soundId) * voice->gain * emitterGain);
    }
    AudioEmittersTick();
    AudioCheckError("Audio_Tick End");
}

void AudioPollStreams() {
    if (g_OggPollingMode) g_OggAudio.Tick(g_Voices);
}

void AudioSystemReset() {
    FreeTable(g_Sounds);
    for (char* name : g_SoundNames) MemFree(name);
    g_SoundNames.clear();
    FreeTable(g_BufferSounds);
    FreeTable(g_PlayQueues);
    g_OggAudio.Shutdown();
    AudioGroups::Reset();
    AudioEmittersReset();
    FreeTable(g_Streams);
    for (CVoice* voice : g_Voices) delete voice;
    g_Voices.clear();
    if (!g_AudioSources.empty() && alcGetCurrentContext() != nullptr)
        alDeleteSources(static_cast<int32_t>(g_AudioSources.size()), g_AudioSources.data());
    g_AudioSources.clear();
    g_MaxVoiceCount = DEFAULT_SOURCE_COUNT - 1;
    g_NextVoiceId = AUDIO_VOICE_BASE + 1;
    g_AudioFirstTickTime = 0;
    g_AudioNoAudio = false;
    g_AudioAvailable = false;
}
