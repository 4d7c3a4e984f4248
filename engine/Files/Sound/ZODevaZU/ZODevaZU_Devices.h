#pragma once
// The output devices: the sound card through the host's audio output, and
// the null device that mixes on a timer and throws the result away, so
// sources still advance and end without a sound card.

#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Platform/Platform_Thread.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace host {
class AudioCapture;
class AudioOutput;
}
struct RingBuffer;

class ALCdevice_null final : public ALCdevice_struct {
public:
    ALCdevice_null();
    ~ALCdevice_null() override;
    void StartThread() override;
    void StopThread() override;
    // How often the thread has slept so far.
    int64_t Sleeps() const { return m_sleeps; }
    // How many blocks were mixed; silent ones are skipped.
    int64_t Mixes() const { return m_mixes; }

private:
    static int32_t Run(Thread* record);
    Thread m_thread;
    Mutex m_termMutex{"TermMutex"};
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_sleeps{0};
    std::atomic<int64_t> m_mixes{0};
    uint32_t m_plays = 0;  // the context's start count at the last mix
    bool m_started = false;
};

// Plays through the host's audio output; its thread is the output's callback.
class ALCdevice_output final : public ALCdevice_struct {
public:
    ALCdevice_output();
    ~ALCdevice_output() override;
    void OpenPlayback(const char* name) override;
    void ClosePlayback() override;
    void StartThread() override;
    void StopThread() override;

private:
    std::unique_ptr<host::AudioOutput> m_output;
};

// Records 16 kHz mono 16-bit samples into a ring buffer that alcCaptureSamples drains.
class ALCdevice_capture final : public ALCdevice_struct {
public:
    explicit ALCdevice_capture(std::string endpoint);
    ~ALCdevice_capture() override;
    void OpenCapture(int32_t frequency, int32_t bytes) override;
    void CloseCapture() override;
    void StartCapture() override { m_capturing = true; }
    void StopCapture() override { m_capturing = false; }
    void CaptureSamples(void* buffer, int32_t samples) override;
    int32_t AvailableSamples() override;
    bool IsOpen() const { return m_capture != nullptr; }

private:
    std::string m_endpoint;
    std::unique_ptr<host::AudioCapture> m_capture;
    RingBuffer* m_ring = nullptr;
    std::atomic<bool> m_capturing{false};
    std::vector<int16_t> m_silence;
};

// The device format a float output of that many channels is driven as.
int32_t FloatFormatForChannels(int32_t channels);
// The engine never closes the library; tests do, so nothing outlives them.
void CloseAudioLibrary();

// [SECTION] Capture entry points.
// The recording devices: names each ended by a zero byte, the list by an empty name.
const char* EnumerateCaptureDevices();
ALCdevice_struct* alcCaptureOpenDevice(const char* name, int32_t frequency, int32_t format, int32_t bufferSize);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples);
