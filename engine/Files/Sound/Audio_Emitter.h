#pragma once
// Emitters (places in the world that voices play on), the one listener and
// the falloff model of positioned voices. Main thread only.

#include "engine/Files/Sound/Audio_Main.h"

#include <cstdint>
#include <vector>

struct CAudioEmitter {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    uint8_t active = 0;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    std::vector<CVoice*> voices;
};

struct CAudioListener {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    float at[3] = {0.0f, 0.0f, -1.0f};
    float up[3] = {0.0f, 0.0f, 1.0f};
    float gain = 1.0f;
    uint8_t changed = 1;
};

extern std::vector<CAudioEmitter*> g_AudioEmitters;
extern CAudioListener* g_AudioListener;
extern int32_t g_DefaultListenerMask;

// [SECTION] Emitters.
int32_t AudioEmitterCreate();
void AudioEmitterStopSounds(int32_t emitter);
bool AudioEmitterExists(int32_t emitter);
int32_t AudioCountEmitters();
// The record at that index, active or not; null outside the table or when audio is off.
CAudioEmitter* AudioEmitterRecord(int32_t emitter);
void EmitterReset(CAudioEmitter* emitter);
void EmitterAttachVoice(CAudioEmitter* emitter, CVoice* voice);
void EmitterDetachVoice(CAudioEmitter* emitter, CVoice* voice);
void AudioEmitterSetPosition(int32_t emitter, float x, float y, float z);
void AudioEmitterSetVelocity(int32_t emitter, float vx, float vy, float vz);
void AudioEmitterSetGain(int32_t emitter, float gain);
void AudioEmitterSetPitch(int32_t emitter, float pitch);
void AudioEmitterSetFalloff(int32_t emitter, float reference, float maximum, float factor);
void AudioEmitterSetListenerMask(int32_t emitter, int32_t mask);
float AudioEmitterGetGain(int32_t emitter);
float AudioEmitterGetPitch(int32_t emitter);
int32_t AudioEmitterGetListenerMask(int32_t emitter);
void AudioEmitterGetPosition(int32_t emitter, float out[3]);
void AudioEmitterGetVelocity(int32_t emitter, float out[3]);
// The tick's emitter pass: moves the voices that still play, releases the others.
void AudioEmittersTick();

// [SECTION] Listener.
void AudioCreateListener();
void AudioListenerSetPosition(int32_t index, float x, float y, float z);
void AudioListenerSetVelocity(int32_t index, float vx, float vy, float vz);
void AudioListenerSetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz);
void AudioSetMasterGain(int32_t index, float gain);
float AudioGetMasterGain(int32_t index);
int32_t AudioGetListenerCount();
int32_t AudioGetListenerMask();
void AudioSetListenerMask(int32_t mask);
void ListenerPush();

// [SECTION] Falloff.
void AudioSetFalloffModel(int32_t model);
int32_t AudioGetFalloffModel();

void AudioEmittersReset();
