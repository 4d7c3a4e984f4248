#pragma once
// The sound card: one playback stream whose blocks a callback fills on the
// output thread. SDL2 audio underneath; SDL_AUDIODRIVER picks the driver
// ("dummy" or "disk" where there is no device).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

class AudioOutput {
public:
    // Interleaved 32-bit float frames; called on the output thread.
    using Fill = std::function<void(float* out, int32_t frames)>;
    struct Format {
        int32_t frequency = 0;
        int32_t channels = 0;
    };

    // Stereo float at 48000 Hz is asked for; the driver may change the rate.
    // Null with the reason in *error when no device opens. Paused until start().
    static std::unique_ptr<AudioOutput> open(Fill fill, std::string* error);
    virtual ~AudioOutput() = default;
    virtual Format format() const = 0;
    virtual void start() = 0;
    // Returns once the callback has stopped for good.
    virtual void stop() = 0;
};

}
