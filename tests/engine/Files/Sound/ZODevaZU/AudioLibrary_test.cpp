// The library's entry points: argument checks, error codes, source states,
// queues, recycled names and the WAVE loader.
#include "engine/Files/Sound/ZODevaZU/SoundTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using AudioLibrary = AudioContextTest;

TEST_F(AudioLibrary, SourceParametersAreCheckedAndRefusalsChangeNothing) {
    struct Case {
        int32_t parameter;
        float value;
        int32_t error;
        float stored;  // what alGetSourcef answers afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {AL_PITCH, 0.0f, AL_NO_ERROR, 0.001f},
        {AL_PITCH, -1.0f, AL_INVALID_VALUE, 1.0f},
        {AL_PITCH, nan, AL_INVALID_VALUE, 1.0f},
        {AL_MIN_GAIN, 1.5f, AL_INVALID_VALUE, 0.0f},
        {AL_MAX_GAIN, 0.5f, AL_NO_ERROR, 0.5f},
        {AL_CONE_INNER_ANGLE, 361.0f, AL_INVALID_VALUE, 360.0f},
        {AL_CONE_OUTER_GAIN, 0.25f, AL_NO_ERROR, 0.25f},
        {AL_REFERENCE_DISTANCE, -0.5f, AL_INVALID_VALUE, 1.0f},
        {AL_SOURCE_DOPPLER_FACTOR, 2.0f, AL_INVALID_VALUE, 1.0f},
        {0x1234, 1.0f, AL_INVALID_ENUM, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.parameter << " " << c.value);
        int32_t s = NewSource();
        alSourcef(s, c.parameter, c.value);
        EXPECT_EQ(alGetError(), c.error);
        if (std::isnan(c.stored)) continue;
        float got = -1.0f;
        alGetSourcef(s, c.parameter, &got);
        EXPECT_FLOAT_EQ(got, c.stored);
    }
}

TEST_F(AudioLibrary, GainReadsBackAsTheLastMixedGain) {
    int32_t s = NewSource();
    alSourcef(s, AL_GAIN, 0.25f);
    float got = 0.0f;
    alGetSourcef(s, AL_GAIN, &got);
    EXPECT_FLOAT_EQ(got, 1.0f);
    alGetSourcef(99, AL_GAIN, &got);
    EXPECT_EQ(alGetError(), AL_INVALID_NAME);
    alGetSourcef(s, AL_GAIN, nullptr);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(AudioLibrary, BufferCanOnlyChangeOnAStoppedSourceAndReadsBackAsOneOrZero) {
    int16_t samples[4] = {};
    int32_t b = NewBuffer(AL_FORMAT_MONO16, samples, sizeof(samples), 22050);
    int32_t s = NewSource();
    alSourcei(s, AL_BUFFER, b);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    int32_t value = -1;
    alGetSourcei(s, AL_BUFFER, &value);
    EXPECT_EQ(value, 1);
    alSourcePlay(s);
    alSourcei(s, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alGetSourcei(s, AL_BUFFER, &value);
    EXPECT_EQ(value, 1);
    alSourcePause(s);
    alSourcei(s, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alGetSourcei(s, AL_BUFFER, &value);
    EXPECT_EQ(value, 0);
    alSourcei(s, AL_LOOPING, 2);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

TEST_F(AudioLibrary, UnqueueTakesOnlyProcessedBuffersAndStopProcessesAll) {
    int16_t samples[8] = {};
    int32_t buffers[3];
    for (int32_t& b : buffers) b = NewBuffer(AL_FORMAT_MONO16, samples, sizeof(samples), 48000);
    int32_t s = NewSource();
    const int32_t queue[] = {buffers[0], 777, buffers[1], buffers[2]};
    alSourceQueueBuffers(s, 4, queue);
    int32_t queued = 0;
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 3);
    int32_t out[3] = {};
    alSourceUnqueueBuffers(s, 1, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alSourceStop(s);
    alSourceUnqueueBuffers(s, 3, out);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), std::vector<int32_t>(buffers, buffers + 3));
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
}

TEST_F(AudioLibrary, BufferDataChecksNameSizeAndFormat) {
    int16_t samples[6] = {1, 2, 3, 4, 5, 6};
    int32_t b = NewBuffer(AL_FORMAT_STEREO16, samples, 8, 44100);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    struct Case {
        int32_t name, format, size, error;
    };
    const Case cases[] = {
        {b, AL_FORMAT_STEREO16, 6, AL_INVALID_VALUE},
        {b, AL_FORMAT_QUAD16, 8, AL_INVALID_ENUM},
        {b, AL_FORMAT_MONO8, 0, AL_INVALID_VALUE},
        {0, AL_FORMAT_MONO8, 4, AL_INVALID_NAME},
        {b + 1, AL_FORMAT_MONO8, 4, AL_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << std::hex << c.format << " " << c.size);
        alBufferData(c.name, c.format, samples, c.size, 8000);
        EXPECT_EQ(alGetError(), c.error);
        int32_t value = 0;
        alGetBufferi(b, AL_SIZE, &value);
        EXPECT_EQ(value, 8);
        alGetBufferi(b, AL_FREQUENCY, &value);
        EXPECT_EQ(value, 44100);
    }
    int32_t value = 0;
    alGetBufferi(b, AL_CHANNELS, &value);
    EXPECT_EQ(value, 2);
    alGetBufferi(b, AL_BITS, &value);
    EXPECT_EQ(value, 16);
}

TEST_F(AudioLibrary, DeletedSourcesComeBackLastDeletedFirst) {
    int32_t names[5];
    alGenSources(5, names);
    EXPECT_EQ(names[4], 5);
    const int32_t gone[] = {3, 5};
    alDeleteSources(2, gone);
    int32_t again[3];
    alGenSources(3, again);
    EXPECT_EQ(again[0], 5);
    EXPECT_EQ(again[1], 3);
    EXPECT_EQ(again[2], 6);
}

TEST_F(AudioLibrary, DistanceModelsAndListenerChecks) {
    alDistanceModel(0xD009);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alDistanceModel(AL_EXPONENT_POWER_DISTANCE);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(m_context->distanceModel, AL_EXPONENT_POWER_DISTANCE);
    alListenerf(AL_GAIN, -1.0f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alListener3f(AL_ORIENTATION, 0, 0, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    const float orientation[6] = {1, 0, 0, 0, 0, 1};
    alListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(m_context->listenerAt[0], 1.0f);
    EXPECT_EQ(m_context->listenerUp[2], 1.0f);
}

TEST_F(AudioLibrary, DeviceNamesAndErrorLine) {
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    EXPECT_STREQ(alcGetString(&m_device, ALC_DEVICE_SPECIFIER), "ZODevaZU Device");
    alSourcef(NewSource(), 0x1234, 1.0f);
    CheckALError();
    EXPECT_EQ(debug.text, "AL Error : 0000a002(40962)\n");
}

TEST_F(AudioLibrary, WithoutAContextEntryPointsDoNothing) {
    alcMakeContextCurrent(nullptr);
    int32_t name = 0, value = 7;
    alGenSources(1, &name);
    alGenBuffers(1, &name);
    alSourcePlay(1);
    alSourcef(1, AL_GAIN, 0.5f);
    alGetSourcei(1, AL_SOURCE_STATE, &value);
    alListenerf(AL_GAIN, 0.5f);
    alDistanceModel(AL_INVERSE_DISTANCE);
    EXPECT_FALSE(alIsBuffer(1));
    EXPECT_EQ(name, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alcMakeContextCurrent(m_context);
    EXPECT_EQ(m_context->sourceHead, nullptr);
}

std::vector<uint8_t> Chunk(const char* id, std::vector<uint8_t> body) {
    std::vector<uint8_t> out(id, id + 4);
    uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    if (n & 1) out.push_back(0);
    return out;
}

std::vector<uint8_t> Wave(std::vector<std::vector<uint8_t>> chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> f(16, 0);
    std::memcpy(&f[0], &tag, 2);
    std::memcpy(&f[2], &channels, 2);
    std::memcpy(&f[4], &rate, 4);
    std::memcpy(&f[14], &bits, 2);
    return Chunk("fmt ", f);
}

TEST_F(AudioLibrary, WaveImagesBecomeBuffersOnlyWhenWellFormed) {
    auto data = Chunk("data", {1, 2, 3, 4});
    auto odd = Chunk("LIST", {9, 9, 9});
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"pcm", Wave({Fmt(1, 2, 22050, 8), data}), true},
        {"odd chunk first", Wave({odd, Fmt(1, 1, 8000, 16), data}), true},
        {"data before fmt", Wave({data, Fmt(1, 1, 8000, 16)}), false},
        {"float", Wave({Fmt(3, 1, 8000, 32), data}), false},
        {"no data", Wave({Fmt(1, 1, 8000, 16)}), false},
        {"truncated", {}, false},
    };
    cases.back().image = Wave({Fmt(1, 1, 8000, 16), data});
    cases.back().image.resize(cases.back().image.size() - 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t name = CreateBufferFromWAV(c.image.data(), static_cast<int32_t>(c.image.size()));
        EXPECT_EQ(name != 0, c.accepted);
        if (name == 0) continue;
        int32_t value = 0;
        alGetBufferi(name, AL_SIZE, &value);
        EXPECT_EQ(value, 4);
    }
    int32_t rate = 0;
    alGetBufferi(1, AL_FREQUENCY, &rate);
    EXPECT_EQ(rate, 22050);
}

}
