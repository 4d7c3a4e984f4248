#pragma once
// The Ogg Vorbis player: whole sounds decoded into one library buffer, and
// streams decoded block by block by four workers that keep two buffers
// queued on each streaming voice's source. Channel c (a voice's source
// index) belongs to worker c mod 4, slot c div 4.

#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Platform/Platform_Thread.h"

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class Mutex;

constexpr int32_t OGG_THREAD_COUNT = 4;
constexpr int32_t OGG_BLOCK_BYTES = 16384;
constexpr int32_t OGG_THREAD_CYCLE_MS = 16;
constexpr int32_t OGG_ERROR_TEXT_BYTES = 2048;

// Command bits written by the main thread and taken by the worker.
constexpr uint8_t OGG_CMD_PLAY = 1;
constexpr uint8_t OGG_CMD_LOOP = 2;
constexpr uint8_t OGG_CMD_PAUSE = 4;
constexpr uint8_t OGG_CMD_STOP = 8;
constexpr uint8_t OGG_CMD_SEEK = 16;

class OggThread;

struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void Setup(int32_t librarySource);
    // Decodes the next block into the free half and hands it to `buffer`; 0 when nothing came.
    int32_t FillBuffer(OggThread* thread, int32_t buffer, bool loop);
    void Start(OggThread* thread, uint8_t command);
    void Close();

    OggVorbis_File decoder{};
    bool decoderOpen = false;
    vorbis_info* info = nullptr;
    uint8_t* block = nullptr;
    uint8_t* half[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;
    int32_t buffers[2] = {0, 0};
    int32_t source = -1;
    int32_t channelIndex = -1;
    CSound* readSound = nullptr;
    CVoice* voice = nullptr;
    uint32_t readPosition = 0;
    int32_t state = 0;  // 0 idle, 1 opening, 2 opened, 3 playing, 4 looping, 5 draining
    uint8_t loop = 0;
    int32_t startPosition = 0;  // milliseconds
    uint8_t buffersMade = 0;
    uint8_t active = 0;
    uint8_t command = 0;
    CSound* requestedSound = nullptr;
    CVoice* requestedVoice = nullptr;
    int32_t listenerMask = 1;
    // Read by the main thread for track positions while the worker counts.
    std::atomic<int32_t> processedCount{0};
    int32_t startMilliseconds = 0;
    float positionSeconds = 0.0f;
    float previousGain = 1.0f;
    int64_t playedSamples = 0;
    int64_t length = std::numeric_limits<int64_t>::max();
};

// Opens the decoder over the channel's read sound's bytes in memory.
int OggOpenMemory(SOggChannel* channel);
bool OpenOggFile(const char* path, SOggChannel* channel, OggThread* thread);

class OggThread {
public:
    ~OggThread();
    bool Init(int32_t index, int32_t threadCount, int32_t channelCount);
    // One pass of the worker; true once it has handled a stop request.
    bool Service();
    void Poll();
    void Play(int32_t slot, CSound* sound, CVoice* voice);
    void SetPausePending(int32_t slot, bool on);
    void StopThread();
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int64_t lastPoll = 0;
    char errorText[OGG_ERROR_TEXT_BYTES] = {};
    uint8_t errorFlag = 0;
    uint8_t stopRequest = 0;
    uint8_t started = 0;
    std::unique_ptr<SOggChannel[]> channels;
    int32_t channelCount = 0;
    int32_t threadIndex = -1;
    std::vector<uint8_t> commandSnapshot;
    Mutex* lock = nullptr;
    Thread thread;
};

class COggAudio {
public:
    void Init(int32_t threadCount, int32_t sourceCount);
    void Shutdown();
    void ReadStreamInfo(CSound* sound);
    int32_t PlaySound(CSound* sound, CVoice* voice, int32_t group);
    void StopChannel(int32_t channel);
    void PauseChannel(int32_t channel);
    void ResumeChannel(int32_t channel, CVoice* voice);
    void SetChannelPosition(int32_t channel, float seconds);
    SOggChannel* FindChannel(int32_t channel, int32_t group);
    void Tick(std::vector<CVoice*>& voices);

    std::vector<std::unique_ptr<OggThread>> threads;
    int32_t threadCount = 0;
    int32_t channelTotal = 0;

private:
    OggThread* ThreadFor(int32_t channel);
};

extern COggAudio g_OggAudio;
// Set when a streaming thread cannot start: streams are then serviced from
// the main thread's tick, at most once per cycle. Never cleared.
extern bool g_OggPollingMode;

int32_t DecompressOgg(CSound* sound);
void ReadOggInfo(CSound* sound);
