// Voices: stealing by priority, the quick fade-out, gain fades driven by the
// audio tick on a fake clock, the pitch range, pausing, lengths and play
// positions.
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class AudioVoiceTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
        Audio_CreateSources(4);
        // One second of 16-bit mono at 48 kHz; the PCM stays owned by the test.
        m_pcm.assign(48000, 1000);
        g_Sounds.push_back(NewSound());
        g_Sounds.push_back(NewSound());
    }
    void TearDown() override {
        AudioSystemReset();
        AudioContextTest::TearDown();
    }
    CSound* NewSound() {
        CSound* sound = SoundRecordInit();
        sound->libraryBuffer = NewBuffer(AL_FORMAT_MONO16, m_pcm.data(), static_cast<int32_t>(m_pcm.size() * 2), 48000);
        sound->length = -1.0f;
        return sound;
    }
    ALsource* SourceOf(const CVoice* voice) {
        for (ALsource* s = m_context->sourceHead; s != nullptr; s = s->next)
            if (s->name == g_AudioSources[voice->sourceIndex]) return s;
        return nullptr;
    }
    std::vector<int16_t> m_pcm;
};

TEST_F(AudioVoiceTest, AFullVoiceListStealsOnlyForAHigherPriorityAndTheFadingVoiceGoesFirst) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(AudioPlaySimple(i % 2, 1.0f, 1));
    EXPECT_EQ(ids, (std::vector<int32_t>{400001, 400002, 400003, 400004}));
    ASSERT_EQ(g_Voices.size(), 4u);
    for (CVoice* v : g_Voices) EXPECT_EQ(SourceOf(v)->state, AL_PLAYING);

    EXPECT_EQ(AudioPlaySimple(0, 1.0f, 0), -1);  // equal priority steals nothing
    EXPECT_EQ(AudioPlaySimple(1, 2.0f, 0), 400005);
    EXPECT_EQ(g_Voices[0]->voiceId, 400005);  // first in list order among the lowest
    EXPECT_FALSE(AudioExists(400001));

    // A quick fade-out: silent at once, invisible by its id, first to be stolen.
    AudioStopSound(400003);
    EXPECT_FLOAT_EQ(SourceOf(g_Voices[2])->gain, 0.0f);
    EXPECT_EQ(g_Voices[2]->fadeOutCounter, 1);
    EXPECT_FALSE(AudioExists(400003));
    EXPECT_FALSE(AudioIsPlaying(400003));
    AudioStopSound(400003);
    EXPECT_EQ(g_Voices[2]->fadeOutCounter, 1);
    EXPECT_EQ(AudioPlaySimple(0, 0.5f, 0), 400006);
    EXPECT_EQ(g_Voices[2]->voiceId, 400006);
    EXPECT_EQ(g_Voices[2]->fadeOutCounter, 0);

    // A voice whose source ran to its end is reused before anything is stolen.
    alSourceStop(g_AudioSources[g_Voices[3]->sourceIndex]);
    EXPECT_FALSE(AudioIsPlaying(400004));
    EXPECT_EQ(AudioPlaySimple(1, 0.1f, 0), 400007);
    EXPECT_EQ(g_Voices[3]->voiceId, 400007);

    EXPECT_EQ(AudioPlaySimple(7, 1.0f, 0), 0);
    EXPECT_NE(debug.text.find("Error: no sound exists for soundid 7\n"), std::string::npos);
    g_AudioAvailable = false;
    EXPECT_EQ(AudioPlaySimple(0, 9.0f, 0), -1);
}

TEST_F(AudioVoiceTest, SoundAndVoiceGainsFadeFrameByFrameAndATimeOfZeroEndsAFade) {
    int32_t voiceId = AudioPlaySimple(0, 1.0f, 1);
    CVoice* voice = AudioFindVoice(voiceId);
    ASSERT_NE(voice, nullptr);
    AudioSoundSetGain(0, 0.5f, 1000);
    AudioSoundSetGain(voiceId, 0.0f, 500);
    struct Step {
        int64_t advance;
        float sound, voice;
    } steps[] = {{250000, 0.875f, 0.5f}, {250000, 0.75f, 0.0f}, {500001, 0.5f, 0.0f}};
    for (const Step& s : steps) {
        clock.advance_us(s.advance);
        Audio_Tick();
        SCOPED_TRACE(s.sound);
        EXPECT_NEAR(AudioSoundGetGain(0), s.sound, 1e-5);
        EXPECT_NEAR(AudioSoundGetGain(voiceId), s.voice, 1e-5);
        EXPECT_NEAR(SourceOf(voice)->gain, s.sound * s.voice, 1e-5);
    }
    EXPECT_EQ(g_Sounds[0]->fadeEndTime, 0);

    AudioSoundSetGain(voiceId, 1.0f, 0);
    AudioSoundSetGain(0, 2.0f, 1000);
    clock.advance_us(500000);
    Audio_Tick();
    EXPECT_NEAR(AudioSoundGetGain(0), 1.25f, 1e-5);
    AudioSoundSetGain(0, 0.25f, 0);  // ends the fade where asked
    EXPECT_EQ(g_Sounds[0]->fadeEndTime, 0);
    EXPECT_FLOAT_EQ(SourceOf(voice)->gain, 0.25f);
    clock.advance_us(500000);
    Audio_Tick();
    EXPECT_FLOAT_EQ(AudioSoundGetGain(0), 0.25f);
    AudioSoundSetGain(0, -3.0f, 0);
    EXPECT_FLOAT_EQ(AudioSoundGetGain(0), 0.0f);
    // A gain that is not a number is taken as 0, so the next ticks write a real gain.
    AudioSoundSetGain(0, 1.0f, 0);
    AudioSoundSetGain(0, NAN, 0);
    EXPECT_FLOAT_EQ(AudioSoundGetGain(0), 0.0f);
    debug.text.clear();
    Audio_Tick();
    EXPECT_EQ(debug.text.find("OpenAL error"), std::string::npos) << debug.text;
}

TEST_F(AudioVoiceTest, PitchIsClampedAndAVoicePitchIgnoresTheSound) {
    int32_t voiceId = AudioPlaySimple(1, 1.0f, 1);
    CVoice* voice = AudioFindVoice(voiceId);
    struct Case {
        float asked, stored;
    } cases[] = {{1000.0f, 256.0f}, {0.0f, 0.0039f}, {-5.0f, 0.0039f}, {2.0f, 2.0f}, {NAN, 2.0f}};  // not a number changes nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        AudioSoundSetPitch(1, c.asked);
        EXPECT_FLOAT_EQ(AudioSoundGetPitch(1), c.stored);
        EXPECT_FLOAT_EQ(SourceOf(voice)->pitch, c.stored);
    }
    AudioSoundSetPitch(voiceId, 0.5f);
    EXPECT_FLOAT_EQ(AudioSoundGetPitch(voiceId), 0.5f);
    EXPECT_FLOAT_EQ(AudioSoundGetPitch(1), 2.0f);
    EXPECT_FLOAT_EQ(SourceOf(voice)->pitch, 0.5f);
    // The next voice of the sound starts at the sound's pitch.
    CVoice* next = AudioFindVoice(AudioPlaySimple(1, 1.0f, 0));
    EXPECT_FLOAT_EQ(SourceOf(next)->pitch, 2.0f);
}

TEST_F(AudioVoiceTest, PausedVoicesStillPlayAndResumeWhereTheyWere) {
    int32_t a = AudioPlaySimple(0, 1.0f, 1);
    int32_t b = AudioPlaySimple(0, 1.0f, 1);
    AudioPauseSound(a);
    EXPECT_TRUE(AudioIsPaused(a));
    EXPECT_FALSE(AudioIsPaused(b));
    EXPECT_TRUE(AudioIsPaused(0));
    EXPECT_TRUE(AudioIsPlaying(a));
    AudioPauseAll();
    EXPECT_TRUE(AudioIsPaused(b));
    AudioResumeSound(0);
    EXPECT_FALSE(AudioIsPaused(0));
    EXPECT_TRUE(AudioIsPlaying(0));
    AudioStopAll(true);
    EXPECT_FALSE(AudioIsPlaying(0));
    EXPECT_FALSE(AudioExists(a));
    EXPECT_TRUE(AudioExists(0));
    EXPECT_FALSE(AudioExists(100000));
}

TEST_F(AudioVoiceTest, LengthsAndStartPositionsOfAssets) {
    EXPECT_FLOAT_EQ(AudioSoundLength(0), 1.0f);
    AudioSetTrackPosition(0, 1.0f);  // at the length: nothing
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    AudioSetTrackPosition(0, 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);
    int32_t voiceId = AudioPlaySimple(0, 1.0f, 0);
    CVoice* voice = AudioFindVoice(voiceId);
    EXPECT_EQ(SourceOf(voice)->offset, 12000u);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(voiceId), 0.25f);
    AudioSetTrackPosition(voiceId, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(voiceId), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);  // the asset keeps its own start
    EXPECT_FLOAT_EQ(AudioSoundLength(voiceId), 1.0f);
    AudioSetTrackPosition(200000, 0.1f);
    EXPECT_NE(debug.text.find("Error: audio_sound_set_track_position not supported on sound queues.\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(AudioSoundLength(55), -1.0f);
}

}
