// Emitters and the listener: slots reused and grown by eight, reset values,
// refused gains and pitches, emitter pitch and gain reaching the voices'
// sources, positions following the emitter each tick, the listener pushed
// every tick, and the falloff model.
#include "engine/Files/Sound/Audio_Emitter.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class AudioEmitterTest : public AudioContextTest {
protected:
    void SetUp() override {
        AudioContextTest::SetUp();
        g_AudioAvailable = true;
        AudioCreateListener();
        Audio_CreateSources(8);
        m_pcm.assign(48000, 1000);
        CSound* sound = SoundRecordInit();
        sound->libraryBuffer = NewBuffer(AL_FORMAT_MONO16, m_pcm.data(), static_cast<int32_t>(m_pcm.size() * 2), 48000);
        sound->pitch = 1.5f;
        sound->gain = 0.5f;
        g_Sounds.push_back(sound);
    }
    void TearDown() override {
        AudioSystemReset();
        AudioContextTest::TearDown();
    }
    ALsource* SourceOf(const CVoice* voice) {
        for (ALsource* s = m_context->sourceHead; s != nullptr; s = s->next)
            if (s->name == g_AudioSources[voice->sourceIndex]) return s;
        return nullptr;
    }
    std::vector<int16_t> m_pcm;
};

TEST_F(AudioEmitterTest, FreedSlotsAreReusedWithResetValuesAndTheTableGrowsByEight) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AudioEmitterCreate(), i);
    AudioEmitterSetPosition(1, 5, 6, 7);
    AudioEmitterSetGain(1, 0.3f);
    AudioEmitterSetFalloff(1, 1, 2, 3);
    AudioSetListenerMask(6);
    AudioEmitterStopSounds(1);
    EXPECT_FALSE(AudioEmitterExists(1));
    EXPECT_FLOAT_EQ(AudioEmitterGetGain(1), 0.3f);  // a freed emitter still answers
    EXPECT_EQ(AudioEmitterCreate(), 1);
    const CAudioEmitter& e = *g_AudioEmitters[1];
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.gain, 1.0f);
    EXPECT_EQ(e.pitch, 1.0f);
    EXPECT_EQ(e.falloffReference, 100.0f);
    EXPECT_EQ(e.falloffMaximum, 100000.0f);
    EXPECT_EQ(e.falloffFactor, 1.0f);
    EXPECT_EQ(e.listenerMask, 6);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(AudioEmitterCreate(), i);
    EXPECT_EQ(g_AudioEmitters.size(), 8u);
    EXPECT_EQ(AudioEmitterCreate(), 8);
    EXPECT_EQ(g_AudioEmitters.size(), 16u);
    EXPECT_EQ(AudioCountEmitters(), 9);

    struct Case {
        const char* what;
        float gain, pitch;
        float keptGain, keptPitch;
    } cases[] = {{"negative", -1.0f, -1.0f, 1.0f, 1.0f}, {"not a number", NAN, NAN, 1.0f, 1.0f}, {"taken", 0.25f, 2.0f, 0.25f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioEmitterSetGain(2, c.gain);
        AudioEmitterSetPitch(2, c.pitch);
        EXPECT_FLOAT_EQ(AudioEmitterGetGain(2), c.keptGain);
        EXPECT_FLOAT_EQ(AudioEmitterGetPitch(2), c.keptPitch);
    }
    EXPECT_EQ(AudioEmitterGetGain(40), 0.0f);
    EXPECT_EQ(AudioEmitterGetPitch(40), 1.0f);
    EXPECT_EQ(AudioEmitterGetListenerMask(-1), 1);
}

TEST_F(AudioEmitterTest, VoicesOnAnEmitterFollowItsPositionGainAndPitch) {
    int32_t e = AudioEmitterCreate();
    AudioEmitterSetPosition(e, 1, 2, 3);
    AudioEmitterSetGain(e, 0.5f);
    AudioEmitterSetListenerMask(e, 3);
    int32_t voiceId = Audio_PlaySound(e, 0, 1, 1.0f);
    CVoice* voice = AudioFindVoice(voiceId);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->emitter, g_AudioEmitters[e]);
    EXPECT_EQ(voice->listenerMask, 3);
    ALsource* source = SourceOf(voice);
    EXPECT_EQ(source->listenerMask, 3u);
    EXPECT_FLOAT_EQ(source->position[2], 3.0f);
    EXPECT_FLOAT_EQ(source->pitch, 1.5f);
    EXPECT_FLOAT_EQ(source->gain, 0.25f);

    AudioEmitterSetPitch(e, 2.0f);
    EXPECT_FLOAT_EQ(source->pitch, 3.0f);
    AudioEmitterSetPosition(e, -4, 0, 0);
    EXPECT_FLOAT_EQ(source->position[0], 1.0f);  // moves with the next tick
    clock.advance_us(16000);
    Audio_Tick();
    EXPECT_FLOAT_EQ(source->position[0], -4.0f);
    EXPECT_FLOAT_EQ(source->gain, 0.5f * 1.0f * 0.5f);
    AudioEmitterSetFalloff(e, 10, 20, 0.5f);
    EXPECT_FLOAT_EQ(source->referenceDistance, 10.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 20.0f);

    // Freed: the voice fades out quickly where it is and the tick moves it no more.
    AudioEmitterStopSounds(e);
    EXPECT_EQ(voice->fadeOutCounter, 1);
    AudioEmitterSetPosition(e, 9, 9, 9);
    clock.advance_us(16000);
    Audio_Tick();
    EXPECT_FLOAT_EQ(source->position[0], -4.0f);

    EXPECT_EQ(Audio_PlaySound(e, 0, 0, 1.0f), -1);
    EXPECT_NE(debug.text.find("Audio_PlaySound Attempting to play sound on inactive emitter 0\n"), std::string::npos);
    EXPECT_EQ(Audio_PlaySound(5, 0, 0, 1.0f), -1);

    // A voice whose source stopped on its own is released from its emitter by the tick.
    int32_t e2 = AudioEmitterCreate();
    CVoice* other = AudioFindVoice(Audio_PlaySound(e2, 0, 0, 1.0f));
    ASSERT_NE(other, nullptr);
    alSourceStop(g_AudioSources[other->sourceIndex]);
    Audio_Tick();
    EXPECT_EQ(other->active, 0);
    EXPECT_EQ(other->emitter, nullptr);
    EXPECT_EQ(g_AudioEmitters[e2]->voices[0], nullptr);
}

TEST_F(AudioEmitterTest, TheListenerIsPushedEveryTickAndTheFalloffModelIsMapped) {
    AudioListenerSetPosition(0, 1, 2, 3);
    AudioListenerSetPosition(1, 9, 9, 9);  // only listener 0 exists
    AudioListenerSetOrientation(0, 0, 0, -1, 0, 1, 0);
    AudioSetMasterGain(0, -2.0f);
    EXPECT_FLOAT_EQ(AudioGetMasterGain(0), 0.0f);
    EXPECT_FLOAT_EQ(m_context->listenerGain, 0.0f);
    AudioSetMasterGain(0, 0.75f);
    EXPECT_FLOAT_EQ(AudioGetMasterGain(1), 0.0f);
    Audio_Tick();
    EXPECT_FLOAT_EQ(m_context->listenerPosition[2], 3.0f);
    EXPECT_FLOAT_EQ(m_context->listenerAt[2], -1.0f);
    EXPECT_FLOAT_EQ(m_context->listenerGain, 0.75f);
    EXPECT_EQ(g_AudioListener->changed, 0);

    struct Case {
        int32_t model, library;
    } cases[] = {{0, 0}, {1, AL_INVERSE_DISTANCE}, {4, AL_LINEAR_DISTANCE_CLAMPED}, {8, AL_EXPONENT_POWER_DISTANCE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        AudioSetFalloffModel(c.model);
        EXPECT_EQ(m_context->distanceModel, c.library);
        EXPECT_EQ(AudioGetFalloffModel(), c.library);
    }
    AudioSetFalloffModel(9);
    EXPECT_NE(debug.text.find("Attempting to set audio falloff to unknown model\n"), std::string::npos);
    EXPECT_EQ(m_context->distanceModel, AL_EXPONENT_POWER_DISTANCE);
    CVoice* voice = AudioFindVoice(AudioPlaySoundAt(0, 3, 0, 0, 2, 50, 1, 0, 1.0f));
    ASSERT_NE(voice, nullptr);
    EXPECT_NE(debug.text.find("Audio falloff is an unknown model\n"), std::string::npos);
    ALsource* source = SourceOf(voice);
    EXPECT_FLOAT_EQ(source->position[0], 3.0f);
    EXPECT_FLOAT_EQ(source->referenceDistance, 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 50.0f);
    EXPECT_EQ(source->relative, 0);
}

}
