#include "host/audio/audio_output.h"

#include <SDL.h>

namespace host {
namespace {

class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(Fill fill)
        : m_fill(std::move(fill))
    {
    }
    ~SdlAudioOutput() override
    {
        if (m_device != 0) SDL_CloseAudioDevice(m_device);
        if (m_initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error);
        m_initialised = true;
        SDL_AudioSpec want {};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have {};
        // SDL converts format and channel count; only the rate may change.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_device == 0) return fail(error);
        m_format.frequency = have.freq;
        m_format.channels = have.channels;
        return true;
    }

    Format format() const override { return m_format; }
    void start() override { SDL_PauseAudioDevice(m_device, 0); }
    void stop() override
    {
        // Closing waits for a running callback; pausing first stops new ones.
        SDL_PauseAudioDevice(m_device, 1);
        SDL_LockAudioDevice(m_device);
        m_stopped = true;
        SDL_UnlockAudioDevice(m_device);
    }

private:
    static void callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlAudioOutput*>(user);
        int32_t frames = length / static_cast<int32_t>(sizeof(float) * self->m_format.channels);
        if (self->m_stopped || frames <= 0) {
            SDL_memset(stream, 0, static_cast<size_t>(length));
            return;
        }
        self->m_fill(reinterpret_cast<float*>(stream), frames);
    }

    bool fail(std::string* error)
    {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }

    Fill m_fill;
    SDL_AudioDeviceID m_device = 0;
    bool m_initialised = false;
    bool m_stopped = false;
    Format m_format;
};

}

std::unique_ptr<AudioOutput> AudioOutput::open(Fill fill, std::string* error)
{
    auto output = std::make_unique<SdlAudioOutput>(std::move(fill));
    if (!output->open(error)) return nullptr;
    return output;
}

}
