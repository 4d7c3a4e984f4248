// Voice operations. Voice i always plays on source i; a voice whose source
// has simply run to its end stays active until a later play finds it
// stopped and resets it.
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/Audio_Emitter.h"
#include "engine/Files/Sound/Audio_Group.h"
#include "engine/Files/Sound/Audio_Ogg.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_ALu.h"
#include "engine/Files/Support/Support_Sandbox.h"
#include "engine/Platform/MemoryManager.h"
#include "engine/Files/Code/Code_StringOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float MIN_PITCH = 0.0039f;
constexpr float MAX_PITCH = 256.0f;

int32_t SourceOf(const CVoice* voice) {
    if (voice->sourceIndex < 0 || voice->sourceIndex >= static_cast<int32_t>(g_AudioSources.size())) return 0;
    return g_AudioSources[voice->sourceIndex];
}

int32_t SourceState(const CVoice* voice) {
    int32_t state = AL_INITIAL;
    int32_t source = SourceOf(voice);
    if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool SourceLive(const CVoice* voice) {
    int32_t state = SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// A voice id names one voice; any other id every voice of that sound.
template <typename F>
void ForVoicesOf(int32_t id, F&& action) {
    if (id >= AUDIO_VOICE_BASE) {
        if (CVoice* voice = AudioFindVoice(id)) action(voice);
        return;
    }
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id) action(voice);
}

void PrintErrorWith(const char* format) {
    int32_t code = alGetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output(format, code);
}

// Sets a fade, or the gain at once when there is no time. A fade starts
// from the current gain, so one fade can take over from another.
bool SetGainOrFade(float* gain, float* startGain, float* targetGain, int64_t* start, int64_t* end, float to,
                   int32_t milliseconds) {
    if (milliseconds == 0) {
        if (to == *gain && *end == 0) return false;
        *gain = to;
        *end = 0;
        return true;
    }
    int64_t now = GetTimeMicroseconds();
    *targetGain = to;
    *startGain = *gain;
    *start = now;
    *end = now + static_cast<int64_t>(milliseconds) * 1000;
    return false;
}

// A sound of a group that is not loaded cannot play yet.
bool GroupNotLoaded(int32_t id, const CSound* sound) {
    if (AudioGroups::IsLoaded(sound->audioGroup)) return false;
    g_DebugConsole->Output("%s: Audio Group %d is not loaded\n", AudioGetSoundName(id), sound->audioGroup);
    return true;
}

void StampVoice(CVoice* voice, int32_t id, int32_t loop, float priority) {
    voice->voiceId = g_NextVoiceId++;
    voice->soundId = id;
    voice->gain = 1.0f;
    voice->fadeEndTime = 0;
    voice->loop = loop > 0 ? 1 : 0;
    voice->priority = priority;
}

// Blocks of 16-bit frames played since the last start or seek, plus the
// source's offset into the block playing now.
float StreamedPosition(CSound* sound, const CVoice* voice) {
    if (voice->stopping) return 0.0f;
    if (sound->sampleRate == 0) g_OggAudio.ReadStreamInfo(sound);
    int32_t offset = 0, processed = 0;
    int32_t source = SourceOf(voice);
    if (source != 0) alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    AudioCheckError("Audio_GetTrackPos");
    const SOggChannel* channel = g_OggAudio.FindChannel(voice->sourceIndex, voice->streamGroup);
    if (channel == nullptr || sound->sampleRate == 0) return 0.0f;
    if (source != 0) alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    int32_t framesPerBlock = OGG_BLOCK_BYTES / (2 * std::max(sound->channels, 1));
    float position = static_cast<float>(static_cast<int64_t>(framesPerBlock) * (channel->processedCount + processed) + offset) /
                         static_cast<float>(sound->sampleRate) +
                     channel->positionSeconds;
    if (sound->length > 0.0f && position > sound->length)
        position = voice->loop ? std::fmod(position, sound->length) : sound->length;
    return position;
}

}

// [SECTION] Playback.
CVoice* AudioAllocateVoice(int32_t id, float priority) {
    if (g_AudioNoAudio) return nullptr;
    const CSound* sound = AudioGetSound(id);
    bool newStreamed = sound != nullptr && AudioSoundIsStreamed(sound);
    if (sound != nullptr && sound->queueFlag)
        if (CVoice* voice = AudioFindVoiceOfSound(id)) return voice;
    for (CVoice* voice : g_Voices) {
        if (AudioIsQueueId(voice->soundId)) {
            int32_t queued = 0;
            if (int32_t source = SourceOf(voice)) alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
        }
        if (!voice->active) return voice;
        if (voice->streamed) continue;
        int32_t state = SourceState(voice);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            AudioResetVoice(voice);
            return voice;
        }
    }
    if (static_cast<int32_t>(g_Voices.size()) < g_MaxVoiceCount) {
        auto* voice = new CVoice();
        voice->listenerMask = g_DefaultListenerMask;
        voice->sourceIndex = static_cast<int32_t>(g_Voices.size());
        g_Voices.push_back(voice);
        return voice;
    }
    CVoice* candidate = nullptr;
    float threshold = priority;
    for (CVoice* voice : g_Voices) {
        if (voice->priority >= threshold) continue;
        if (voice->streamed && !newStreamed) continue;
        candidate = voice;
        threshold = voice->priority;
    }
    if (candidate != nullptr) AudioStopVoice(candidate, true);
    return candidate;
}

bool AudioStartVoice(CSound* sound, CVoice* voice) {
    if (g_AudioNoAudio) return false;
    int32_t source = SourceOf(voice);
    bool started = false;
    if (sound->queueFlag) {
        alContextListenerMask(static_cast<uint32_t>(voice->listenerMask));
        alSourcePlay(source);
        started = true;
    } else if (AudioSoundIsStreamed(sound)) {
        if (sound->streamed && sound->resolvedPath == nullptr && sound->fileName != nullptr) {
            std::string path = ResolveBundlePath(sound->fileName);
            if (!path.empty() && path.size() < 1024 && FileExistsInBundle(sound->fileName))
                sound->resolvedPath = DuplicateString(path.c_str());
        }
        started = g_OggAudio.PlaySound(sound, voice, -1) != -1;
    } else if (sound->libraryBuffer > 0) {
        alSourcei(source, AL_BUFFER, sound->libraryBuffer);
        alBufferName(sound->libraryBuffer, sound->fileName);
        PrintErrorWith("Error setting audio sample buffer %d\n");
        alSourcei(source, AL_LOOPING, voice->loop);
        alSourcef(source, AL_SEC_OFFSET, sound->startPosition);
        AudioCheckError("Failed to set track position");
        alContextListenerMask(static_cast<uint32_t>(voice->listenerMask));
        alSourcePlay(source);
        started = true;
    }
    if (started) {
        voice->stopping = 0;
        voice->streamed = AudioSoundIsStreamed(sound) ? 1 : 0;
        voice->active = 1;
    } else {
        EmitterDetachVoice(voice->emitter, voice);
    }
    return started;
}

int32_t AudioPlaySimple(int32_t id, float priority, int32_t loop) {
    if (AudioOff()) return -1;
    CSound* sound = AudioGetSound(id);
    if (sound == nullptr) {
        g_DebugConsole->Output("Error: no sound exists for soundid %d\n", id);
        return 0;
    }
    if (GroupNotLoaded(id, sound)) return -1;
    if (sound->queueFlag) {
        CVoice* queueVoice = AudioFindVoiceOfSound(id);
        if (queueVoice != nullptr && SourceState(queueVoice) == AL_PLAYING) return -1;
    }
    PrintErrorWith("Error before playing sample %d\n");
    CVoice* voice = AudioAllocateVoice(id, priority);
    if (voice == nullptr) return -1;
    StampVoice(voice, id, loop, priority);
    voice->listenerMask = g_DefaultListenerMask;
    int32_t source = SourceOf(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
    AudioStartVoice(sound, voice);
    PrintErrorWith("Error playing simple sound %d\n");
    return voice->voiceId;
}

int32_t AudioPlaySoundAt(int32_t id, float x, float y, float z, float reference, float maximum, float factor,
                         int32_t loop, float priority) {
    if (AudioOff()) return -1;
    CSound* sound = AudioGetSound(id);
    if (sound == nullptr) {
        g_DebugConsole->Output("Error: no sound exists for soundid %d\n", id);
        return 0;
    }
    if (GroupNotLoaded(id, sound)) return 0;
    CVoice* voice = AudioAllocateVoice(id, priority);
    if (voice == nullptr) return -1;
    StampVoice(voice, id, loop, priority);
    PrintErrorWith("Error prior to playing sample %d\n");
    int32_t source = SourceOf(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    PrintErrorWith("Error setting audio sample buffer %d\n");
    alSourcef(source, AL_MAX_DISTANCE, maximum);
    alSourcei(source, AL_SOURCE_DISTANCE_MODEL, AudioGetFalloffModel());
    PrintErrorWith("Error playing sample %d\n");
    alSource3f(source, AL_POSITION, x, y, z);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
    PrintErrorWith("Error updating audio sample position %d\n");
    AudioStartVoice(sound, voice);
    return voice->voiceId;
}

int32_t Audio_PlaySound(int32_t emitterIndex, int32_t id, int32_t loop, float priority) {
    if (AudioOff()) return -1;
    PrintErrorWith("Error prior to playing sample 2 %d\n");
    if (emitterIndex < 0 || emitterIndex >= static_cast<int32_t>(g_AudioEmitters.size())) return -1;
    CAudioEmitter* emitter = g_AudioEmitters[emitterIndex];
    if (emitter == nullptr || !emitter->active) {
        g_DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    CSound* sound = AudioGetSound(id);
    if (sound == nullptr) {
        g_DebugConsole->Output("Error: no sound exists for soundid %d\n", id);
        return 0;
    }
    if (GroupNotLoaded(id, sound)) return 0;
    CVoice* voice = AudioAllocateVoice(id, priority);
    if (voice == nullptr) return -1;
    StampVoice(voice, id, loop, priority);
    EmitterAttachVoice(emitter, voice);
    PrintErrorWith("Error prior to playing sample %d\n");
    int32_t source = SourceOf(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
    alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
    alSourcef(source, AL_GAIN, sound->gain * emitter->gain);
    alSourcef(source, AL_PITCH, emitter->pitch * sound->pitch);
    alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
    alSourcei(source, AL_SOURCE_DISTANCE_MODEL, AudioGetFalloffModel());
    AudioStartVoice(sound, voice);
    PrintErrorWith("Error playing sample %d\n");
    return voice->voiceId;
}

void AudioStopVoice(CVoice* voice, bool immediate) {
    if (g_AudioNoAudio || voice == nullptr) return;
    if (!voice->active && !AudioIsQueueId(voice->soundId)) return;
    if (!immediate) {
        if (voice->fadeOutCounter != 0) return;
        voice->fadeOutCounter = 1;
        voice->gain = 0.0f;
        voice->priority = AUDIO_FADING_PRIORITY;
        if (int32_t source = SourceOf(voice)) alSourcef(source, AL_GAIN, 0.0f);
        return;
    }
    voice->stopping = 1;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (voice->streamed || (sound != nullptr && AudioSoundIsStreamed(sound))) {
        // The worker ends the channel; the next tick resets the voice.
        return g_OggAudio.StopChannel(voice->sourceIndex);
    }
    if (int32_t source = SourceOf(voice)) {
        alSourceStop(source);
        int32_t code = alGetError();
        if (code != AL_NO_ERROR) g_DebugConsole->Output("Error stopping sound %d error code %d\n", voice->soundId, code);
    }
    AudioResetVoice(voice);
}

void AudioResetVoice(CVoice* voice) {
    voice->active = 0;
    voice->fadeOutCounter = 0;
    voice->stopping = 0;
    EmitterDetachVoice(voice->emitter, voice);
    voice->emitter = nullptr;
    if (int32_t source = SourceOf(voice)) alSourcei(source, AL_BUFFER, 0);
}

void AudioStopSound(int32_t id) {
    if (AudioOff()) return;
    if (id >= AUDIO_VOICE_BASE) return AudioStopVoice(AudioFindVoice(id), false);
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id && !voice->stopping) AudioStopVoice(voice, false);
}

void AudioStopAll(bool immediate) {
    if (AudioOff()) return;
    for (CVoice* voice : g_Voices) AudioStopVoice(voice, immediate);
}

void AudioGroupStopAll(int32_t group) {
    for (CVoice* voice : g_Voices) {
        if (!voice->active) continue;
        const CSound* sound = AudioGetSound(voice->soundId);
        if (sound != nullptr && sound->audioGroup == group) AudioStopVoice(voice, false);
    }
}

void AudioPauseVoice(CVoice* voice) {
    if (g_AudioNoAudio || voice == nullptr || !voice->active) return;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return;
    if (AudioSoundIsStreamed(sound)) return g_OggAudio.PauseChannel(voice->sourceIndex);
    if (SourceState(voice) != AL_PLAYING) return;
    alSourcePause(SourceOf(voice));
    int32_t code = alGetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output("Error pausing sound %d error code %d\n", voice->soundId, code);
}

void AudioResumeVoice(CVoice* voice) {
    if (g_AudioNoAudio || voice == nullptr || !voice->active) return;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return;
    if (AudioSoundIsStreamed(sound)) return g_OggAudio.ResumeChannel(voice->sourceIndex, voice);
    if (SourceState(voice) != AL_PAUSED) return;
    alContextListenerMask(static_cast<uint32_t>(voice->listenerMask));
    alSourcePlay(SourceOf(voice));
    int32_t code = alGetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output("Error resuming sound %d error code %d\n", voice->soundId, code);
}

void AudioPauseSound(int32_t id) {
    if (!AudioOff()) ForVoicesOf(id, AudioPauseVoice);
}

void AudioResumeSound(int32_t id) {
    if (!AudioOff()) ForVoicesOf(id, AudioResumeVoice);
}

void AudioPauseAll() {
    for (CVoice* voice : g_Voices)
        if (voice->active) AudioPauseVoice(voice);
}

void AudioResumeAll() {
    for (CVoice* voice : g_Voices)
        if (voice->active) AudioResumeVoice(voice);
}

// [SECTION] Parameters.
void AudioVoiceApplyGain(CVoice* voice) {
    if (!voice->active || voice->fadeOutCounter != 0) return;
    float emitterGain = voice->emitter != nullptr ? voice->emitter->gain : 1.0f;
    if (int32_t source = SourceOf(voice))
        alSourcef(source, AL_GAIN, AudioSoundBaseGain(voice->soundId) * voice->gain * emitterGain);
}

void AudioSoundApplyGain(int32_t id) {
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id) AudioVoiceApplyGain(voice);
}

void AudioVoiceSetGain(CVoice* voice, float gain, int32_t milliseconds) {
    if (voice == nullptr) return;
    if (SetGainOrFade(&voice->gain, &voice->fadeStartGain, &voice->fadeTargetGain, &voice->fadeStartTime,
                      &voice->fadeEndTime, gain, milliseconds))
        AudioVoiceApplyGain(voice);
}

void AudioSoundSetGain(int32_t id, float gain, int32_t milliseconds) {
    if (AudioOff()) return;
    if (!(gain >= 0.0f)) gain = 0.0f;  // negative and not a number
    if (id >= AUDIO_VOICE_BASE) return AudioVoiceSetGain(AudioFindVoice(id), gain, milliseconds);
    CSound* sound = AudioGetSound(id);
    if (sound == nullptr) return;
    if (SetGainOrFade(&sound->gain, &sound->fadeStartGain, &sound->fadeTargetGain, &sound->fadeStartTime,
                      &sound->fadeEndTime, gain, milliseconds))
        AudioSoundApplyGain(id);
}

void AudioGroupSetGain(int32_t group, float gain, int32_t milliseconds) {
    for (size_t i = 0; i < g_Sounds.size(); ++i)
        if (g_Sounds[i] != nullptr && g_Sounds[i]->audioGroup == group)
            AudioSoundSetGain(static_cast<int32_t>(i), gain, milliseconds);
}

float AudioSoundGetGain(int32_t id) {
    if (!g_AudioAvailable) return 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CVoice* voice = AudioFindVoice(id);
        return voice != nullptr ? voice->gain : 0.0f;
    }
    const CSound* sound = AudioGetSound(id);
    return sound != nullptr ? sound->gain : 0.0f;
}

void AudioSoundSetPitch(int32_t id, float pitch) {
    if (AudioOff()) return;
    if (std::isnan(pitch)) return;
    pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (id >= AUDIO_VOICE_BASE) {
        CVoice* voice = AudioFindVoice(id);
        if (voice == nullptr) return;
        voice->pitch = pitch;
        if (int32_t source = SourceOf(voice)) alSourcef(source, AL_PITCH, pitch);
        return;
    }
    if (CSound* sound = AudioGetSound(id)) sound->pitch = pitch;
    for (CVoice* voice : g_Voices)
        if (voice->soundId == id && voice->active && voice->fadeOutCounter == 0)
            if (int32_t source = SourceOf(voice))
                alSourcef(source, AL_PITCH, pitch * (voice->emitter != nullptr ? voice->emitter->pitch : 1.0f));
}

float AudioSoundGetPitch(int32_t id) {
    if (!g_AudioAvailable) return 1.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CVoice* voice = AudioFindVoice(id);
        return voice != nullptr ? voice->pitch : 1.0f;
    }
    const CSound* sound = AudioGetSound(id);
    return sound != nullptr ? sound->pitch : 1.0f;
}

void AudioSoundSetListenerMask(int32_t voiceId, int32_t mask) {
    if (AudioOff() || voiceId < AUDIO_VOICE_BASE) return;
    CVoice* voice = AudioFindVoice(voiceId);
    if (voice == nullptr) return;
    voice->listenerMask = mask;
    if (int32_t source = SourceOf(voice)) alSourceListenerMask(source, static_cast<uint32_t>(mask));
}

int32_t AudioSoundGetListenerMask(int32_t voiceId) {
    if (AudioOff() || voiceId < AUDIO_VOICE_BASE) return 1;
    const CVoice* voice = AudioFindVoice(voiceId);
    return voice != nullptr ? voice->listenerMask : 1;
}

float Audio_GetTrackPos(int32_t id) {
    const CVoice* voice = nullptr;
    if (id >= AUDIO_VOICE_BASE) voice = AudioFindVoice(id);
    else if (AudioIsQueueId(id)) voice = AudioFindVoiceOfSound(id);
    else if (id >= 0) {
        const CSound* sound = AudioGetSound(id);
        return sound != nullptr ? sound->startPosition : 0.0f;
    }
    if (voice == nullptr) return 0.0f;
    CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return 0.0f;
    float seconds = 0.0f;
    if (!AudioSoundIsStreamed(sound)) {
        if (int32_t source = SourceOf(voice)) alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return StreamedPosition(sound, voice);
}

void AudioSetTrackPosition(int32_t id, float seconds) {
    if (!(seconds >= 0.0f)) seconds = 0.0f;  // negative and NaN
    if (AudioIsQueueId(id)) {
        g_DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id >= 0 && id < AUDIO_VOICE_BASE) {
        if (seconds < AudioSoundLength(id))
            if (CSound* sound = AudioGetSound(id)) sound->startPosition = seconds;
        return;
    }
    CVoice* voice = AudioFindVoice(id);
    if (voice == nullptr) return;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return;
    if (AudioSoundIsStreamed(sound)) return g_OggAudio.SetChannelPosition(voice->sourceIndex, seconds);
    if (!AudioVoiceIsPlaying(voice)) return;
    alSourcef(SourceOf(voice), AL_SEC_OFFSET, seconds);
    AudioCheckError("Set track position failed");
}

float AudioSoundLength(int32_t id) {
    if (AudioOff()) return -1.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CVoice* voice = AudioFindVoice(id);
        if (voice == nullptr) return -1.0f;
        id = voice->soundId;
    }
    CSound* sound = AudioGetSound(id);
    if (sound == nullptr) return -1.0f;
    if (sound->length > 0.0f) return sound->length;
    if (AudioSoundIsStreamed(sound)) {
        g_OggAudio.ReadStreamInfo(sound);
        return sound->length;
    }
    if (sound->libraryBuffer > 0) {
        int32_t size = 0, bits = 0, channels = 0, frequency = 0;
        alGetBufferi(sound->libraryBuffer, AL_SIZE, &size);
        alGetBufferi(sound->libraryBuffer, AL_BITS, &bits);
        alGetBufferi(sound->libraryBuffer, AL_CHANNELS, &channels);
        alGetBufferi(sound->libraryBuffer, AL_FREQUENCY, &frequency);
        if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
        sound->length = static_cast<float>((size / channels) / (bits / 8)) / static_cast<float>(frequency);
    }
    return sound->length;
}

// [SECTION] Queries.
bool AudioVoiceIsPlaying(const CVoice* voice) {
    if (voice == nullptr || !voice->active) return false;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return false;
    return AudioSoundIsStreamed(sound) || SourceLive(voice);
}

bool AudioIsPlaying(int32_t id) {
    if (AudioOff()) return false;
    if (id >= AUDIO_VOICE_BASE) return AudioVoiceIsPlaying(AudioFindVoice(id));
    for (const CVoice* voice : g_Voices)
        if (voice->soundId == id && voice->active && voice->fadeOutCounter == 0 && AudioVoiceIsPlaying(voice))
            return true;
    return false;
}

bool AudioIsPaused(int32_t id) {
    if (AudioOff()) return false;
    if (id >= AUDIO_VOICE_BASE) {
        const CVoice* voice = AudioFindVoice(id);
        return voice != nullptr && SourceState(voice) == AL_PAUSED;
    }
    for (const CVoice* voice : g_Voices)
        if (voice->soundId == id && voice->active && SourceState(voice) == AL_PAUSED) return true;
    return false;
}

bool AudioExists(int32_t id) {
    if (g_AudioNoAudio) return false;
    if (id >= AUDIO_VOICE_BASE) return AudioVoiceIsPlaying(AudioFindVoice(id));
    if (AudioIsStreamId(id)) return static_cast<size_t>(id - AUDIO_STREAM_BASE) < g_Streams.size() && g_Streams[id - AUDIO_STREAM_BASE] != nullptr;
    if (AudioIsQueueId(id))
        return static_cast<size_t>(id - AUDIO_QUEUE_BASE) < g_PlayQueues.size() && g_PlayQueues[id - AUDIO_QUEUE_BASE] != nullptr;
    return id >= 0 && static_cast<size_t>(id) < g_Sounds.size() && g_Sounds[id] != nullptr;
}
