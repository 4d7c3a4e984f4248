#pragma once
// Voices: choosing one (with priorities and stealing), starting, stopping
// with a quick fade-out or at once, pausing, gains with linear fades, pitch,
// listener masks, play positions and the state queries. Main thread only.

#include "engine/Files/Sound/Audio_Main.h"

constexpr float AUDIO_FADING_PRIORITY = -1000000000.0f;
constexpr float AUDIO_DEFAULT_MAX_DISTANCE = 100000.0f;

// [SECTION] Playback.
CVoice* AudioAllocateVoice(int32_t id, float priority);
bool AudioStartVoice(CSound* sound, CVoice* voice);
int32_t AudioPlaySimple(int32_t id, float priority, int32_t loop);
int32_t AudioPlaySoundAt(int32_t id, float x, float y, float z, float reference, float maximum, float factor,
                         int32_t loop, float priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t id, int32_t loop, float priority);
void AudioStopVoice(CVoice* voice, bool immediate);
void AudioResetVoice(CVoice* voice);
void AudioStopSound(int32_t id);
void AudioStopAll(bool immediate);
void AudioGroupStopAll(int32_t group);
void AudioPauseVoice(CVoice* voice);
void AudioResumeVoice(CVoice* voice);
void AudioPauseSound(int32_t id);
void AudioResumeSound(int32_t id);
void AudioPauseAll();
void AudioResumeAll();

// [SECTION] Parameters.
void AudioSoundSetGain(int32_t id, float gain, int32_t milliseconds);
void AudioVoiceSetGain(CVoice* voice, float gain, int32_t milliseconds);
void AudioGroupSetGain(int32_t group, float gain, int32_t milliseconds);
void AudioSoundApplyGain(int32_t id);
void AudioVoiceApplyGain(CVoice* voice);
float AudioSoundGetGain(int32_t id);
void AudioSoundSetPitch(int32_t id, float pitch);
float AudioSoundGetPitch(int32_t id);
void AudioSoundSetListenerMask(int32_t voiceId, int32_t mask);
int32_t AudioSoundGetListenerMask(int32_t voiceId);
float Audio_GetTrackPos(int32_t id);
void AudioSetTrackPosition(int32_t id, float seconds);
float AudioSoundLength(int32_t id);

// [SECTION] Queries.
bool AudioVoiceIsPlaying(const CVoice* voice);
bool AudioIsPlaying(int32_t id);
bool AudioIsPaused(int32_t id);
bool AudioExists(int32_t id);
