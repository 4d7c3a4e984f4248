#pragma once
// The engine's audio system: sound records and their id spaces, voices bound
// one to one to library sources, the audio chunks of the game data, start-up,
// the channel count, streams made from files and the per-frame tick. Main
// thread only.

#include <cstdint>
#include <vector>

struct CAudioEmitter;

// [SECTION] Id spaces.
constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_QUEUE_BASE = 200000;
constexpr int32_t AUDIO_STREAM_BASE = 300000;
constexpr int32_t AUDIO_VOICE_BASE = 400000;

inline bool AudioIsQueueId(int32_t id) { return id >= AUDIO_QUEUE_BASE && id <= 299999; }
inline bool AudioIsStreamId(int32_t id) { return id >= AUDIO_STREAM_BASE && id < AUDIO_VOICE_BASE; }

// [SECTION] Records.
struct CSound {
    char* fileName = nullptr;
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* embeddedData = nullptr;  // u32 byte length, then the bytes
    int32_t scriptBuffer = 0;
    int32_t audioIndex = 0;
    int32_t libraryBuffer = -1;
    float fadeStartGain = 0.0f;
    float fadeTargetGain = 0.0f;
    int64_t fadeStartTime = 0;
    int64_t fadeEndTime = 0;  // 0: no fade
    uint8_t streamed = 0;
    uint8_t compressed = 0;
    uint8_t decompressOnLoad = 0;
    uint8_t destroyed = 0;
    const uint8_t* compressedData = nullptr;
    int32_t compressedLength = 0;
    char* resolvedPath = nullptr;
    float length = 0.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t lengthInSamples = 0;
    float startPosition = 0.0f;
    int32_t audioGroup = 0;
    int32_t queueFormat = 0;
    int32_t queueChannels = 0;
    struct CVoice* queueVoice = nullptr;
    uint8_t queueFlag = 0;
};

CSound* SoundRecordInit();
void SoundRecordFree(CSound* sound);

struct CVoice {
    uint8_t loop = 0;
    uint8_t active = 0;
    int32_t fadeOutCounter = 0;  // 1..3 while a quick fade-out runs
    uint8_t streamed = 0;
    uint8_t stopping = 0;
    int32_t sourceIndex = -1;
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    int32_t streamGroup = -1;
    int32_t listenerMask = 1;
    float fadeStartGain = 0.0f;
    float fadeTargetGain = 0.0f;
    int64_t fadeStartTime = 0;
    int64_t fadeEndTime = 0;
    CAudioEmitter* emitter = nullptr;
};

// [SECTION] Globals.
extern bool g_AudioNoAudio;    // "-noaudio"
extern bool g_AudioAvailable;  // set by the options chunk
extern std::vector<CSound*> g_Sounds;
extern std::vector<char*> g_SoundNames;
extern std::vector<CSound*> g_BufferSounds;
extern std::vector<CSound*> g_PlayQueues;
extern std::vector<CSound*> g_Streams;
extern std::vector<CVoice*> g_Voices;
extern std::vector<int32_t> g_AudioSources;
extern int32_t g_MaxVoiceCount;
extern int32_t g_NextVoiceId;
extern int64_t g_AudioFirstTickTime;

bool AudioOff();

// [SECTION] Loading and start-up.
// `file` is the whole file the chunk sits in (offsets count from its start);
// `payload` the chunk payload's offset in it. Offsets outside the file count
// as none.
bool Audio_Load(const uint8_t* file, uint32_t fileSize, uint32_t payload);
bool Audio_WAVs(const uint8_t* file, uint32_t fileSize, uint32_t payload, int32_t group);
void Audio_Init();
void AudioPrepareSounds();
void AudioPrepareSound(CSound* sound, int32_t group);
void AudioSoundDeleteBuffer(CSound* sound);
bool AudioGroupIsIdle(int32_t group);

// [SECTION] Lookup and queries.
CSound* AudioGetSound(int32_t id);
CVoice* AudioFindVoice(int32_t voiceId);
CVoice* AudioFindVoiceOfSound(int32_t id);
int32_t AudioFindSoundByName(const char* name);
const char* AudioSoundNameByIndex(int32_t index);
const char* AudioGetSoundName(int32_t id);
int32_t AudioGetType(int32_t id);
int32_t AudioSystemAvailable();
bool AudioSoundIsStreamed(const CSound* sound);
float AudioSoundBaseGain(int32_t id);
int32_t AudioCheckError(const char* label);

// [SECTION] Sources, voices, streams.
void Audio_CreateSources(int32_t count);
void AudioSetChannelCount(int32_t count);
int32_t AudioCreateStream(const char* fileName);
int32_t AudioDestroyStream(int32_t id);

// [SECTION] Per frame.
void Audio_Tick();
// Streams serviced from the main thread when no streaming thread could start.
void AudioPollStreams();

// Frees every table, voice and source (tests; the program keeps them until exit).
void AudioSystemReset();
