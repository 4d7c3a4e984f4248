// Sources, buffers, the listener and the error word of the audio library.
// Every entry point that touches the context holds its lock throughout; a
// failed call changes nothing and leaves an error code for alGetError.
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Code/Code_StringOps.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Platform/Platform_Lock.h"

#include <algorithm>
#include <atomic>
#include <cmath>

std::atomic<int64_t> g_AudioFrameTime{0};

namespace {

// The output thread reads the current context on every block. The pending
// error is one word shared by the main thread and the streaming workers: an
// error raised on another thread at the same moment may be read there.
std::atomic<ALCcontext*> g_CurrentContext{nullptr};
std::atomic<int32_t> g_PendingError{AL_NO_ERROR};

bool AtLeast(float value, float low) { return value >= low; }  // false for NaN
bool Within(float value, float low, float high) { return value >= low && value <= high; }

ALsource* FindSource(ALCcontext* context, int32_t name) {
    for (ALsource* s = context->sourceHead; s != nullptr; s = s->next)
        if (s->name == name) return s;
    return nullptr;
}

ALbuffer* FindBuffer(ALCcontext* context, int32_t name) {
    if (name == 0) return nullptr;
    for (ALbuffer* b = context->bufferHead; b != nullptr; b = b->next)
        if (b->name == name) return b;
    return nullptr;
}

void UnlinkSource(ALCcontext* c, ALsource* s) {
    if (s->prev != nullptr) s->prev->next = s->next;
    else c->sourceHead = s->next;
    if (s->next != nullptr) s->next->prev = s->prev;
    else c->sourceTail = s->prev;
    s->next = s->prev = nullptr;
}

void AppendSource(ALCcontext* c, ALsource* s) {
    s->next = nullptr;
    s->prev = c->sourceTail;
    if (c->sourceTail != nullptr) c->sourceTail->next = s;
    else c->sourceHead = s;
    c->sourceTail = s;
}

void FreeBuffer(ALbuffer* b) {
    if ((b->flags & 1) != 0) MemFree(const_cast<void*>(b->data));
    MemFree(b->label);
    delete b;
}

}

int32_t FormatBytesPerSample(int32_t format) {
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_QUAD8_LOKI: return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_QUAD16_LOKI: return 2;
    case AL_FORMAT_QUAD32:
    case AL_FORMAT_51CHN32:
    case AL_FORMAT_61CHN32:
    case AL_FORMAT_71CHN32:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32: return 4;
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT: return 8;
    default: return 0;
    }
}

int32_t FormatChannels(int32_t format) {
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT: return 1;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_STEREO_DOUBLE_EXT: return 2;
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
    case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD16_LOKI: return 4;
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32: return 6;
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32: return 7;
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32: return 8;
    default: return 0;
    }
}

// [SECTION] Context.

ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t*) {
    auto* context = new ALCcontext();
    MutexCreate(&context->lock, "ALC");
    context->device = device;
    return context;
}

// Also frees what the context still holds, so tests and a second start leak nothing.
void alcDestroyContext(ALCcontext* context) {
    if (context == nullptr) return;
    if (g_CurrentContext == context) g_CurrentContext = nullptr;
    for (ALsource* s = context->sourceHead; s != nullptr;) {
        ALsource* next = s->next;
        delete s;
        s = next;
    }
    for (ALsource* s = context->freeSources; s != nullptr;) {
        ALsource* next = s->next;
        delete s;
        s = next;
    }
    for (ALbuffer* b = context->bufferHead; b != nullptr;) {
        ALbuffer* next = b->next;
        FreeBuffer(b);
        b = next;
    }
    MutexDestroy(context->lock);
    delete context;
}

bool alcMakeContextCurrent(ALCcontext* context) {
    g_CurrentContext = context;
    return true;
}

ALCcontext* alcGetCurrentContext() { return g_CurrentContext; }

void alContextListenerMask(uint32_t mask) {
    if (ALCcontext* c = g_CurrentContext) c->nextListenerMask = mask;
}

// [SECTION] Errors.

void SetALError(int32_t code) {
    if (ALCcontext* c = g_CurrentContext) c->lastError = code;
    g_PendingError.store(code, std::memory_order_relaxed);
}

int32_t alGetError() {
    return g_PendingError.exchange(AL_NO_ERROR, std::memory_order_relaxed);
}

void CheckALError() {
    int32_t code = alGetError();
    if (code != 0) g_DebugConsole->Output("AL Error : %08x(%d)\n", code, code);
}

// [SECTION] Listener.
// Callers check that audio is on before calling; without a context every
// entry point below does nothing rather than touch a missing record.

void alListener3f(int32_t parameter, float x, float y, float z) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    float* target = parameter == AL_POSITION ? c->listenerPosition : parameter == AL_VELOCITY ? c->listenerVelocity
                                                                                              : nullptr;
    if (target == nullptr) return SetALError(AL_INVALID_ENUM);
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alListenerf(int32_t parameter, float value) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (parameter != AL_GAIN) return SetALError(AL_INVALID_ENUM);
    if (!AtLeast(value, 0.0f)) return SetALError(AL_INVALID_VALUE);
    c->listenerGain = value;
}

void alListenerfv(int32_t parameter, const float* values) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    switch (parameter) {
    case AL_POSITION:
    case AL_VELOCITY: return alListener3f(parameter, values[0], values[1], values[2]);
    case AL_GAIN: return alListenerf(parameter, values[0]);
    case AL_ORIENTATION:
        for (int i = 0; i < 3; ++i) {
            c->listenerAt[i] = values[i];
            c->listenerUp[i] = values[3 + i];
        }
        return;
    default: return SetALError(AL_INVALID_ENUM);
    }
}

void alDistanceModel(int32_t model) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (model != 0 && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_POWER_DISTANCE)) return SetALError(AL_INVALID_VALUE);
    c->distanceModel = model;
}

// [SECTION] Sources.

void alGenSources(int32_t count, int32_t* names) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    for (int32_t i = 0; i < count; ++i) {
        ALsource* s = c->freeSources;
        if (s != nullptr) {
            c->freeSources = s->next;
        } else {
            s = new ALsource();
            s->name = c->nextSourceName++;
        }
        AppendSource(c, s);
        names[i] = s->name;
    }
}

void alDeleteSources(int32_t count, const int32_t* names) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    for (int32_t i = 0; i < count; ++i) {
        ALsource* s = FindSource(c, names[i]);
        if (s == nullptr) continue;
        UnlinkSource(c, s);
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

void alSourcePlay(int32_t name) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    s->state = AL_PLAYING;
    ++c->plays;
    s->listenerMask = c->nextListenerMask;
    s->playTime = g_AudioFrameTime;
    s->firstMix = 1;
    s->lateStartFrames = 0;
}

void alSourcePause(int32_t name) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (ALsource* s = FindSource(c, name)) s->state = AL_PAUSED;
}

void alSourceStop(int32_t name) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    s->buffersProcessed = s->buffersQueued;
    s->state = AL_STOPPED;
}

void alSourceQueueBuffers(int32_t name, int32_t count, const int32_t* buffers) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = FindBuffer(c, buffers[i]);
        if (b == nullptr) continue;
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        if (s->queueTail != nullptr) s->queueTail->queueNext = b;
        else s->queueHead = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    if (s->buffer == nullptr) s->buffer = s->queueHead;
}

void alSourceUnqueueBuffers(int32_t name, int32_t count, int32_t* buffers) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    if (s->buffersProcessed < count) return SetALError(AL_INVALID_VALUE);
    for (int32_t i = 0; i < count && s->queueHead != nullptr; ++i) {
        ALbuffer* b = s->queueHead;
        buffers[i] = b->name;
        s->queueHead = b->queueNext;
        if (s->queueHead != nullptr) s->queueHead->queuePrev = nullptr;
        else s->queueTail = nullptr;
        if (s->buffer == b) s->buffer = nullptr;
        b->queueNext = b->queuePrev = nullptr;
        --s->buffersQueued;
        --s->buffersProcessed;
    }
}

void alSourceListenerMask(int32_t name, uint32_t mask) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (ALsource* s = FindSource(c, name)) s->listenerMask = mask;
}

void alSourcef(int32_t name, int32_t parameter, float x) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    bool ok = true;
    switch (parameter) {
    case AL_PITCH:
        if ((ok = AtLeast(x, 0.0f))) s->pitch = std::max(x, 0.001f);
        break;
    case AL_GAIN:
        if ((ok = AtLeast(x, 0.0f))) s->gain = x;
        break;
    case AL_MIN_GAIN:
        if ((ok = Within(x, 0.0f, 1.0f))) s->minGain = x;
        break;
    case AL_MAX_GAIN:
        if ((ok = Within(x, 0.0f, 1.0f))) s->maxGain = x;
        break;
    case AL_CONE_INNER_ANGLE:
        if ((ok = Within(x, 0.0f, 360.0f))) s->coneInnerAngle = x;
        break;
    case AL_CONE_OUTER_ANGLE:
        if ((ok = Within(x, 0.0f, 360.0f))) s->coneOuterAngle = x;
        break;
    case AL_CONE_OUTER_GAIN:
        if ((ok = Within(x, 0.0f, 1.0f))) s->coneOuterGain = x;
        break;
    case AL_REFERENCE_DISTANCE:
        if ((ok = AtLeast(x, 0.0f))) s->referenceDistance = x;
        break;
    case AL_ROLLOFF_FACTOR:
        if ((ok = AtLeast(x, 0.0f))) s->rolloffFactor = x;
        break;
    case AL_MAX_DISTANCE:
        if ((ok = AtLeast(x, 0.0f))) s->maxDistance = x;
        break;
    case AL_SEC_OFFSET:
        // Without a current buffer there is no rate to convert with: nothing moves.
        if ((ok = AtLeast(x, 0.0f)) && s->buffer != nullptr) s->offset = static_cast<uint32_t>(s->buffer->frequency * x);
        break;
    case AL_SAMPLE_OFFSET:
        if ((ok = AtLeast(x, 0.0f))) s->offset = static_cast<uint32_t>(x);
        break;
    case AL_BYTE_OFFSET: ok = AtLeast(x, 0.0f); break;
    case AL_SOURCE_DOPPLER_FACTOR:
        if ((ok = Within(x, 0.0f, 1.0f))) s->dopplerFactor = x;
        break;
    default: return SetALError(AL_INVALID_ENUM);
    }
    if (!ok) SetALError(AL_INVALID_VALUE);
}

void alSource3f(int32_t name, int32_t parameter, float x, float y, float z) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    float* target = parameter == AL_POSITION ? s->position : parameter == AL_DIRECTION ? s->direction
                                                         : parameter == AL_VELOCITY    ? s->velocity
                                                                                       : nullptr;
    if (target == nullptr) return SetALError(AL_INVALID_ENUM);
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alSourcei(int32_t name, int32_t parameter, int32_t value) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return;
    switch (parameter) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
        if (value != 0 && value != 1) return SetALError(AL_INVALID_VALUE);
        (parameter == AL_LOOPING ? s->looping : s->relative) = static_cast<uint8_t>(value);
        return;
    case AL_BUFFER: {
        if (s->state != AL_STOPPED && s->state != AL_INITIAL) return SetALError(AL_INVALID_VALUE);
        ALbuffer* b = FindBuffer(c, value);
        s->buffer = b;
        if (b == nullptr) {
            s->buffersProcessed = 0;
            s->offset = 0;
        } else {
            s->offset = static_cast<uint32_t>(b->startFrame);
        }
        return;
    }
    case AL_SOURCE_DISTANCE_MODEL: s->distanceModel = value; return;
    case AL_SOURCE_NON_POSITIONAL: s->nonPositional = value != 0 ? 1 : 0; return;
    default: return SetALError(AL_INVALID_ENUM);
    }
}

void alGetSourcef(int32_t name, int32_t parameter, float* value) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (value == nullptr) return SetALError(AL_INVALID_VALUE);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return SetALError(AL_INVALID_NAME);
    bool live = s->state == AL_PLAYING || s->state == AL_PAUSED;
    switch (parameter) {
    case AL_PITCH: *value = s->pitch; return;
    case AL_GAIN: *value = s->appliedGain; return;
    case AL_MIN_GAIN: *value = s->minGain; return;
    case AL_MAX_GAIN: *value = s->maxGain; return;
    case AL_CONE_INNER_ANGLE: *value = s->coneInnerAngle; return;
    case AL_CONE_OUTER_ANGLE: *value = s->coneOuterAngle; return;
    case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; return;
    case AL_REFERENCE_DISTANCE: *value = s->referenceDistance; return;
    case AL_ROLLOFF_FACTOR: *value = s->rolloffFactor; return;
    case AL_MAX_DISTANCE: *value = s->maxDistance; return;
    case AL_SEC_OFFSET:
        *value = live && s->buffer != nullptr && s->buffer->frequency > 0 ? static_cast<float>(s->offset) / s->buffer->frequency : 0.0f;
        return;
    case AL_SAMPLE_OFFSET: *value = live ? static_cast<float>(s->offset) : 0.0f; return;
    case AL_BYTE_OFFSET: *value = 0.0f; return;
    case AL_SOURCE_DOPPLER_FACTOR: *value = s->dopplerFactor; return;
    default: return SetALError(AL_INVALID_ENUM);
    }
}

void alGetSourcei(int32_t name, int32_t parameter, int32_t* value) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (value == nullptr) return SetALError(AL_INVALID_VALUE);
    ALsource* s = FindSource(c, name);
    if (s == nullptr) return SetALError(AL_INVALID_NAME);
    bool live = s->state == AL_PLAYING || s->state == AL_PAUSED;
    switch (parameter) {
    case AL_CONE_INNER_ANGLE: *value = static_cast<int32_t>(s->coneInnerAngle); return;
    case AL_CONE_OUTER_ANGLE: *value = static_cast<int32_t>(s->coneOuterAngle); return;
    case AL_REFERENCE_DISTANCE: *value = static_cast<int32_t>(s->referenceDistance); return;
    case AL_ROLLOFF_FACTOR: *value = static_cast<int32_t>(s->rolloffFactor); return;
    case AL_MAX_DISTANCE: *value = static_cast<int32_t>(std::fmin(s->maxDistance, 2147483520.0f)); return;
    case AL_SOURCE_DOPPLER_FACTOR: *value = static_cast<int32_t>(s->dopplerFactor); return;
    case AL_SEC_OFFSET:
        *value = live && s->buffer != nullptr && s->buffer->frequency > 0 ? static_cast<int32_t>(s->offset / static_cast<uint32_t>(s->buffer->frequency)) : 0;
        return;
    case AL_SAMPLE_OFFSET: *value = live ? static_cast<int32_t>(s->offset) : 0; return;
    case AL_BYTE_OFFSET: *value = 0; return;
    case AL_SOURCE_RELATIVE: *value = s->relative; return;
    case AL_LOOPING: *value = s->looping; return;
    case AL_BUFFER: *value = s->buffer != nullptr ? 1 : 0; return;
    case AL_SOURCE_STATE: *value = s->state; return;
    case AL_BUFFERS_QUEUED: *value = s->buffersQueued; return;
    case AL_BUFFERS_PROCESSED: *value = s->buffersProcessed; return;
    case AL_SOURCE_TYPE: *value = s->sourceType; return;
    case AL_SOURCE_DISTANCE_MODEL: *value = s->distanceModel; return;
    default: return SetALError(AL_INVALID_ENUM);
    }
}

// [SECTION] Buffers.

void alGenBuffers(int32_t count, int32_t* names) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    for (int32_t i = 0; i < count; ++i) {
        auto* b = new ALbuffer();
        b->name = c->nextBufferName++;
        b->label = DuplicateString("test");
        b->prev = c->bufferTail;
        if (c->bufferTail != nullptr) c->bufferTail->next = b;
        else c->bufferHead = b;
        c->bufferTail = b;
        names[i] = b->name;
    }
}

void alDeleteBuffers(int32_t count, const int32_t* names) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = FindBuffer(c, names[i]);
        if (b == nullptr) continue;
        if (b->prev != nullptr) b->prev->next = b->next;
        else c->bufferHead = b->next;
        if (b->next != nullptr) b->next->prev = b->prev;
        else c->bufferTail = b->prev;
        FreeBuffer(b);
    }
}

void alBufferData(int32_t name, int32_t format, const void* data, int32_t size, int32_t frequency) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALbuffer* b = FindBuffer(c, name);
    if (b == nullptr) return SetALError(AL_INVALID_NAME);
    if (size <= 0) return SetALError(AL_INVALID_VALUE);
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT: break;
    default: return SetALError(AL_INVALID_ENUM);
    }
    int32_t frameSize = FormatBytesPerSample(format) * FormatChannels(format);
    if (size % frameSize != 0) return SetALError(AL_INVALID_VALUE);
    b->data = data;
    b->size = size;
    b->format = format;
    b->frequency = frequency;
    b->frameSize = frameSize;
    b->frameCount = static_cast<uint32_t>(size / frameSize);
    b->startFrame = 0;
}

void alGetBufferi(int32_t name, int32_t parameter, int32_t* value) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (value == nullptr) return SetALError(AL_INVALID_VALUE);
    ALbuffer* b = FindBuffer(c, name);
    if (b == nullptr) return SetALError(AL_INVALID_NAME);
    switch (parameter) {
    case AL_FREQUENCY: *value = b->frequency; return;
    case AL_BITS: *value = FormatBytesPerSample(b->format) * 8; return;
    case AL_CHANNELS: *value = FormatChannels(b->format); return;
    case AL_SIZE: *value = b->size; return;
    default: return SetALError(AL_INVALID_ENUM);
    }
}

bool alIsBuffer(int32_t name) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return false;
    MutexGuard guard(c->lock);
    return FindBuffer(c, name) != nullptr;
}

void alBufferName(int32_t name, const char* text) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    ALbuffer* b = FindBuffer(c, name);
    if (b == nullptr) return;
    char* copy = DuplicateString(text);
    MemFree(b->label);
    b->label = copy;
}

void alBufferOwnData(int32_t name) {
    ALCcontext* c = g_CurrentContext;
    if (c == nullptr) return;
    MutexGuard guard(c->lock);
    if (ALbuffer* b = FindBuffer(c, name)) b->flags |= 1;
}
