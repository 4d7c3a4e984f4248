#pragma once
// The output devices: the sound card through the host's audio output, and
// the null device that mixes on a timer and throws the result away, so
// sources still advance and end without a sound card.

#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Platform/Platform_Lock.h"
#include "engine/Platform/Platform_Thread.h"

#include <atomic>
#include <memory>

namespace host {
class AudioOutput;
}

class ALCdevice_null final : public ALCdevice_struct {
public:
    ALCdevice_null();
    ~ALCdevice_null() override;
    void StartThread() override;
    void StopThread() override;

private:
    static int32_t Run(Thread* record);
    Thread m_thread;
    Mutex m_termMutex{"TermMutex"};
    std::atomic<bool> m_stop{false};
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

// The device format a float output of that many channels is driven as.
int32_t FloatFormatForChannels(int32_t channels);
// The engine never closes the library; tests do, so nothing outlives them.
void CloseAudioLibrary();
