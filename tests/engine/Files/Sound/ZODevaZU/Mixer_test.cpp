// The mixer, sample by sample: gain, distance and panning, pitch and
// resampling, gain ramps, loops, queues, late starts and the output format.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <cmath>
#include <vector>

namespace {

class Mixer : public AudioContextTest {
protected:
    // A mono 16-bit buffer whose frame i holds Sample(i).
    static int16_t Sample(int32_t i) { return static_cast<int16_t>(i * 97 % 20000 - 10000); }
    int32_t MonoBuffer(int32_t frames, int32_t frequency) {
        auto& data = m_data.emplace_back(frames);
        for (int32_t i = 0; i < frames; ++i) data[i] = Sample(i);
        return NewBuffer(AL_FORMAT_MONO16, data.data(), frames * 2, frequency);
    }
    int32_t ConstantBuffer(int32_t frames, int16_t value) {
        auto& data = m_data.emplace_back(frames, value);
        return NewBuffer(AL_FORMAT_MONO16, data.data(), frames * 2, 48000);
    }
    int32_t Play(int32_t buffer) {
        int32_t s = NewSource();
        alSourcei(s, AL_BUFFER, buffer);
        alSourcePlay(s);
        return s;
    }
    std::vector<float> Mix(int32_t frames) {
        std::vector<float> out(static_cast<size_t>(frames) * FormatChannels(m_device.format), -9.0f);
        MixDevice(&m_device, out.data(), frames, true);
        AdvanceSources(&m_device, frames);
        clock.advance_us(static_cast<int64_t>(frames) * 1000000 / m_device.frequency);
        return out;
    }
    int32_t Get(int32_t source, int32_t parameter) {
        int32_t value = -1;
        alGetSourcei(source, parameter, &value);
        return value;
    }

    std::vector<std::vector<int16_t>> m_data;
};

TEST_F(Mixer, GainDistanceAndPanReachEachChannel) {
    const float h = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        float x, y, z, gain;
        bool nonPositional;
        float left, right;
    };
    const Case cases[] = {
        {"ahead at distance 2", 0, 0, -2, 1.0f, false, 0.5f * h, 0.5f * h},
        {"right", 1, 0, 0, 1.0f, false, 0.0f, 1.0f},
        {"left, gain 0.5", -3, 0, 0, 0.5f, false, 0.5f / 3, 0.0f},
        {"at the listener", 0, 0, 0, 1.0f, false, h, h},
        {"non-positional: attenuated, not panned", 5, 0, 0, 0.25f, true, 0.05f, 0.05f},
    };
    int32_t buffer = MonoBuffer(256, 48000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t s = NewSource();
        alSource3f(s, AL_POSITION, c.x, c.y, c.z);
        alSourcef(s, AL_GAIN, c.gain);
        alSourcei(s, AL_SOURCE_NON_POSITIONAL, c.nonPositional);
        alSourcei(s, AL_BUFFER, buffer);
        alSourcePlay(s);
        std::vector<float> out = Mix(200);
        for (int32_t i = 0; i < 200; ++i) {
            ASSERT_NEAR(out[2 * i], c.left * Sample(i) / 32768.0f, 2e-6) << i;
            ASSERT_NEAR(out[2 * i + 1], c.right * Sample(i) / 32768.0f, 2e-6) << i;
        }
        alSourceStop(s);
    }
}

TEST_F(Mixer, PitchResamplesByLinearInterpolation) {
    struct Case {
        int32_t frequency;
        float pitch;
        double framesPerOutput;
    };
    const Case cases[] = {{24000, 2.0f, 1.0}, {48000, 0.5f, 0.5}, {48000, 2.0f, 2.0}, {32000, 1.0f, 2.0 / 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, pitch " << c.pitch);
        int32_t s = NewSource();
        alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
        alSourcef(s, AL_PITCH, c.pitch);
        alSourcei(s, AL_BUFFER, MonoBuffer(1000, c.frequency));
        alSourcePlay(s);
        std::vector<float> out = Mix(300);
        uint32_t step = static_cast<uint32_t>(c.framesPerOutput * 16384);
        uint64_t position = 0;
        for (int32_t i = 0; i < 300; ++i, position += step) {
            uint32_t frame = static_cast<uint32_t>(position >> 14);
            float t = static_cast<float>(position & 16383) / 16384.0f;
            float expected = ((1 - t) * Sample(frame) + t * Sample(frame + 1)) / 32768.0f;
            ASSERT_NEAR(out[2 * i], expected, 2e-6) << i;
        }
        EXPECT_EQ(Get(s, AL_SAMPLE_OFFSET), static_cast<int32_t>(position >> 14));
        alSourceStop(s);
    }
}

TEST_F(Mixer, GainChangesRampOverTheNextBlock) {
    int32_t s = Play(ConstantBuffer(4000, 16384));
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    std::vector<float> first = Mix(100);
    EXPECT_FLOAT_EQ(first[0], 0.5f);
    alSourcef(s, AL_GAIN, 0.5f);
    float applied = 0.0f;
    alGetSourcef(s, AL_GAIN, &applied);
    EXPECT_FLOAT_EQ(applied, 1.0f);
    std::vector<float> ramp = Mix(100);
    for (int32_t n = 0; n < 100; ++n) ASSERT_NEAR(ramp[2 * n], 0.5f * (1.0f - 0.5f * n / 100), 1e-5) << n;
    alGetSourcef(s, AL_GAIN, &applied);
    EXPECT_FLOAT_EQ(applied, 0.5f);
    std::vector<float> settled = Mix(100);
    for (int32_t n = 0; n < 100; ++n) ASSERT_NEAR(settled[2 * n], 0.25f, 1e-6) << n;
}

TEST_F(Mixer, LoopsWrapAndOneShotsStop) {
    int32_t buffer = MonoBuffer(100, 48000);
    int32_t looping = NewSource();
    alSourcei(looping, AL_LOOPING, 1);
    alSourcef(looping, AL_PITCH, 1.5f);
    alSourcei(looping, AL_BUFFER, buffer);
    alSourcePlay(looping);
    int32_t once = Play(buffer);
    for (int32_t block = 1; block <= 5; ++block) {
        Mix(48);
        EXPECT_EQ(Get(looping, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(Get(looping, AL_SAMPLE_OFFSET), block * 72 % 100);
    }
    EXPECT_EQ(Get(once, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(Get(once, AL_BUFFER), 1);
    EXPECT_EQ(Get(once, AL_BUFFERS_PROCESSED), 0);
    alSourcePlay(once);
    EXPECT_EQ(Get(once, AL_SAMPLE_OFFSET), 0);
}

TEST_F(Mixer, QueuedBuffersFollowWithoutAGap) {
    int32_t queue[2] = {ConstantBuffer(10, 8192), ConstantBuffer(10, -8192)};
    int32_t s = NewSource();
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    alSourceQueueBuffers(s, 2, queue);
    alSourcePlay(s);
    std::vector<float> out = Mix(16);
    for (int32_t n = 0; n < 16; ++n) ASSERT_FLOAT_EQ(out[2 * n], n < 10 ? 0.25f : -0.25f) << n;
    EXPECT_EQ(Get(s, AL_BUFFERS_PROCESSED), 1);
    EXPECT_EQ(Get(s, AL_SAMPLE_OFFSET), 6);
    out = Mix(16);
    // Three frames are read before the data ends; the frame that ran out is not mixed.
    for (int32_t n = 0; n < 16; ++n) ASSERT_FLOAT_EQ(out[2 * n], n < 3 ? -0.25f : 0.0f) << n;
    EXPECT_EQ(Get(s, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(Get(s, AL_BUFFER), 0);
    EXPECT_EQ(Get(s, AL_BUFFERS_PROCESSED), 2);
}

TEST_F(Mixer, ASourceStartedInsideABlockStartsLate) {
    Mix(1600);
    int64_t lastMix = host::clock().now_us() - 1600 * 1000000 / 48000;
    g_AudioFrameTime = lastMix + 5000;
    int32_t s = Play(ConstantBuffer(48000, 16384));
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    g_AudioFrameTime = 0;
    std::vector<float> out = Mix(1600);
    for (int32_t n = 0; n < 1600; ++n) ASSERT_FLOAT_EQ(out[2 * n], n < 240 ? 0.0f : 0.5f) << n;
    EXPECT_EQ(Get(s, AL_SAMPLE_OFFSET), 1360);
}

TEST_F(Mixer, OutputFormatsConvertOrPassThrough) {
    std::vector<float> loud(64, 1.5f);
    int32_t s = NewSource();
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    alSourcei(s, AL_BUFFER, NewBuffer(AL_FORMAT_MONO_FLOAT32, loud.data(), 64 * 4, 48000));
    alSourcePlay(s);
    std::vector<float> out = Mix(8);
    EXPECT_FLOAT_EQ(out[0], 1.5f);

    Reopen(AL_FORMAT_STEREO16);
    s = NewSource();
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    alSourcei(s, AL_BUFFER, NewBuffer(AL_FORMAT_MONO_FLOAT32, loud.data(), 64 * 4, 48000));
    alSourcePlay(s);
    int16_t pcm[16];
    MixDevice(&m_device, pcm, 8, true);
    EXPECT_EQ(pcm[0], 32767);
}

TEST_F(Mixer, StereoSourcesSpreadOverSurroundSpeakers) {
    Reopen(AL_FORMAT_51CHN32);
    std::vector<int16_t> pairs;
    for (int32_t i = 0; i < 32; ++i) {
        pairs.push_back(8192);
        pairs.push_back(-4096);
    }
    int32_t s = NewSource();
    alSourcei(s, AL_SOURCE_NON_POSITIONAL, 1);
    alSourcei(s, AL_BUFFER, NewBuffer(AL_FORMAT_STEREO16, pairs.data(), 32 * 4, 48000));
    alSourcePlay(s);
    std::vector<float> out = Mix(4);
    const float expected[6] = {0.25f, -0.125f, 0.0625f, 0.0625f, 0.25f, -0.125f};
    for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(out[k], expected[k]) << k;
}

TEST_F(Mixer, FormatsWithoutAReaderAreSkippedWithALine) {
    double samples[8] = {};
    int32_t s = Play(NewBuffer(AL_FORMAT_MONO_DOUBLE_EXT, samples, sizeof(samples), 48000));
    std::vector<float> out = Mix(4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(debug.text, "no mixing function for 1 source channels 8 source bytes\n");
    EXPECT_EQ(Get(s, AL_SAMPLE_OFFSET), 4);
}

}
