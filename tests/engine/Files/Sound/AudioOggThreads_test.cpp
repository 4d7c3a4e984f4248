// Streams on the real worker threads: the test thread is the main thread
// and the mixer at once, paced at real time; every sample of the file is
// played once and the voice is reset after the stream ends. Also run under
// ThreadSanitizer.
#include "engine/Files/Sound/Audio_Ogg.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "host/clock.h"
#include "engine/Files/Sound/OggTestSupport.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AudioOggThreadsTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
        g_OggPollingMode = false;
        Audio_CreateSources(8);
        m_folder = fs::temp_directory_path() / ("kovla_ogg_threads_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = m_folder.string();
        SetSandboxPlaces(places);
    }
    void TearDown() override {
        AudioSystemReset();  // stops and joins the workers
        ResetSandboxPlaces();
        fs::remove_all(m_folder);
        AudioContextTest::TearDown();
    }
    fs::path m_folder;
};

TEST_F(AudioOggThreadsTest, WorkersStreamAFileToItsEndAndTheTickResetsTheVoice) {
    std::vector<uint8_t> ogg = MakeOggTone(m_folder, "tone", 1.0, 440.0);
    ASSERT_FALSE(ogg.empty()) << "oggenc (vorbis-tools) is needed";
    int32_t stream = AudioCreateStream("tone.ogg");
    ASSERT_EQ(stream, 300000);
    // What the whole file holds, for comparison.
    CSound* sound = AudioGetSound(stream);
    g_OggAudio.ReadStreamInfo(sound);
    ASSERT_EQ(sound->lengthInSamples, 48000);

    int32_t voiceId = AudioPlaySimple(stream, 1.0f, 0);
    CVoice* voice = AudioFindVoice(voiceId);
    ASSERT_NE(voice, nullptr);
    ASSERT_FALSE(g_OggPollingMode);

    const float h = 1.0f / std::sqrt(2.0f);
    double energy = 0.0;
    int64_t deadline = host::monotonic_us() + 20000000;
    int32_t frames = 0;
    // Mix 4 ms at a time, a little faster than real time would need, until the tick resets the voice.
    while (voice->active && host::monotonic_us() < deadline) {
        Audio_Tick();
        std::vector<float> out(192 * 2);
        MixDevice(&m_device, out.data(), 192, true);
        AdvanceSources(&m_device, 192);
        clock.advance_us(4000);
        for (int32_t i = 0; i < 192; ++i) energy += std::fabs(out[2 * i] / h);
        frames += 192;
        host::sleep_us(3000);
    }
    EXPECT_FALSE(voice->active) << "the stream did not end in time";
    EXPECT_FALSE(AudioIsPlaying(stream));
    // A 12000-amplitude sine: the mean of |x| is 2/pi of the peak, over 48000 frames.
    double expected = 48000.0 * (12000.0 / 32768.0) * 2.0 / M_PI;
    EXPECT_NEAR(energy, expected, expected * 0.02) << frames << " frames mixed";
}

}
