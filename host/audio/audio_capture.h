#pragma once
// Recording devices: 16 kHz mono signed 16-bit samples handed to a callback
// on the capture thread. SDL2 audio underneath; it converts whatever the
// device delivers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class AudioCapture {
public:
    using Receive = std::function<void(const int16_t* samples, int32_t count)>;

    // The names of the recording devices, in the order open() takes them.
    static std::vector<std::string> device_names();
    // Starts recording at once; null with the reason in *error when the device does not open.
    static std::unique_ptr<AudioCapture> open(const std::string& name, Receive receive, std::string* error);
    virtual ~AudioCapture() = default;
    // Returns once the callback has stopped for good.
    virtual void stop() = 0;
};

}
