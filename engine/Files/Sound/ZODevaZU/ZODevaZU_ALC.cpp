// Devices, start-up and the loaders that turn PCM or a RIFF WAVE image into a buffer.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Devices.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Panning.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Platform/RingBuffer.h"
#include "host/audio/audio_capture.h"
#include "host/audio/audio_output.h"
#include "host/clock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool g_LibraryInitialised = false;
ALCcontext* g_LibraryContext = nullptr;

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t ParseWAV(const uint8_t* image, size_t size) {
    if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
    size_t pos = 12;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    while (pos + 8 <= size) {
        const uint8_t* id = image + pos;
        uint32_t length = ReadU32(image + pos + 4);
        pos += 8;
        if (length > size - pos) return 0;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16 || ReadU16(image + pos) != 1) return 0;
            channels = ReadU16(image + pos + 2);
            rate = ReadU32(image + pos + 4);
            bits = ReadU16(image + pos + 14);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) return 0;
            return CreateBufferFromPCM(image + pos, static_cast<int32_t>(length), channels, bits, static_cast<float>(rate));
        }
        pos += length + (length & 1);
    }
    return 0;
}

}

int32_t FloatFormatForChannels(int32_t channels) {
    switch (channels) {
    case 2: return AL_FORMAT_STEREO_FLOAT32;
    case 4: return AL_FORMAT_QUAD32;
    case 6: return AL_FORMAT_51CHN32;
    case 7: return AL_FORMAT_61CHN32;
    case 8: return AL_FORMAT_71CHN32;
    default: return AL_FORMAT_MONO_FLOAT32;
    }
}

// [SECTION] The null device.

ALCdevice_null::ALCdevice_null() = default;

ALCdevice_null::~ALCdevice_null() {
    StopThread();
    if (m_started) ThreadWait(&m_thread);
}

void ALCdevice_null::StartThread() {
    m_started = ThreadStart(&m_thread, &ALCdevice_null::Run, this, "ALCdevice_null thread", THREAD_PRIORITY_NORMAL);
}

void ALCdevice_null::StopThread() {
    MutexGuard guard(&m_termMutex);
    m_stop = true;
}

int32_t ALCdevice_null::Run(Thread* record) {
    auto* device = static_cast<ALCdevice_null*>(record->argument);
    std::vector<uint8_t> block(static_cast<size_t>(FormatBytesPerSample(device->format)) * FormatChannels(device->format) * device->updateSize);
    int64_t start = GetTimeMicroseconds();
    while (!device->m_stop) {
        int64_t due = (GetTimeMicroseconds() - start) * device->frequency / 1000000;
        if (due < device->updateSize) {
            // Silence needs no polling: a sound started meanwhile is mixed
            // from the next block either way, and an idle program stays idle.
            int64_t wait = 1000;
            if (device->mixedSources == 0)
                wait = std::max<int64_t>(wait, (device->updateSize - due) * 1000000 / device->frequency);
            host::clock().sleep_us(wait);
            ++device->m_sleeps;
            continue;
        }
        while (due >= device->updateSize && !device->m_stop) {
            // Read before mixing, so a start during the mix is seen next block.
            ALCcontext* context = alcGetCurrentContext();
            uint32_t plays = context != nullptr ? context->plays.load() : 0;
            if (device->mixedSources == 0 && plays == device->m_plays) {
                SkipSilentBlock(device);
            } else {
                device->m_plays = plays;
                MixDevice(device, block.data(), device->updateSize, true);
                AdvanceSources(device, device->updateSize);
                ++device->m_mixes;
            }
            start += static_cast<int64_t>(device->updateSize) * 1000000 / device->frequency;
            due -= device->updateSize;
        }
    }
    return 0;
}

// [SECTION] The sound card.

ALCdevice_output::ALCdevice_output() = default;

ALCdevice_output::~ALCdevice_output() { ClosePlayback(); }

void ALCdevice_output::OpenPlayback(const char*) {
    std::string error;
    m_output = host::AudioOutput::open(
        [this](float* out, int32_t frames) {
            MixDevice(this, out, frames, true);
            AdvanceSources(this, frames);
        },
        &error);
    if (m_output == nullptr) return SetALError(AL_INVALID_VALUE);
    host::AudioOutput::Format format = m_output->format();
    frequency = format.frequency;
    this->format = FloatFormatForChannels(format.channels);
    outputChannels = format.channels;
}

void ALCdevice_output::ClosePlayback() {
    if (m_output != nullptr) m_output->stop();
    m_output.reset();
}

void ALCdevice_output::StartThread() {
    if (m_output != nullptr) m_output->start();
}

void ALCdevice_output::StopThread() {
    if (m_output != nullptr) m_output->stop();
}

// [SECTION] Recording.

namespace {

constexpr int32_t CAPTURE_LIST_BYTES = 1024;
char g_CaptureList[CAPTURE_LIST_BYTES];
std::vector<std::string> g_CaptureEndpoints;

}

ALCdevice_capture::ALCdevice_capture(std::string endpoint) : m_endpoint(std::move(endpoint)) { frequency = 16000; }

ALCdevice_capture::~ALCdevice_capture() {
    CloseCapture();
    RingBufferFree(m_ring);
}

void ALCdevice_capture::OpenCapture(int32_t captureFrequency, int32_t bytes) {
    frequency = captureFrequency;
    m_ring = RingBufferCreate(bytes * 2);
    std::string error;
    m_capture = host::AudioCapture::open(
        m_endpoint,
        [this](const int16_t* samples, int32_t count) {
            // Recording runs from the open; until started it records silence.
            if (!m_capturing) {
                if (m_silence.size() < static_cast<size_t>(count)) m_silence.resize(static_cast<size_t>(count));
                samples = m_silence.data();
            }
            RingBufferWrite(m_ring, samples, count * 2);
        },
        &error);
    if (m_capture == nullptr) g_DebugConsole->Output("could not open capture device %s: %s\n", m_endpoint.c_str(), error.c_str());
}

void ALCdevice_capture::CloseCapture() {
    if (m_capture != nullptr) m_capture->stop();
    m_capture.reset();
}

void ALCdevice_capture::CaptureSamples(void* buffer, int32_t samples) {
    if (m_ring != nullptr) RingBufferRead(m_ring, buffer, samples * 2);
}

int32_t ALCdevice_capture::AvailableSamples() { return m_ring != nullptr ? RingBufferUsed(m_ring) / 2 : 0; }

const char* EnumerateCaptureDevices() {
    std::memset(g_CaptureList, 0, sizeof(g_CaptureList));
    g_CaptureEndpoints = host::AudioCapture::device_names();
    size_t used = 0;
    for (size_t i = 0; i < g_CaptureEndpoints.size(); ++i) {
        const std::string& name = g_CaptureEndpoints[i];
        if (used + name.size() + 1 >= CAPTURE_LIST_BYTES) {
            g_DebugConsole->Output("out of space for device string %d\n", static_cast<int32_t>(i));
            break;
        }
        std::memcpy(g_CaptureList + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
    }
    return g_CaptureList;
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name, int32_t, int32_t, int32_t) {
    const char* wanted = name != nullptr ? name : "";
    bool found = false;
    for (const char* p = g_CaptureList; *p != 0 && !found; p += std::strlen(p) + 1) found = std::strcmp(p, wanted) == 0;
    if (!found) {
        g_DebugConsole->Output("could not find device %s\n", wanted);
        return nullptr;
    }
    auto* device = new ALCdevice_capture(wanted);
    device->OpenCapture(16000, 32000);
    if (!device->IsOpen()) {
        delete device;
        return nullptr;
    }
    return device;
}

// Also frees the record: nothing uses a capture device after closing it.
bool alcCaptureCloseDevice(ALCdevice_struct* device) {
    device->StopCapture();
    device->CloseCapture();
    delete device;
    return true;
}

void alcCaptureStart(ALCdevice_struct* device) { device->StartCapture(); }
void alcCaptureStop(ALCdevice_struct* device) { device->StopCapture(); }
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples) { device->CaptureSamples(buffer, samples); }

// [SECTION] Device entry points.

ALCdevice_struct* alcOpenDevice(const char*) {
    ALCdevice_struct* device = new ALCdevice_output();
    device->OpenPlayback("null");
    if (alGetError() == AL_NO_ERROR) {
        InitPanning(device);
        if (alGetError() == AL_NO_ERROR) {
            device->StartPlayback();
            if (alGetError() == AL_NO_ERROR) {
                device->StartThread();
                if (alGetError() == AL_NO_ERROR) return device;
            }
        }
    }
    delete device;
    g_MainConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    device = new ALCdevice_null();
    device->OpenPlayback("null");
    InitPanning(device);
    device->StartPlayback();
    device->StartThread();
    return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
    device->StopThread();
    device->ClosePlayback();
    delete device;
    return true;
}

void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t size, int32_t* values) {
    if (parameter == ALC_CAPTURE_SAMPLES) {
        if (values != nullptr && size >= 1 && device != nullptr) values[0] = device->AvailableSamples();
        return;
    }
    g_DebugConsole->Output("ZODevaZu alcGetIntegerv currently does not support parameter %d\n", parameter);
}

const char* alcGetString(ALCdevice_struct* device, int32_t parameter) {
    if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (device == nullptr) return EnumerateCaptureDevices();
        g_DebugConsole->Output("ZODevaZu alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    if (parameter == ALC_DEVICE_SPECIFIER) return device != nullptr ? "ZODevaZU Device" : nullptr;
    return nullptr;
}

// [SECTION] Start-up and loaders.

bool InitAudioLibrary(int32_t argc, const char* const* argv) {
    if (g_LibraryInitialised || (argc > 0 && argv == nullptr)) return false;
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(device);
        return false;
    }
    alcMakeContextCurrent(context);
    g_LibraryContext = context;
    g_LibraryInitialised = true;
    return true;
}

void CloseAudioLibrary() {
    if (!g_LibraryInitialised) return;
    ALCdevice_struct* device = g_LibraryContext->device;
    // The device's thread mixes under the context: it ends before the context goes.
    device->StopThread();
    device->ClosePlayback();
    delete device;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_LibraryContext);
    g_LibraryContext = nullptr;
    g_LibraryInitialised = false;
}

int32_t CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, float frequency) {
    int32_t name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    int32_t format = 0;
    if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
    else return 0;
    alBufferData(name, format, data, size, static_cast<int32_t>(frequency));
    return alGetError() == AL_NO_ERROR ? name : 0;
}

int32_t CreateBufferFromWAV(const void* image, int32_t size) {
    if (image == nullptr || size < 4) return 0;
    return ParseWAV(static_cast<const uint8_t*>(image), static_cast<size_t>(size));
}
