// The output devices on real threads: SDL's disk driver records what the
// mixer plays, and without any device the null device keeps real time.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_Devices.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace {

class AudioDevices : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDebug = g_DebugConsole;
        m_oldMain = g_MainConsole;
        g_DebugConsole = &debug;
        g_MainConsole = &main;
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIOFILEIN"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        char folder[] = "/tmp/kovla_audio_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override {
        CloseAudioLibrary();
        for (auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::remove((m_folder + "/out.raw").c_str());
        std::remove((m_folder + "/in.raw").c_str());
        rmdir(m_folder.c_str());
        g_DebugConsole = m_oldDebug;
        g_MainConsole = m_oldMain;
    }

    // Plays a constant mono tone of the given length and waits (bounded) for it to end.
    double PlayToneSeconds(int32_t frames) {
        m_tone.assign(static_cast<size_t>(frames), 16384);
        int32_t buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, m_tone.data(), frames * 2, 48000);
        alGenSources(1, &source);
        alSourcei(source, AL_SOURCE_NON_POSITIONAL, 1);
        alSourcei(source, AL_BUFFER, buffer);
        auto start = std::chrono::steady_clock::now();
        alSourcePlay(source);
        int32_t state = AL_PLAYING;
        while (state == AL_PLAYING && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            alGetSourcei(source, AL_SOURCE_STATE, &state);
        }
        EXPECT_EQ(state, AL_STOPPED);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    TextConsole debug, main;
    tagIConsole* m_oldDebug = nullptr;
    tagIConsole* m_oldMain = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    std::string m_folder;
    std::vector<int16_t> m_tone;
};

TEST_F(AudioDevices, DiskDriverRecordsTheMixedTone) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (m_folder + "/out.raw").c_str(), 1);
    ASSERT_TRUE(InitAudioLibrary(0, nullptr));
    EXPECT_FALSE(InitAudioLibrary(0, nullptr));
    EXPECT_EQ(main.text, "");
    ALCdevice_struct* device = alcGetCurrentContext()->device;
    ASSERT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
    ASSERT_EQ(device->frequency, 48000);
    PlayToneSeconds(4800);
    CloseAudioLibrary();

    std::ifstream file(m_folder + "/out.raw", std::ios::binary);
    std::vector<float> samples;
    float pair[2];
    while (file.read(reinterpret_cast<char*>(pair), sizeof(pair))) samples.insert(samples.end(), pair, pair + 2);
    int32_t toneFrames = 0, otherFrames = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] == 0.5f && samples[i + 1] == 0.5f) ++toneFrames;
        else if (samples[i] != 0.0f || samples[i + 1] != 0.0f) ++otherFrames;
    }
    // The frame on which the data runs out is not mixed.
    EXPECT_GE(toneFrames, 4799);
    EXPECT_LE(toneFrames, 4800);
    EXPECT_EQ(otherFrames, 0);
}

TEST_F(AudioDevices, WithoutADeviceTheNullDeviceKeepsTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(InitAudioLibrary(0, nullptr));
    EXPECT_EQ(main.text, "Could not initialize audio output device.  Falling back to use dummy output.\n");
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_STREQ(alcGetString(alcGetCurrentContext()->device, ALC_DEVICE_SPECIFIER), "ZODevaZU Device");
    double seconds = PlayToneSeconds(9600);
    EXPECT_GE(seconds, 0.2 - 0.04);
    EXPECT_LT(seconds, 3.0);
}

TEST_F(AudioDevices, TheNullDeviceSleepsABlockAtATimeWhileSilentAndStillKeepsTime) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(InitAudioLibrary(0, nullptr));
    auto* device = dynamic_cast<ALCdevice_null*>(alcGetCurrentContext()->device);
    ASSERT_NE(device, nullptr);
    // Half a second of silence is 15 blocks of 33 ms; polling every
    // millisecond would sleep about 500 times.
    // Silent blocks are not mixed at all.
    int64_t before = device->Sleeps();
    int64_t mixes = device->Mixes();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(device->Sleeps() - before, 40);
    EXPECT_EQ(device->Mixes(), mixes);
    // A sound started after the silence is mixed and still lasts its length.
    double seconds = PlayToneSeconds(9600);
    EXPECT_GE(seconds, 0.2 - 0.04);
    EXPECT_LT(seconds, 3.0);
    EXPECT_GT(device->Mixes(), mixes);
}

TEST_F(AudioDevices, CaptureRecordsSilenceUntilStartedThenTheInput) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (m_folder + "/in.raw").c_str(), 1);
    std::vector<int16_t> input(16000);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>(i + 1);
    std::ofstream(m_folder + "/in.raw", std::ios::binary).write(reinterpret_cast<const char*>(input.data()), input.size() * 2);

    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list[0], 0);
    std::string name = list;
    std::string other = name;
    for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(other, name);
    EXPECT_EQ(alcCaptureOpenDevice(other.c_str(), 16000, AL_FORMAT_MONO16, 32000), nullptr);
    EXPECT_EQ(debug.text, "could not find device " + other + "\n");

    ALCdevice_struct* device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
    ASSERT_NE(device, nullptr);
    auto waitFor = [&](int32_t samples) {
        int32_t available = 0;
        auto start = std::chrono::steady_clock::now();
        while (available < samples && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available);
        }
        return available;
    };
    ASSERT_GE(waitFor(1), 1);
    std::vector<int16_t> got(16000);
    int32_t before = 0;
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &before);
    alcCaptureSamples(device, got.data(), before);
    for (int32_t i = 0; i < before; ++i) ASSERT_EQ(got[i], 0) << i;

    alcCaptureStart(device);
    ASSERT_GE(waitFor(3000), 3000);
    alcCaptureStop(device);
    alcCaptureSamples(device, got.data(), 3000);
    size_t first = 0;
    while (first < 3000 && got[first] == 0) ++first;
    ASSERT_LT(first, 3000u);
    for (size_t i = first + 1; i < 3000 && got[i] != 0; ++i) ASSERT_EQ(got[i], got[i - 1] + 1) << i;
    EXPECT_TRUE(alcCaptureCloseDevice(device));
}

}
