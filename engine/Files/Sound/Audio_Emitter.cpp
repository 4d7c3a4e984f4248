// Emitters, the listener and the falloff model. Emitter records are never
// deleted: a freed emitter keeps its slot for the next create, and voices
// fading out on it keep pointing at it.
#include "engine/Files/Sound/Audio_Emitter.h"

#include "engine/Files/Code/Code_Console.h"
#include "engine/Files/Sound/Audio_Voice.h"
#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"

#include <algorithm>

std::vector<CAudioEmitter*> g_AudioEmitters;
CAudioListener* g_AudioListener = nullptr;
int32_t g_DefaultListenerMask = 1;

namespace {

constexpr int32_t EMITTER_GROWTH = 8;
int32_t g_FalloffModel = 0;

constexpr int32_t FALLOFF_MODELS[] = {0,
                                      AL_INVERSE_DISTANCE,
                                      AL_INVERSE_DISTANCE_CLAMPED,
                                      AL_LINEAR_DISTANCE,
                                      AL_LINEAR_DISTANCE_CLAMPED,
                                      AL_EXPONENT_DISTANCE,
                                      AL_EXPONENT_DISTANCE_CLAMPED,
                                      AL_LINEAR_POWER_DISTANCE,
                                      AL_EXPONENT_POWER_DISTANCE};

int32_t SourceOf(const CVoice* voice) {
    if (voice->sourceIndex < 0 || voice->sourceIndex >= static_cast<int32_t>(g_AudioSources.size())) return 0;
    return g_AudioSources[voice->sourceIndex];
}

bool VoicePlaysOn(const CVoice* voice) {
    if (!voice->active) return false;
    const CSound* sound = AudioGetSound(voice->soundId);
    if (sound == nullptr) return false;
    if (AudioSoundIsStreamed(sound)) return true;
    int32_t state = 0;
    if (int32_t source = SourceOf(voice)) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void PrintErrorWith(const char* format) {
    int32_t code = alGetError();
    if (code != AL_NO_ERROR) g_DebugConsole->Output(format, code);
}

}

// [SECTION] Emitters.
void EmitterReset(CAudioEmitter* emitter) {
    *emitter = CAudioEmitter();
    emitter->listenerMask = g_DefaultListenerMask;
}

int32_t AudioEmitterCreate() {
    if (!g_AudioAvailable) return -1;
    for (size_t i = 0; i < g_AudioEmitters.size(); ++i) {
        if (g_AudioEmitters[i] == nullptr) g_AudioEmitters[i] = new CAudioEmitter();
        if (g_AudioEmitters[i]->active) continue;
        EmitterReset(g_AudioEmitters[i]);
        g_AudioEmitters[i]->active = 1;
        return static_cast<int32_t>(i);
    }
    size_t index = g_AudioEmitters.size();
    g_AudioEmitters.resize(index + EMITTER_GROWTH, nullptr);
    g_AudioEmitters[index] = new CAudioEmitter();
    EmitterReset(g_AudioEmitters[index]);
    g_AudioEmitters[index]->active = 1;
    return static_cast<int32_t>(index);
}

CAudioEmitter* AudioEmitterRecord(int32_t emitter) {
    if (AudioOff() || emitter < 0 || emitter >= static_cast<int32_t>(g_AudioEmitters.size())) return nullptr;
    return g_AudioEmitters[emitter];
}

void AudioEmitterStopSounds(int32_t emitter) {
    if (!g_AudioAvailable) return;
    CAudioEmitter* e = AudioEmitterRecord(emitter);
    if (e == nullptr) return;
    for (CVoice* voice : e->voices)
        if (voice != nullptr && voice->active && voice->fadeOutCounter == 0 && SourceOf(voice) != 0)
            AudioStopSound(voice->voiceId);
    e->active = 0;
}

bool AudioEmitterExists(int32_t emitter) {
    if (g_AudioNoAudio || emitter < 0 || emitter >= static_cast<int32_t>(g_AudioEmitters.size())) return false;
    return g_AudioEmitters[emitter] != nullptr && g_AudioEmitters[emitter]->active;
}

int32_t AudioCountEmitters() {
    return static_cast<int32_t>(std::count_if(g_AudioEmitters.begin(), g_AudioEmitters.end(), [](auto* e) { return e != nullptr; }));
}

void EmitterAttachVoice(CAudioEmitter* emitter, CVoice* voice) {
    voice->emitter = emitter;
    voice->listenerMask = emitter->listenerMask;
    for (CVoice*& slot : emitter->voices) {
        if (slot == nullptr || !slot->active) {
            slot = voice;
            return;
        }
    }
    emitter->voices.push_back(voice);
}

void EmitterDetachVoice(CAudioEmitter* emitter, CVoice* voice) {
    if (emitter == nullptr) return;
    for (CVoice*& slot : emitter->voices) {
        if (slot != voice) continue;
        slot = nullptr;
        voice->emitter = nullptr;
        return;
    }
}

void AudioEmitterSetPosition(int32_t emitter, float x, float y, float z) {
    if (CAudioEmitter* e = AudioEmitterRecord(emitter)) e->x = x, e->y = y, e->z = z;
}

void AudioEmitterSetVelocity(int32_t emitter, float vx, float vy, float vz) {
    if (CAudioEmitter* e = AudioEmitterRecord(emitter)) e->vx = vx, e->vy = vy, e->vz = vz;
}

void AudioEmitterSetGain(int32_t emitter, float gain) {
    CAudioEmitter* e = AudioEmitterRecord(emitter);
    if (e != nullptr && gain >= 0.0f) e->gain = gain;  // false for NaN
}

void AudioEmitterSetPitch(int32_t emitter, float pitch) {
    CAudioEmitter* e = AudioEmitterRecord(emitter);
    if (e == nullptr || !(pitch >= 0.0f)) return;
    e->pitch = pitch;
    for (CVoice* voice : e->voices) {
        if (voice == nullptr || !voice->active || voice->fadeOutCounter != 0 || SourceOf(voice) == 0) continue;
        if (const CSound* sound = AudioGetSound(voice->soundId)) alSourcef(SourceOf(voice), AL_PITCH, pitch * sound->pitch);
    }
}

void AudioEmitterSetFalloff(int32_t emitter, float reference, float maximum, float factor) {
    CAudioEmitter* e = AudioEmitterRecord(emitter);
    if (e == nullptr) return;
    e->falloffReference = reference;
    e->falloffMaximum = maximum;
    e->falloffFactor = factor;
    for (CVoice* voice : e->voices) {
        if (voice == nullptr || !VoicePlaysOn(voice)) continue;
        int32_t source = SourceOf(voice);
        alSourcef(source, AL_MAX_DISTANCE, maximum);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        PrintErrorWith("Error updating audio emitter %d\n");
    }
}

void AudioEmitterSetListenerMask(int32_t emitter, int32_t mask) {
    if (CAudioEmitter* e = AudioEmitterRecord(emitter)) e->listenerMask = mask;
}

float AudioEmitterGetGain(int32_t emitter) {
    const CAudioEmitter* e = AudioEmitterRecord(emitter);
    return e != nullptr ? e->gain : 0.0f;
}

float AudioEmitterGetPitch(int32_t emitter) {
    const CAudioEmitter* e = AudioEmitterRecord(emitter);
    return e != nullptr ? e->pitch : 1.0f;
}

int32_t AudioEmitterGetListenerMask(int32_t emitter) {
    const CAudioEmitter* e = AudioEmitterRecord(emitter);
    return e != nullptr ? e->listenerMask : 1;
}

void AudioEmitterGetPosition(int32_t emitter, float out[3]) {
    const CAudioEmitter* e = AudioEmitterRecord(emitter);
    out[0] = e != nullptr ? e->x : 0.0f;
    out[1] = e != nullptr ? e->y : 0.0f;
    out[2] = e != nullptr ? e->z : 0.0f;
}

void AudioEmitterGetVelocity(int32_t emitter, float out[3]) {
    const CAudioEmitter* e = AudioEmitterRecord(emitter);
    out[0] = e != nullptr ? e->vx : 0.0f;
    out[1] = e != nullptr ? e->vy : 0.0f;
    out[2] = e != nullptr ? e->vz : 0.0f;
}

void AudioEmittersTick() {
    for (CAudioEmitter* e : g_AudioEmitters) {
        if (e == nullptr || !e->active) continue;
        for (CVoice*& slot : e->voices) {
            if (slot == nullptr) continue;
            if (VoicePlaysOn(slot)) {
                int32_t source = SourceOf(slot);
                alSource3f(source, AL_POSITION, e->x, e->y, e->z);
                alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
                PrintErrorWith("Error updating audio emitter %d\n");
                continue;
            }
            slot->active = 0;
            slot->fadeOutCounter = 0;
            slot->stopping = 0;
            slot->emitter = nullptr;
            slot = nullptr;
        }
    }
}

// [SECTION] Listener.
void AudioCreateListener() {
    if (g_AudioListener == nullptr) g_AudioListener = new CAudioListener();
}

void AudioListenerSetPosition(int32_t index, float x, float y, float z) {
    if (index != 0 || g_AudioListener == nullptr) return;
    g_AudioListener->x = x, g_AudioListener->y = y, g_AudioListener->z = z;
    g_AudioListener->changed = 1;
}

void AudioListenerSetVelocity(int32_t index, float vx, float vy, float vz) {
    if (index != 0 || g_AudioListener == nullptr) return;
    g_AudioListener->vx = vx, g_AudioListener->vy = vy, g_AudioListener->vz = vz;
    g_AudioListener->changed = 1;
}

void AudioListenerSetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz) {
    if (index != 0 || g_AudioListener == nullptr) return;
    CAudioListener& l = *g_AudioListener;
    l.at[0] = ax, l.at[1] = ay, l.at[2] = az;
    l.up[0] = ux, l.up[1] = uy, l.up[2] = uz;
    l.changed = 1;
}

void AudioSetMasterGain(int32_t index, float gain) {
    if (AudioOff() || index != 0 || g_AudioListener == nullptr) return;
    if (!(gain >= 0.0f)) gain = 0.0f;
    g_AudioListener->gain = gain;
    alListenerf(AL_GAIN, gain);
}

float AudioGetMasterGain(int32_t index) {
    return index == 0 && g_AudioListener != nullptr ? g_AudioListener->gain : 0.0f;
}

int32_t AudioGetListenerCount() { return 1; }

int32_t AudioGetListenerMask() { return g_DefaultListenerMask; }

void AudioSetListenerMask(int32_t mask) { g_DefaultListenerMask = mask; }

void ListenerPush() {
    if (g_AudioListener == nullptr || alcGetCurrentContext() == nullptr) return;
    const CAudioListener& l = *g_AudioListener;
    alListener3f(AL_POSITION, l.x, l.y, l.z);
    PrintErrorWith("Error setting listener position %d\n");
    alListener3f(AL_VELOCITY, l.vx, l.vy, l.vz);
    PrintErrorWith("Error setting listener velocity %d\n");
    const float orientation[6] = {l.at[0], l.at[1], l.at[2], l.up[0], l.up[1], l.up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    PrintErrorWith("Error setting listener orientation %d\n");
    g_AudioListener->changed = 0;
}

// [SECTION] Falloff.
void AudioSetFalloffModel(int32_t model) {
    if (g_AudioNoAudio) return;
    g_FalloffModel = model;
    if (model < 0 || model > 8) {
        g_DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    alDistanceModel(FALLOFF_MODELS[model]);
}

int32_t AudioGetFalloffModel() {
    if (g_FalloffModel < 0 || g_FalloffModel > 8) {
        g_DebugConsole->Output("Audio falloff is an unknown model\n");
        return -1;
    }
    return FALLOFF_MODELS[g_FalloffModel];
}

void AudioEmittersReset() {
    for (CAudioEmitter* e : g_AudioEmitters) delete e;
    g_AudioEmitters.clear();
    delete g_AudioListener;
    g_AudioListener = nullptr;
    g_DefaultListenerMask = 1;
    g_FalloffModel = 0;
}
