// The audio system: the sound chunks of a game data image (damaged offsets
// included), id lookup, the channel count, streams and the per-frame fades
// on a fake clock.
#include "engine/Files/Sound/Audio_Main.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

class AudioMainTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
    }
    void TearDown() override {
        AudioSystemReset();
        AudioContextTest::TearDown();
    }
    ALsource* Source(int32_t name) {
        for (ALsource* s = m_context->sourceHead; s != nullptr; s = s->next)
            if (s->name == name) return s;
        return nullptr;
    }
};

// A little-endian image built field by field; offsets count from its start.
struct Image {
    std::vector<uint8_t> bytes{0, 0, 0, 0};  // offset 0 means none
    uint32_t Here() const { return static_cast<uint32_t>(bytes.size()); }
    uint32_t U32(uint32_t v) {
        uint32_t at = Here();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return at;
    }
    void Set(uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    uint32_t Text(const char* t) {
        uint32_t at = Here();
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        return at;
    }
    uint32_t Bytes(const std::vector<uint8_t>& b) {
        uint32_t at = Here();
        bytes.insert(bytes.end(), b.begin(), b.end());
        return at;
    }
};

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// RIFF WAVE, 16-bit mono at 22050 Hz, four frames.
std::vector<uint8_t> SmallWave() {
    Image w;
    w.bytes.clear();
    auto tag = [&](const char* t) { w.bytes.insert(w.bytes.end(), t, t + 4); };
    tag("RIFF");
    w.U32(4 + 24 + 16);
    tag("WAVE");
    tag("fmt ");
    w.U32(16);
    w.U32(1 | (1u << 16));
    w.U32(22050);
    w.U32(44100);
    w.U32(2 | (16u << 16));
    tag("data");
    w.U32(8);
    w.U32(0x7FFF0000);
    w.U32(0x00008000);
    return w.bytes;
}

uint32_t SoundEntry(Image& img, uint32_t name, int32_t kind, uint32_t file, float volume, int32_t index) {
    uint32_t at = img.U32(name);
    img.U32(static_cast<uint32_t>(kind));
    img.U32(0);
    img.U32(file);
    img.U32(0);
    img.U32(FloatBits(volume));
    img.U32(0);
    img.U32(0);
    img.U32(static_cast<uint32_t>(index));
    return at;
}

TEST_F(AudioMainTest, SoundChunksBuildTheTableAndRefuseOffsetsOutsideTheFile) {
    Image img;
    uint32_t beep = img.Text("beep");
    uint32_t music = img.Text("music");
    uint32_t musicFile = img.Text("music.ogg");
    uint32_t e1 = SoundEntry(img, beep, 0, 0, 0.5f, 0);
    uint32_t e2 = SoundEntry(img, music, 100, musicFile, 1.0f, 1);
    uint32_t e3 = SoundEntry(img, beep, 102, 0, 1.0f, 2);
    uint32_t e4 = SoundEntry(img, 0xFFFFFF00u, 103, 0xFFFFFF00u, 1.0f, 3);
    // SOND: six entries, one empty, one pointing past the end of the file.
    uint32_t sond = img.U32(6);
    for (uint32_t e : {e1, 0u, e2, e3, e4, 0xFFFFFFF0u}) img.U32(e);
    // AUDO: the WAVE image, a length past the end of the file, nothing.
    std::vector<uint8_t> waveBytes = SmallWave();
    uint32_t a0 = img.U32(static_cast<uint32_t>(waveBytes.size()));
    img.Bytes(waveBytes);
    uint32_t a2 = img.U32(0x7FFFFFF0u);
    img.U32(0);
    uint32_t audo = img.U32(4);
    for (uint32_t a : {a0, 0u, a2, 0u}) img.U32(a);
    const uint32_t size = img.Here();

    ASSERT_TRUE(Audio_Load(img.bytes.data(), size, sond));
    ASSERT_TRUE(Audio_WAVs(img.bytes.data(), size, audo, 0));
    ASSERT_EQ(g_Sounds.size(), 6u);

    struct Case {
        int32_t id;
        bool exists;
        const char* name;
        int32_t type;
        uint8_t streamed, compressed, decompress;
        bool data;
    } cases[] = {
        {0, true, "beep", 0, 0, 0, 0, true},
        {1, false, "<undefined>", -1, 0, 0, 0, false},
        {2, true, "music", 1, 1, 1, 0, false},
        {3, true, "beep", 0, 0, 1, 0, false},  // its AUDO length runs past the file
        {4, true, "<undefined>", 0, 0, 0, 1, false},
        {5, false, "<undefined>", -1, 0, 0, 0, false},
        {6, false, "<undefined>", -1, 0, 0, 0, false},  // the slot at the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CSound* s = AudioGetSound(c.id);
        EXPECT_EQ(s != nullptr, c.exists);
        EXPECT_STREQ(AudioGetSoundName(c.id), c.name);
        EXPECT_EQ(AudioGetType(c.id), c.type);
        if (s == nullptr) continue;
        EXPECT_EQ(s->streamed, c.streamed);
        EXPECT_EQ(s->compressed, c.compressed);
        EXPECT_EQ(s->decompressOnLoad, c.decompress);
        EXPECT_EQ(s->embeddedData != nullptr, c.data);
        EXPECT_EQ(s->libraryBuffer, 0);
        EXPECT_FLOAT_EQ(s->length, -1.0f);
    }
    EXPECT_FLOAT_EQ(AudioGetSound(0)->gain, 0.5f);
    EXPECT_STREQ(AudioGetSound(2)->fileName, "music.ogg");
    EXPECT_EQ(AudioGetSound(4)->fileName, nullptr);
    EXPECT_EQ(AudioFindSoundByName("beep"), 3);  // the highest index wins
    EXPECT_EQ(AudioFindSoundByName("none"), -1);

    AudioPrepareSounds();
    int32_t bits = 0;
    ASSERT_NE(AudioGetSound(0)->libraryBuffer, 0);
    alGetBufferi(AudioGetSound(0)->libraryBuffer, AL_BITS, &bits);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(AudioGetSound(2)->libraryBuffer, 0);  // streamed: its file opens on the first play
}

TEST_F(AudioMainTest, ChannelCountRoundsUpToAMultipleOfFourAndRebuildsTheSources) {
    Audio_CreateSources(128);
    ASSERT_EQ(g_AudioSources.size(), 128u);
    EXPECT_EQ(g_MaxVoiceCount, 128);
    struct Case {
        int32_t asked, sources;
        bool rebuilt;
    } cases[] = {{5, 6, true}, {4, 4, true}, {4, 4, false}, {3, 6, true}, {6, 8, true}, {7, 10, true}, {8, 8, true}, {2, 4, true}, {-3, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        auto* voice = new CVoice();
        voice->active = 1;
        voice->sourceIndex = 0;
        voice->soundId = 7;
        g_Voices.push_back(voice);
        alSourcePlay(g_AudioSources[0]);
        debug.text.clear();
        AudioSetChannelCount(c.asked);
        EXPECT_EQ(g_AudioSources.size(), static_cast<size_t>(c.sources));
        EXPECT_EQ(g_MaxVoiceCount, c.sources);
        EXPECT_EQ(g_Voices.empty(), c.rebuilt);
        EXPECT_EQ(debug.text.find("Audio setting channel count to") != std::string::npos, c.rebuilt);
        int32_t alive = 0;
        for (ALsource* s = m_context->sourceHead; s != nullptr; s = s->next) ++alive;
        EXPECT_EQ(alive, c.sources);
        if (!c.rebuilt) {
            EXPECT_EQ(Source(g_AudioSources[0])->state, AL_PLAYING);
            AudioStopAll(true);
            EXPECT_EQ(voice->active, 0);
            EXPECT_EQ(Source(g_AudioSources[0])->state, AL_STOPPED);
        }
    }
    g_AudioAvailable = false;
    AudioSetChannelCount(16);
    EXPECT_EQ(g_AudioSources.size(), 4u);
}

TEST_F(AudioMainTest, FadesReachTheirTargetOnAFakeClock) {
    Audio_CreateSources(8);
    g_Sounds.push_back(SoundRecordInit());
    CSound* sound = g_Sounds[0];
    sound->gain = 0.0f;
    sound->fadeStartGain = 0.0f;
    sound->fadeTargetGain = 1.0f;
    sound->fadeStartTime = clock.now_us();
    sound->fadeEndTime = clock.now_us() + 1000000;
    auto* voice = new CVoice();
    voice->active = 1;
    voice->sourceIndex = 2;
    voice->gain = 0.8f;
    voice->fadeStartGain = 0.8f;
    voice->fadeTargetGain = 0.4f;
    voice->fadeStartTime = clock.now_us();
    voice->fadeEndTime = clock.now_us() + 500000;
    g_Voices.push_back(voice);
    ALsource* source = Source(g_AudioSources[2]);

    struct Step {
        int64_t advance;
        float soundGain, voiceGain;
        bool soundRunning, voiceRunning;
    } steps[] = {
        {250000, 0.25f, 0.6f, true, true},
        {250000, 0.5f, 0.4f, true, true},
        {1, 0.5f, 0.4f, true, false},
        {499999, 1.0f, 0.4f, true, false},
        {1, 1.0f, 0.4f, false, false},
        {100000, 1.0f, 0.4f, false, false},
    };
    int64_t start = clock.now_us();
    for (const Step& s : steps) {
        clock.advance_us(s.advance);
        SCOPED_TRACE(clock.now_us() - start);
        Audio_Tick();
        EXPECT_EQ(g_AudioFrameTime.load(), clock.now_us());
        EXPECT_NEAR(sound->gain, s.soundGain, 1e-5);
        EXPECT_NEAR(voice->gain, s.voiceGain, 1e-6);
        EXPECT_EQ(sound->fadeEndTime != 0, s.soundRunning);
        EXPECT_EQ(voice->fadeEndTime != 0, s.voiceRunning);
        EXPECT_NEAR(source->gain, s.soundGain * s.voiceGain, 1e-5);
    }
    EXPECT_EQ(g_AudioFirstTickTime, start + 250000);

    // A quick fade-out stops the voice on its third tick and writes no gain meanwhile.
    voice->fadeOutCounter = 1;
    source->gain = 0.123f;
    Audio_Tick();
    EXPECT_EQ(voice->active, 1);
    EXPECT_FLOAT_EQ(source->gain, 0.123f);
    Audio_Tick();
    EXPECT_EQ(voice->active, 0);
    EXPECT_EQ(voice->fadeOutCounter, 0);
}

TEST_F(AudioMainTest, StreamsTakeSlotsFromThreeHundredThousandAndDestroyedOnesStayTaken) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("kovla_streams_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "tone.ogg") << "x";
    SandboxPlaces places;
    places.workingFolder = folder.string();
    places.gameDataFolder = folder.string();
    places.gameFolder = folder.string();
    places.saveArea = folder.string();
    SetSandboxPlaces(places);

    EXPECT_EQ(AudioCreateStream("missing.ogg"), -1);
    EXPECT_NE(debug.text.find("audio_create_stream : could not file file 'missing.ogg'\n"), std::string::npos);
    EXPECT_EQ(AudioCreateStream("tone.ogg"), 300000);
    EXPECT_EQ(AudioCreateStream("tone.ogg"), 300001);
    CSound* first = AudioGetSound(300000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->streamed, 1);
    EXPECT_EQ(first->compressed, 1);
    EXPECT_EQ(first->libraryBuffer, 0);
    EXPECT_EQ(fs::path(first->resolvedPath), folder / "tone.ogg");
    EXPECT_EQ(AudioGetType(300000), 1);
    EXPECT_NE(debug.text.find("create stream 300001\n"), std::string::npos);

    EXPECT_EQ(AudioDestroyStream(300000), 1);
    EXPECT_EQ(AudioGetSound(300000), nullptr);
    EXPECT_EQ(AudioCreateStream("tone.ogg"), 300002);  // the destroyed record still holds its slot
    EXPECT_EQ(AudioDestroyStream(300009), -1);
    EXPECT_EQ(AudioDestroyStream(400001), -1);
    EXPECT_NE(debug.text.find("audio_destroy_stream : Invalid stream id: 400001\n"), std::string::npos);

    ResetSandboxPlaces();
    fs::remove_all(folder);
}

TEST_F(AudioMainTest, IdLookupWalksTheFourKindsAndVoices) {
    g_Sounds.assign(2, nullptr);
    g_Sounds[1] = SoundRecordInit();
    g_BufferSounds.push_back(SoundRecordInit());
    g_PlayQueues.push_back(SoundRecordInit());
    g_SoundNames.assign(2, nullptr);
    g_SoundNames[1] = DuplicateString("ping");
    auto* voice = new CVoice();
    voice->active = 1;
    voice->voiceId = 400001;
    voice->soundId = 1;
    g_Voices.push_back(voice);
    struct Case {
        int32_t id;
        CSound* sound;
        const char* name;
    } cases[] = {
        {0, nullptr, "<undefined>"},
        {1, g_Sounds[1], "ping"},
        {2, nullptr, "<undefined>"},
        {100000, g_BufferSounds[0], "<undefined>"},
        {100001, nullptr, "<undefined>"},
        {200000, g_PlayQueues[0], "<undefined>"},
        {-1, nullptr, "<undefined>"},
        {400001, nullptr, "ping"},
        {400002, nullptr, "<undefined>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(AudioGetSound(c.id), c.sound);
        EXPECT_STREQ(AudioGetSoundName(c.id), c.name);
    }
    EXPECT_EQ(AudioFindVoice(400001), voice);
    EXPECT_EQ(AudioFindVoiceOfSound(1), voice);
    EXPECT_FALSE(AudioGroupIsIdle(0));
    voice->fadeOutCounter = 1;
    EXPECT_EQ(AudioFindVoice(400001), nullptr);
    g_AudioAvailable = false;
    EXPECT_STREQ(AudioGetSoundName(1), "<undefined>");
    EXPECT_EQ(AudioSystemAvailable(), 0);
}

}
