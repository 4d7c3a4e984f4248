#include "host/audio/audio_capture.h"

#include <SDL.h>

namespace host {
namespace {

class SdlAudioCapture final : public AudioCapture {
public:
    explicit SdlAudioCapture(Receive receive)
        : m_receive(std::move(receive))
    {
    }
    ~SdlAudioCapture() override
    {
        stop();
        if (m_initialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(const std::string& name, std::string* error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return fail(error);
        m_initialised = true;
        SDL_AudioSpec want {};
        want.freq = 16000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlAudioCapture::callback;
        want.userdata = this;
        SDL_AudioSpec have {};
        m_device = SDL_OpenAudioDevice(name.c_str(), 1, &want, &have, 0);
        if (m_device == 0)
            return fail(error);
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void stop() override
    {
        if (m_device == 0)
            return;
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }

private:
    static void callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlAudioCapture*>(user);
        self->m_receive(reinterpret_cast<const int16_t*>(stream), length / 2);
    }

    bool fail(std::string* error)
    {
        if (error != nullptr)
            *error = SDL_GetError();
        return false;
    }

    Receive m_receive;
    SDL_AudioDeviceID m_device = 0;
    bool m_initialised = false;
};

}

std::vector<std::string> AudioCapture::device_names()
{
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return names;
    int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        names.emplace_back(name != nullptr ? name : "");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

std::unique_ptr<AudioCapture> AudioCapture::open(const std::string& name, Receive receive, std::string* error)
{
    auto capture = std::make_unique<SdlAudioCapture>(std::move(receive));
    if (!capture->open(name, error))
        return nullptr;
    return capture;
}

}
