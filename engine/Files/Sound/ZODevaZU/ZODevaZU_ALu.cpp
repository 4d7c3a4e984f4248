// The mixer. Positions are whole frames plus a 14-bit fraction; resampling is
// linear interpolation; gains ramp over a block from the previous block's.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Platform/Platform_Lock.h"
#include "host/clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t FRACTION_BITS = 14;
constexpr uint32_t FRACTION_ONE = 1u << FRACTION_BITS;
constexpr uint32_t FRACTION_MASK = FRACTION_ONE - 1;

// Grown when a block needs more, never shrunk: no allocation per block.
std::vector<float> g_MixBuffer;
std::vector<float> g_ScratchBuffer;
int64_t g_LastMixTime = 0;

struct Vec3 {
    float x, y, z;
};
Vec3 Make(const float* v) { return {v[0], v[1], v[2]}; }
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalise(Vec3 a) {
    float len = Length(a);
    return len > 0.0f ? Vec3{a.x / len, a.y / len, a.z / len} : a;
}

uint32_t Step(const ALsource* source, const ALbuffer* buffer, const ALCdevice_struct* device, float dopplerPitch) {
    double step = static_cast<double>(dopplerPitch) * source->pitch * buffer->frequency / device->frequency * FRACTION_ONE;
    return step > 0.0 ? static_cast<uint32_t>(std::min(step, 4294967295.0)) : 0u;
}

float DistanceGain(const ALsource* s, float d) {
    float ref = s->referenceDistance, max = s->maxDistance, r = s->rolloffFactor;
    int32_t model = s->distanceModel;
    switch (model) {
    case AL_INVERSE_DISTANCE_CLAMPED:
    case AL_LINEAR_DISTANCE_CLAMPED:
    case AL_EXPONENT_DISTANCE_CLAMPED:
        d = std::min(std::max(d, ref), max);
        if (max < ref) return 1.0f;
        model -= 1;
        break;
    default: break;
    }
    switch (model) {
    case AL_INVERSE_DISTANCE:
        if (ref > 0.0f && ref + r * (d - ref) > 0.0f) return ref / (ref + r * (d - ref));
        return 1.0f;
    case AL_LINEAR_DISTANCE:
        if (max != ref) return 1.0f - r * (std::min(d, max) - ref) / (max - ref);
        return 1.0f;
    case AL_EXPONENT_DISTANCE:
        if (d > 0.0f && ref > 0.0f) return std::pow(d / ref, -r);
        return 1.0f;
    case AL_LINEAR_POWER_DISTANCE:
        if (ref < max) {
            d = std::min(std::max(d, ref), max);
            if (ref > 0.0f && ref + r * (d - ref) > 0.0f) return std::pow((max - d) / (max - ref), d / max) * (ref / (ref + r * (d - ref)));
        }
        return 1.0f;
    case AL_EXPONENT_POWER_DISTANCE:
        if (ref < max) {
            d = std::min(std::max(d, ref), max);
            if (ref > 0.0f) return std::pow((max - d) / (max - ref), d / max) * std::pow(d / ref, -r);
        }
        return 1.0f;
    default: return 1.0f;
    }
}

float SampleAt(const uint8_t* frame, int32_t channel, int32_t bytes) {
    switch (bytes) {
    case 1: return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
    case 2: {
        int16_t v;
        std::memcpy(&v, frame + channel * 2, 2);
        return v / 32768.0f;
    }
    default: {
        float v;
        std::memcpy(&v, frame + channel * 4, 4);
        return v;
    }
    }
}

const uint8_t* FrameOf(const ALbuffer* b, uint32_t index) { return static_cast<const uint8_t*>(b->data) + static_cast<size_t>(index) * b->frameSize; }

// Moves (buffer, position) past the end of the buffer the way playback does;
// false when the data has ended.
bool Wrap(const ALsource* s, const ALbuffer*& b, uint32_t& pos) {
    while (pos >= b->frameCount) {
        uint32_t overshoot = pos - b->frameCount;
        if (s->looping != 0) {
            if (b->frameCount <= static_cast<uint32_t>(b->startFrame)) return false;
            pos = b->startFrame + overshoot;
        } else if (b->queueNext != nullptr) {
            b = b->queueNext;
            pos = b->startFrame + overshoot;
        } else {
            return false;
        }
    }
    return true;
}

template <int32_t CHANNELS, int32_t BYTES>
int32_t ReadFrames(float* out, int32_t frames, const ALbuffer* buffer, const ALsource* s, const ALCdevice_struct* device) {
    const ALbuffer* b = buffer;
    uint32_t pos = s->offset;
    uint32_t f = s->fraction;
    if (pos >= b->frameCount && !Wrap(s, b, pos)) return 0;
    uint32_t step = Step(s, b, device, s->blockDopplerPitch);
    for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* here = FrameOf(b, pos);
        const uint8_t* next = here;
        if (pos + 1 < b->frameCount) {
            next = FrameOf(b, pos + 1);
        } else if (s->looping != 0 && i > 0 && static_cast<uint32_t>(b->startFrame) < b->frameCount) {
            next = FrameOf(b, b->startFrame + (pos + 1 - b->frameCount));
        } else if (const ALbuffer* q = b->queueNext; q != nullptr && q->startFrame + (pos + 1 - b->frameCount) < q->frameCount) {
            next = FrameOf(q, q->startFrame + (pos + 1 - b->frameCount));
        }
        float t = static_cast<float>(f) / FRACTION_ONE;
        for (int32_t c = 0; c < CHANNELS; ++c) out[i * CHANNELS + c] = (1.0f - t) * SampleAt(here, c, BYTES) + t * SampleAt(next, c, BYTES);
        f += step;
        pos += f >> FRACTION_BITS;
        f &= FRACTION_MASK;
        if (pos >= b->frameCount && !Wrap(s, b, pos)) return i;
    }
    return frames;
}

SampleReader ReaderFor(int32_t channels, int32_t bytes) {
    static const SampleReader TABLE[3][5] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, ReadMono8, ReadMono16, nullptr, ReadMonoFloat},
        {nullptr, ReadStereo8, ReadStereo16, nullptr, ReadStereoFloat},
    };
    if (channels < 0 || channels > 2 || bytes < 0 || bytes > 4) return nullptr;
    return TABLE[channels][bytes];
}

}

int64_t GetTimeMicroseconds() { return host::clock().now_us(); }

int32_t ReadMono8(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<1, 1>(o, n, b, s, d); }
int32_t ReadMono16(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<1, 2>(o, n, b, s, d); }
int32_t ReadMonoFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<1, 4>(o, n, b, s, d); }
int32_t ReadStereo8(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<2, 1>(o, n, b, s, d); }
int32_t ReadStereo16(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<2, 2>(o, n, b, s, d); }
int32_t ReadStereoFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d) { return ReadFrames<2, 4>(o, n, b, s, d); }

int32_t PanningLUTIndex(float re, float im) {
    float sum = std::fabs(re) + std::fabs(im);
    if (sum == 0.0f) return 0;
    int32_t index = static_cast<int32_t>(QUADRANT_NUM * std::fabs(im) / sum + 0.5f);
    if (re < 0.0f) index = 2 * QUADRANT_NUM - index;
    if (im < 0.0f) index = LUT_NUM - index;
    return index % LUT_NUM;
}

void CalcSourceParams(const ALsource* s, const ALCcontext* c, const ALCdevice_struct* device, float gain, SourceMixParams* out,
                      bool spatialise) {
    Vec3 position = Make(s->position), direction = Make(s->direction), velocity = Make(s->velocity);
    Vec3 listenerVelocity{0, 0, 0};
    if (s->relative == 0) {
        Vec3 at = Normalise(Make(c->listenerAt)), up = Normalise(Make(c->listenerUp));
        Vec3 right = Normalise(Cross(at, up));
        Vec3 back{-at.x, -at.y, -at.z};
        auto toListenerSpace = [&](Vec3 v) { return Vec3{Dot(v, right), Dot(v, up), Dot(v, back)}; };
        position = toListenerSpace(Sub(position, Make(c->listenerPosition)));
        direction = toListenerSpace(direction);
        velocity = toListenerSpace(velocity);
        listenerVelocity = toListenerSpace(Make(c->listenerVelocity));
    }
    Vec3 toListener = Normalise(Vec3{-position.x, -position.y, -position.z});
    direction = Normalise(direction);
    float distance = Length(position);

    float cone = 1.0f;
    float angle = static_cast<float>(std::acos(std::clamp(Dot(toListener, direction), -1.0f, 1.0f)) * 180.0 / 3.14159265358979323846);
    if (angle >= s->coneInnerAngle && angle <= s->coneOuterAngle) {
        float span = s->coneOuterAngle - s->coneInnerAngle;
        cone = span > 0.0f ? 1.0f + (s->coneOuterGain - 1.0f) * (angle - s->coneInnerAngle) / span : 1.0f;
    } else if (angle > s->coneOuterAngle) {
        cone = s->coneOuterGain;
    }
    float g = cone * DistanceGain(s, distance) * gain;
    g = std::min(g, s->maxGain);
    g = std::max(g, s->minGain);
    g *= c->listenerGain;

    for (float& v : out->gains) v = 0.0f;
    int32_t outputs = std::min<int32_t>(device->outputChannels, MAXCHANNELS);
    if (s->nonPositional != 0) {
        out->dopplerPitch = 1.0f;
        for (int32_t i = 0; i < outputs; ++i) out->gains[i] = g;
        return;
    }
    float df = s->dopplerFactor * c->dopplerFactor;
    if (df == 0.0f) {
        out->dopplerPitch = 1.0f;
    } else {
        float ss = c->speedOfSound * c->dopplerVelocity;
        float limit = ss / df;
        auto clampSpeed = [limit](float v) { return v >= limit ? limit - 1.0f : v <= -limit ? 1.0f - limit
                                                                                            : v; };
        float vss = clampSpeed(Dot(toListener, velocity));
        float vls = clampSpeed(Dot(toListener, listenerVelocity));
        out->dopplerPitch = (ss - vls * df) / (ss - vss * df);
    }
    float x = position.x, z = position.z;
    float dn = std::max(distance, s->referenceDistance);
    if (dn > 0.0f) {
        x /= dn;
        z /= dn;
    }
    int32_t index = PanningLUTIndex(-z, x);
    float dirGain = std::sqrt(x * x + z * z);
    float ambient = outputs > 0 ? 1.0f / std::sqrt(static_cast<float>(outputs)) : 0.0f;
    for (int32_t i = 0; i < outputs; ++i) {
        int32_t channel = device->speakerOrder[i];
        if (spatialise && channel != LFE && channel >= 0 && channel < MAXCHANNELS) out->gains[i] = (dirGain * device->panning[index][channel] + ambient * (1.0f - dirGain)) * g;
        else out->gains[i] = g;
    }
}

float ChannelRouteWeight(int32_t sourceChannels, int32_t deviceChannels, int32_t j, int32_t k) {
    if (sourceChannels == 1) return 1.0f;
    if (sourceChannels != 2) return 0.0f;
    switch (deviceChannels) {
    case 1: return 0.5f;
    case 2: return k == j ? 1.0f : 0.0f;
    case 4: return (j == 0 ? (k == 0 || k == 2) : (k == 1 || k == 3)) ? 1.0f : 0.0f;
    case 6:
        if (k == 2 || k == 3) return 0.5f;
        return (j == 0 ? (k == 0 || k == 4) : (k == 1 || k == 5)) ? 1.0f : 0.0f;
    case 8:
        if (k == 2 || k == 3) return 0.5f;
        return (j == 0 ? (k == 0 || k == 4 || k == 6) : (k == 1 || k == 5 || k == 7)) ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

void MixSourceChannels(int32_t sourceChannels, const float* source, int32_t deviceChannels, float* mix, float* previous,
                       const float* current, int32_t rampLength, int32_t firstFrame, int32_t frames) {
    for (int32_t j = 0; j < sourceChannels; ++j) {
        for (int32_t k = 0; k < deviceChannels; ++k) {
            float w = ChannelRouteWeight(sourceChannels, deviceChannels, j, k);
            float g = w * previous[k];
            float step = rampLength >= 1 ? (w * current[k] - g) / rampLength : 0.0f;
            int32_t n = 0;
            if (std::fabs(step) > 1.1920929e-7f) {
                int32_t ramp = std::min(rampLength, frames);
                for (; n < ramp; ++n) {
                    mix[(firstFrame + n) * deviceChannels + k] += g * source[n * sourceChannels + j];
                    g += step;
                }
                if (ramp == rampLength) g = current[k];
                previous[k] = g;
            }
            if (std::fabs(g) > 0.001f)
                for (; n < frames; ++n) mix[(firstFrame + n) * deviceChannels + k] += g * source[n * sourceChannels + j];
        }
    }
}

void MixDevice(ALCdevice_struct* device, void* output, int32_t frames, bool spatialise) {
    ALCcontext* c = alcGetCurrentContext();
    if (c == nullptr || frames <= 0) return;
    MutexGuard guard(c->lock);
    int32_t widest = 0;
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next)
        if (s->state == AL_PLAYING && s->buffer != nullptr && (s->listenerMask & device->listenerMask) != 0)
            widest = std::max(widest, FormatChannels(s->buffer->format));
    int32_t channels = FormatChannels(device->format);
    int32_t bytes = FormatBytesPerSample(device->format);
    size_t mixSize = static_cast<size_t>(frames) * channels;
    if (g_MixBuffer.size() < mixSize) g_MixBuffer.resize(mixSize);
    if (g_ScratchBuffer.size() < static_cast<size_t>(frames) * widest) g_ScratchBuffer.resize(static_cast<size_t>(frames) * widest);
    std::fill_n(g_MixBuffer.begin(), mixSize, 0.0f);

    device->mixedSources = 0;
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next) {
        if (s->state != AL_PLAYING || s->buffer == nullptr || (s->listenerMask & device->listenerMask) == 0) continue;
        const ALbuffer* b = s->buffer;
        int32_t lag = 0;
        if (s->offset == 0 && g_LastMixTime > 0) {
            int64_t late = (s->playTime - g_LastMixTime) * b->frequency / 1000000;
            if (late >= 1 && late < frames) lag = static_cast<int32_t>(late);
        }
        int32_t count = frames - lag;
        s->lateStartFrames = lag > 0 ? count : 0;
        bool first = s->firstMix != 0;
        if (first) {
            s->appliedGain = s->gain;
            CalcSourceParams(s, c, device, s->gain, &s->previous, spatialise);
            s->firstMix = 0;
        }
        SourceMixParams current;
        CalcSourceParams(s, c, device, s->gain, &current, spatialise);
        int32_t sourceChannels = FormatChannels(b->format);
        int32_t sourceBytes = FormatBytesPerSample(b->format);
        SampleReader reader = ReaderFor(sourceChannels, sourceBytes);
        if (reader == nullptr) {
            g_DebugConsole->Output("no mixing function for %d source channels %d source bytes\n", sourceChannels, sourceBytes);
            continue;
        }
        s->blockDopplerPitch = current.dopplerPitch;
        ++device->mixedSources;
        int32_t produced = reader(g_ScratchBuffer.data(), count, b, s, device);
        float* previous = spatialise ? s->previous.gains : current.gains;
        MixSourceChannels(sourceChannels, g_ScratchBuffer.data(), channels, g_MixBuffer.data(), previous, current.gains, first ? 0 : count, lag,
                          std::min(produced, count));
        s->previous = current;
        s->appliedGain = s->gain;
    }

    if (bytes == 2) {
        auto* out = static_cast<int16_t*>(output);
        for (size_t i = 0; i < mixSize; ++i) out[i] = static_cast<int16_t>(std::clamp(g_MixBuffer[i] * 32768.0f, -32768.0f, 32767.0f));
    } else if (bytes == 4) {
        std::memcpy(output, g_MixBuffer.data(), mixSize * sizeof(float));
    }
    g_LastMixTime = GetTimeMicroseconds();
}

void SkipSilentBlock(ALCdevice_struct* device) {
    device->mixedSources = 0;
    g_LastMixTime = GetTimeMicroseconds();
}

void AdvanceSources(ALCdevice_struct* device, int32_t frames) {
    ALCcontext* c = alcGetCurrentContext();
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next) {
        if (s->state != AL_PLAYING || s->buffer == nullptr) continue;
        int32_t n = s->lateStartFrames > 0 ? s->lateStartFrames : frames;
        // A source never mixed yet has no stored factor: it moves at its own pitch.
        float doppler = s->blockDopplerPitch > 0.0f ? s->blockDopplerPitch : 1.0f;
        uint64_t total = s->fraction + static_cast<uint64_t>(n) * Step(s, s->buffer, device, doppler);
        s->offset += static_cast<uint32_t>(total >> FRACTION_BITS);
        s->fraction = static_cast<uint32_t>(total & FRACTION_MASK);
        while (s->buffer != nullptr && s->offset >= s->buffer->frameCount) {
            ALbuffer* b = s->buffer;
            if (s->looping != 0 && static_cast<uint32_t>(b->startFrame) < b->frameCount) {
                s->offset = s->offset - b->frameCount + b->startFrame;
            } else if (s->queueHead != nullptr && s->looping == 0) {
                s->offset -= b->frameCount;
                ++s->buffersProcessed;
                s->buffer = b->queueNext;
                if (s->buffer == nullptr) {
                    s->state = AL_STOPPED;
                    s->offset = 0;
                } else {
                    s->offset += s->buffer->startFrame;
                }
            } else {
                s->state = AL_STOPPED;
                s->offset = 0;
                break;
            }
        }
    }
}
