#pragma once
// The engine's own audio library: one output device, one context, sources
// that play buffers, a listener and a pending error word. The entry points
// follow the OpenAL 1.1 names and values; only what the engine uses exists.

#include <atomic>
#include <cstdint>

class Mutex;

// [SECTION] Constants.
constexpr int32_t AL_NO_ERROR = 0;
constexpr int32_t AL_INVALID_NAME = 0xA001;
constexpr int32_t AL_INVALID_ENUM = 0xA002;
constexpr int32_t AL_INVALID_VALUE = 0xA003;

constexpr int32_t AL_SOURCE_RELATIVE = 0x202;
constexpr int32_t AL_CONE_INNER_ANGLE = 0x1001;
constexpr int32_t AL_CONE_OUTER_ANGLE = 0x1002;
constexpr int32_t AL_PITCH = 0x1003;
constexpr int32_t AL_POSITION = 0x1004;
constexpr int32_t AL_DIRECTION = 0x1005;
constexpr int32_t AL_VELOCITY = 0x1006;
constexpr int32_t AL_LOOPING = 0x1007;
constexpr int32_t AL_BUFFER = 0x1009;
constexpr int32_t AL_GAIN = 0x100A;
constexpr int32_t AL_MIN_GAIN = 0x100D;
constexpr int32_t AL_MAX_GAIN = 0x100E;
constexpr int32_t AL_ORIENTATION = 0x100F;
constexpr int32_t AL_SOURCE_STATE = 0x1010;
constexpr int32_t AL_INITIAL = 0x1011;
constexpr int32_t AL_PLAYING = 0x1012;
constexpr int32_t AL_PAUSED = 0x1013;
constexpr int32_t AL_STOPPED = 0x1014;
constexpr int32_t AL_BUFFERS_QUEUED = 0x1015;
constexpr int32_t AL_BUFFERS_PROCESSED = 0x1016;
constexpr int32_t AL_REFERENCE_DISTANCE = 0x1020;
constexpr int32_t AL_ROLLOFF_FACTOR = 0x1021;
constexpr int32_t AL_CONE_OUTER_GAIN = 0x1022;
constexpr int32_t AL_MAX_DISTANCE = 0x1023;
constexpr int32_t AL_SEC_OFFSET = 0x1024;
constexpr int32_t AL_SAMPLE_OFFSET = 0x1025;
constexpr int32_t AL_BYTE_OFFSET = 0x1026;
constexpr int32_t AL_SOURCE_TYPE = 0x1027;
constexpr int32_t AL_UNDETERMINED = 0x1030;
constexpr int32_t AL_FREQUENCY = 0x2001;
constexpr int32_t AL_BITS = 0x2002;
constexpr int32_t AL_CHANNELS = 0x2003;
constexpr int32_t AL_SIZE = 0x2004;
constexpr int32_t AL_SOURCE_DOPPLER_FACTOR = 0xC000;
constexpr int32_t AL_SOURCE_DISTANCE_MODEL = 0xD000;
constexpr int32_t AL_SOURCE_NON_POSITIONAL = 0xE000;

constexpr int32_t AL_INVERSE_DISTANCE = 0xD001;
constexpr int32_t AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr int32_t AL_LINEAR_DISTANCE = 0xD003;
constexpr int32_t AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr int32_t AL_EXPONENT_DISTANCE = 0xD005;
constexpr int32_t AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
constexpr int32_t AL_LINEAR_POWER_DISTANCE = 0xD007;
constexpr int32_t AL_EXPONENT_POWER_DISTANCE = 0xD008;

constexpr int32_t AL_FORMAT_MONO8 = 0x1100;
constexpr int32_t AL_FORMAT_MONO16 = 0x1101;
constexpr int32_t AL_FORMAT_STEREO8 = 0x1102;
constexpr int32_t AL_FORMAT_STEREO16 = 0x1103;
constexpr int32_t AL_FORMAT_QUAD8 = 0x1204;
constexpr int32_t AL_FORMAT_QUAD16 = 0x1205;
constexpr int32_t AL_FORMAT_QUAD32 = 0x1206;
constexpr int32_t AL_FORMAT_51CHN8 = 0x120A;
constexpr int32_t AL_FORMAT_51CHN16 = 0x120B;
constexpr int32_t AL_FORMAT_51CHN32 = 0x120C;
constexpr int32_t AL_FORMAT_61CHN8 = 0x120D;
constexpr int32_t AL_FORMAT_61CHN16 = 0x120E;
constexpr int32_t AL_FORMAT_61CHN32 = 0x120F;
constexpr int32_t AL_FORMAT_71CHN8 = 0x1210;
constexpr int32_t AL_FORMAT_71CHN16 = 0x1211;
constexpr int32_t AL_FORMAT_71CHN32 = 0x1212;
constexpr int32_t AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr int32_t AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr int32_t AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr int32_t AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr int32_t AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
constexpr int32_t AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

constexpr int32_t ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr int32_t ALC_CAPTURE_SAMPLES = 0x312;
constexpr int32_t ALC_DEVICE_SPECIFIER = 0x1005;

// Internal channels of the speaker order and the panning table.
enum Channel : int32_t {
    FRONT_LEFT = 0,
    FRONT_RIGHT,
    FRONT_CENTER,
    LFE,
    BACK_LEFT,
    BACK_RIGHT,
    BACK_CENTER,
    SIDE_LEFT,
    SIDE_RIGHT,
    MAXCHANNELS
};
constexpr int32_t QUADRANT_NUM = 128;
constexpr int32_t LUT_NUM = 4 * QUADRANT_NUM;

int32_t FormatBytesPerSample(int32_t format);
int32_t FormatChannels(int32_t format);

// [SECTION] Records.
struct SourceMixParams {
    float gains[MAXCHANNELS];
    float dopplerPitch;
};

struct ALbuffer {
    ALbuffer* next = nullptr;
    ALbuffer* prev = nullptr;
    ALbuffer* queueNext = nullptr;
    ALbuffer* queuePrev = nullptr;
    const void* data = nullptr;
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    int32_t frameSize = 0;
    int32_t startFrame = 0;
    uint32_t frameCount = 0;
    uint32_t flags = 0;  // bit 0: the buffer frees its data
    int32_t name = 0;
    char* label = nullptr;
};

struct ALsource {
    ALsource* next = nullptr;
    ALsource* prev = nullptr;
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    int32_t buffersQueued = 0;
    int32_t buffersProcessed = 0;
    uint32_t listenerMask = 1;
    int32_t name = 0;
    int32_t state = AL_INITIAL;
    uint8_t firstMix = 0;
    uint8_t nonPositional = 0;
    SourceMixParams previous{};
    int64_t playTime = 0;
    int32_t lateStartFrames = 0;
    float pitch = 1.0f;
    float appliedGain = 1.0f;
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028235e38f;
    float rolloffFactor = 1.0f;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    uint8_t relative = 0;
    uint8_t looping = 0;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t offset = 0;
    uint32_t fraction = 0;
    float dopplerFactor = 1.0f;
    ALbuffer* buffer = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
    float blockDopplerPitch = 0.0f;
};

// The common fields of every device; the concrete devices run the mixer.
class ALCdevice_struct {
public:
    virtual ~ALCdevice_struct() = default;
    virtual void OpenPlayback(const char*) {}
    virtual void ClosePlayback() {}
    virtual void StartPlayback() {}
    virtual void StartThread() {}
    virtual void StopThread() {}
    virtual void OpenCapture(int32_t, int32_t) {}
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void*, int32_t) {}
    virtual int32_t AvailableSamples() { return 0; }

    int32_t format = AL_FORMAT_STEREO16;
    int32_t frequency = 48000;
    int32_t updateSize = 1600;
    uint32_t listenerMask = 1;
    int32_t outputChannels = 2;
    int32_t mixedSources = 0;  // sources in the last mixed block; the mixing thread's own
    int32_t speakerOrder[MAXCHANNELS] = {};
    float panning[LUT_NUM][MAXCHANNELS] = {};
};

struct ALCcontext {
    int32_t lastError = AL_NO_ERROR;
    int32_t distanceModel = 0;
    float listenerPosition[3] = {0, 0, 0};
    float listenerVelocity[3] = {0, 0, 0};
    float listenerUp[3] = {0, 1, 0};
    float listenerAt[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t nextListenerMask = 1;
    Mutex* lock = nullptr;
    ALsource* sourceHead = nullptr;
    ALsource* sourceTail = nullptr;
    int32_t nextSourceName = 1;
    ALsource* freeSources = nullptr;  // linked through next
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    int32_t nextBufferName = 1;
    ALCdevice_struct* device = nullptr;
    std::atomic<uint32_t> plays{0};  // sources started so far: nothing else makes one play
};

// The audio frame time stamp: set by the audio tick, copied by alSourcePlay.
extern std::atomic<int64_t> g_AudioFrameTime;  // read by the streaming workers

// [SECTION] Context and device.
ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t* attributes);
void alcDestroyContext(ALCcontext* context);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
void alContextListenerMask(uint32_t mask);
ALCdevice_struct* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice_struct* device);
void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t size, int32_t* values);
const char* alcGetString(ALCdevice_struct* device, int32_t parameter);

// [SECTION] Errors.
int32_t alGetError();
void CheckALError();
// Records a failure in the current context and the pending error word.
void SetALError(int32_t code);

// [SECTION] Listener.
void alListener3f(int32_t parameter, float x, float y, float z);
void alListenerf(int32_t parameter, float value);
void alListenerfv(int32_t parameter, const float* values);
void alDistanceModel(int32_t model);

// [SECTION] Sources.
void alGenSources(int32_t count, int32_t* names);
void alDeleteSources(int32_t count, const int32_t* names);
void alSourcePlay(int32_t name);
void alSourcePause(int32_t name);
void alSourceStop(int32_t name);
void alSourceQueueBuffers(int32_t name, int32_t count, const int32_t* buffers);
void alSourceUnqueueBuffers(int32_t name, int32_t count, int32_t* buffers);
void alSourceListenerMask(int32_t name, uint32_t mask);
void alSourcef(int32_t name, int32_t parameter, float value);
void alSource3f(int32_t name, int32_t parameter, float x, float y, float z);
void alSourcei(int32_t name, int32_t parameter, int32_t value);
void alGetSourcef(int32_t name, int32_t parameter, float* value);
void alGetSourcei(int32_t name, int32_t parameter, int32_t* value);

// [SECTION] Buffers.
void alGenBuffers(int32_t count, int32_t* names);
void alDeleteBuffers(int32_t count, const int32_t* names);
void alBufferData(int32_t name, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(int32_t name, int32_t parameter, int32_t* value);
bool alIsBuffer(int32_t name);
void alBufferName(int32_t name, const char* text);
void alBufferOwnData(int32_t name);

// [SECTION] Loaders and start-up.
int32_t CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, float frequency);
int32_t CreateBufferFromWAV(const void* image, int32_t size);
bool InitAudioLibrary(int32_t argc, const char* const* argv);
