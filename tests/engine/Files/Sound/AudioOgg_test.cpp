// Ogg Vorbis: a tone made and encoded with oggenc at test time, decoded
// whole and mixed sample by sample with gain, pitch and pan; a long file
// streamed through the workers (serviced from the tick on a fake clock)
// plays every decoded sample once with a fixed, small set of buffers.
#include "engine/Files/Sound/Audio_Ogg.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Sound/OggTestSupport.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AudioOggTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
        g_OggPollingMode = true;  // the workers' passes run from the tick, on the fake clock
        Audio_CreateSources(8);
        m_folder = fs::temp_directory_path() / ("kovla_ogg_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        SandboxPlaces places;
        places.workingFolder = places.gameDataFolder = places.gameFolder = places.saveArea = m_folder.string();
        SetSandboxPlaces(places);
    }
    void TearDown() override {
        AudioSystemReset();
        g_OggPollingMode = false;
        ResetSandboxPlaces();
        fs::remove_all(m_folder);
        AudioContextTest::TearDown();
    }
    // A sound decoded once into a library buffer, as a game data asset of that kind is.
    int32_t DecodedSound(const std::vector<uint8_t>& ogg) {
        m_embedded.resize(4 + ogg.size());
        uint32_t n = static_cast<uint32_t>(ogg.size());
        std::memcpy(m_embedded.data(), &n, 4);
        std::memcpy(m_embedded.data() + 4, ogg.data(), ogg.size());
        CSound* sound = SoundRecordInit();
        sound->embeddedData = m_embedded.data();
        sound->decompressOnLoad = 1;
        sound->libraryBuffer = 0;
        g_Sounds.push_back(sound);
        AudioPrepareSound(sound, 0);
        return static_cast<int32_t>(g_Sounds.size()) - 1;
    }
    const ALbuffer* Buffer(int32_t name) {
        for (const ALbuffer* b = m_context->bufferHead; b != nullptr; b = b->next)
            if (b->name == name) return b;
        return nullptr;
    }
    ALsource* SourceOf(const CVoice* voice) {
        for (ALsource* s = m_context->sourceHead; s != nullptr; s = s->next)
            if (s->name == g_AudioSources[voice->sourceIndex]) return s;
        return nullptr;
    }
    std::vector<float> Mix(int32_t frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
        MixDevice(&m_device, out.data(), frames, true);
        AdvanceSources(&m_device, frames);
        clock.advance_us(static_cast<int64_t>(frames) * 1000000 / m_device.frequency);
        return out;
    }

    fs::path m_folder;
    std::vector<uint8_t> m_embedded;
};

TEST_F(AudioOggTest, DecodedToneIsMixedSampleBySampleWithGainPitchAndPan) {
    std::vector<uint8_t> ogg = MakeOggTone(m_folder, "tone", 0.5, 440.0);
    ASSERT_FALSE(ogg.empty()) << "oggenc (vorbis-tools) is needed";
    int32_t id = DecodedSound(ogg);
    const CSound* sound = g_Sounds[id];
    ASSERT_GT(sound->libraryBuffer, 0);
    const ALbuffer* buffer = Buffer(sound->libraryBuffer);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->format, AL_FORMAT_MONO16);
    ASSERT_EQ(buffer->frequency, 48000);
    ASSERT_EQ(buffer->frameCount, 24000u);
    EXPECT_NE(buffer->flags & 1, 0u);  // the decoded PCM goes with the buffer
    const auto* pcm = static_cast<const int16_t*>(buffer->data);

    // The decoder gives back the tone that was encoded (Vorbis is lossy: close, not equal).
    double error = 0.0;
    for (int32_t i = 0; i < 24000; ++i) {
        double expected = 12000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0);
        error += (pcm[i] - expected) * (pcm[i] - expected);
    }
    EXPECT_LT(std::sqrt(error / 24000.0), 120.0);  // under 1% of the amplitude
    EXPECT_NEAR(AudioSoundLength(id), 0.5f, 1e-6);

    const float h = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        float gain, pitch, x;
        float left, right;
    } cases[] = {
        {"gain 0.5 on the listener", 0.5f, 1.0f, 0.0f, 0.5f * h, 0.5f * h},
        {"pitch 2", 1.0f, 2.0f, 0.0f, h, h},
        {"pitch 0.5", 1.0f, 0.5f, 0.0f, h, h},
        {"hard right, gain 0.8", 0.8f, 1.0f, 1.0f, 0.0f, 0.8f},
        {"hard left, pitch 1.5", 1.0f, 1.5f, -1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t voiceId = AudioPlaySimple(id, 1.0f, 0);
        CVoice* voice = AudioFindVoice(voiceId);
        ASSERT_NE(voice, nullptr);
        AudioSoundSetGain(voiceId, c.gain, 0);
        AudioSoundSetPitch(voiceId, c.pitch);
        alSource3f(g_AudioSources[voice->sourceIndex], AL_POSITION, c.x, 0.0f, 0.0f);
        std::vector<float> out = Mix(1024);
        for (int32_t i = 0; i < 1024; ++i) {
            double at = i * static_cast<double>(c.pitch);
            int32_t k = static_cast<int32_t>(at);
            double t = at - k;
            float sample = static_cast<float>((1.0 - t) * pcm[k] + t * pcm[k + 1]) / 32768.0f;
            ASSERT_NEAR(out[2 * i], c.left * sample, 2e-5) << i;
            ASSERT_NEAR(out[2 * i + 1], c.right * sample, 2e-5) << i;
        }
        AudioStopAll(true);
    }
}

TEST_F(AudioOggTest, AStreamedLongFilePlaysEverySampleOnceWithTwoSmallBuffers) {
    std::vector<uint8_t> ogg = MakeOggTone(m_folder, "long", 20.0, 330.0);
    ASSERT_FALSE(ogg.empty()) << "oggenc (vorbis-tools) is needed";
    int32_t decodedId = DecodedSound(ogg);
    const ALbuffer* whole = Buffer(g_Sounds[decodedId]->libraryBuffer);
    ASSERT_NE(whole, nullptr);
    const auto* reference = static_cast<const int16_t*>(whole->data);
    const uint32_t total = whole->frameCount;
    ASSERT_EQ(total, 960000u);

    int32_t stream = AudioCreateStream("long.ogg");
    ASSERT_EQ(stream, 300000);
    EXPECT_NEAR(AudioSoundLength(stream), 20.0f, 1e-4);
    int32_t voiceId = AudioPlaySimple(stream, 1.0f, 0);
    CVoice* voice = AudioFindVoice(voiceId);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->streamed, 1);
    EXPECT_TRUE(AudioIsPlaying(stream));

    int32_t buffersBefore = 0;
    for (const ALbuffer* b = m_context->bufferHead; b != nullptr; b = b->next) ++buffersBefore;
    const float h = 1.0f / std::sqrt(2.0f);
    std::vector<float> played;
    played.reserve(total + 48000);
    int32_t ticks = 0;
    // 16 ms per frame; 20 s of sound need 1250 frames, a few more to drain.
    for (; ticks < 1400 && voice->active; ++ticks) {
        Audio_Tick();
        ALsource* source = SourceOf(voice);
        ASSERT_LE(source->buffersQueued, 2);
        std::vector<float> out = Mix(768);
        for (int32_t i = 0; i < 768; ++i) played.push_back(out[2 * i] / h);
        int32_t buffers = 0;
        for (const ALbuffer* b = m_context->bufferHead; b != nullptr; b = b->next) {
            ++buffers;
            if (b != whole) {
                ASSERT_LE(b->size, OGG_BLOCK_BYTES);
            }
        }
        ASSERT_EQ(buffers, buffersBefore);
    }
    EXPECT_FALSE(voice->active);
    EXPECT_FALSE(AudioIsPlaying(stream));
    EXPECT_LT(ticks, 1300);

    // The first pass runs one cycle after the play; from there every sample follows in order.
    size_t start = 0;
    double best = 1e30;
    for (size_t lag = 0; lag < 2 * 768; ++lag) {
        double e = 0.0;
        for (size_t i = 0; i < 256; ++i) e += std::fabs(played[lag + i] - reference[i] / 32768.0f);
        if (e < best) best = e, start = lag;
    }
    uint32_t matched = 0;
    for (uint32_t i = 0; i + start < played.size() && i < total - 1; ++i, ++matched)
        ASSERT_NEAR(played[start + i], reference[i] / 32768.0f, 2e-5) << i;
    EXPECT_GE(matched, total - 2);

    // Destroyed, the record lasts until no channel reads it; then its slot is free again.
    EXPECT_EQ(AudioDestroyStream(stream), 1);
    Audio_Tick();
    EXPECT_EQ(g_Streams[0], nullptr);
    EXPECT_EQ(AudioCreateStream("long.ogg"), 300000);
}

}

namespace {

// Commands given before the worker's next pass: a stop replaces a pending
// play, a pause makes the stream start paused and a resume cancels that; a
// seek while paused restarts at the new place and stays paused.
TEST_F(AudioOggTest, CommandsGivenBeforeTheWorkerRunsAndSeeksWhilePaused) {
    std::vector<uint8_t> ogg = MakeOggTone(m_folder, "cmd", 2.0, 500.0);
    ASSERT_FALSE(ogg.empty()) << "oggenc (vorbis-tools) is needed";
    int32_t stream = AudioCreateStream("cmd.ogg");
    auto pass = [&] {
        clock.advance_us(16000);
        Audio_Tick();
    };
    struct Case {
        const char* what;
        bool stop, pause, resume;
        int32_t state;
        bool active;
    } cases[] = {
        {"stop before play", true, false, false, AL_INITIAL, false},
        {"pause before start", false, true, false, AL_PAUSED, true},
        {"pause then resume before start", false, true, true, AL_PLAYING, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t voiceId = AudioPlaySimple(stream, 1.0f, 0);
        CVoice* voice = AudioFindVoice(voiceId);
        ASSERT_NE(voice, nullptr);
        if (c.stop) AudioStopVoice(voice, true);
        if (c.pause) AudioPauseSound(voiceId);
        if (c.resume) AudioResumeSound(voiceId);
        pass();
        pass();
        EXPECT_EQ(SourceOf(voice)->state, c.state);
        EXPECT_EQ(voice->active != 0, c.active);
        AudioStopAll(true);
        pass();
        pass();
        EXPECT_EQ(voice->active, 0);
    }

    int32_t voiceId = AudioPlaySimple(stream, 1.0f, 1);
    CVoice* voice = AudioFindVoice(voiceId);
    pass();
    pass();
    ASSERT_EQ(SourceOf(voice)->state, AL_PLAYING);
    Mix(4800);
    AudioPauseSound(voiceId);
    AudioSetTrackPosition(voiceId, 1.5f);
    pass();
    pass();
    ALsource* source = SourceOf(voice);
    EXPECT_EQ(source->state, AL_PAUSED);
    EXPECT_EQ(source->offset, 0u);
    EXPECT_NEAR(Audio_GetTrackPos(voiceId), 1.5f, 1e-3);
    AudioResumeSound(voiceId);
    Mix(4800);
    EXPECT_NEAR(Audio_GetTrackPos(voiceId), 1.6f, 1e-3);
    // A looping stream wraps at its end without stopping.
    AudioSetTrackPosition(voiceId, 1.95f);
    for (int i = 0; i < 20; ++i) {
        pass();
        Mix(768);
    }
    EXPECT_EQ(SourceOf(voice)->state, AL_PLAYING);
    EXPECT_TRUE(AudioIsPlaying(voiceId));
}

}

namespace {

// Damaged or unsupported Ogg bytes never crash: a stream that cannot be
// opened gives no buffer and its message, and played compressed it ends.
TEST_F(AudioOggTest, DamagedOrUnsupportedOggBytesGiveNoBufferAndAMessage) {
    std::vector<uint8_t> good = MakeOggTone(m_folder, "short", 0.2, 440.0);
    ASSERT_FALSE(good.empty()) << "oggenc (vorbis-tools) is needed";
    // Three channels: the library mixes mono and stereo only.
    fs::path wav = m_folder / "three.wav";
    {
        std::ofstream out(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t frames = 4800;
        out.write("RIFF", 4);
        u32(36 + frames * 6);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(3);
        u32(48000);
        u32(48000 * 6);
        u16(6);
        u16(16);
        out.write("data", 4);
        u32(frames * 6);
        std::vector<int16_t> pcm(frames * 3, 1000);
        out.write(reinterpret_cast<const char*>(pcm.data()), frames * 6);
    }
    ASSERT_EQ(std::system(("oggenc -Q -o '" + (m_folder / "three.ogg").string() + "' '" + wav.string() + "'").c_str()), 0);
    std::ifstream in(m_folder / "three.ogg", std::ios::binary);
    std::vector<uint8_t> three((std::istreambuf_iterator<char>(in)), {});

    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint8_t> headersOnly(good.begin(), good.begin() + std::min<size_t>(good.size(), 4000));
    std::vector<uint8_t> flipped = good;
    for (size_t i = flipped.size() / 2; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"garbage", garbage, "opening ogg stream"},
        {"three channels", three, "opening ogg stream"},
        {"cut after the headers", headersOnly, nullptr},
        {"damaged pages", flipped, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        debug.text.clear();
        int32_t id = DecodedSound(c.bytes);
        int32_t buffer = g_Sounds[id]->libraryBuffer;
        if (c.message != nullptr) {
            EXPECT_EQ(buffer, 0);
            EXPECT_NE(debug.text.find(c.message), std::string::npos) << debug.text;
        }
        // Played as a compressed sound through a stream channel, it ends on its own.
        CSound* compressed = SoundRecordInit();
        compressed->compressed = 1;
        compressed->compressedData = c.bytes.data();
        compressed->compressedLength = static_cast<int32_t>(c.bytes.size());
        g_Sounds.push_back(compressed);
        CVoice* voice = AudioFindVoice(AudioPlaySimple(static_cast<int32_t>(g_Sounds.size()) - 1, 1.0f, 0));
        ASSERT_NE(voice, nullptr);
        for (int i = 0; i < 200 && voice->active; ++i) {
            clock.advance_us(16000);
            Audio_Tick();
            Mix(768);
        }
        EXPECT_EQ(voice->active, 0);
    }
}

}
