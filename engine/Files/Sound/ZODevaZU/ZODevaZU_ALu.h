#pragma once
// The mixer: turns the playing sources into one block in the device's format.

#include "engine/Files/Sound/ZODevaZU/ZODevaZU_AL.h"

void MixDevice(ALCdevice_struct* device, void* output, int32_t frames, bool spatialise);
void AdvanceSources(ALCdevice_struct* device, int32_t frames);
// A block in which nothing plays: what mixing it would leave behind (the
// time stamp late starts count from), without touching the sources.
void SkipSilentBlock(ALCdevice_struct* device);
void CalcSourceParams(const ALsource* source, const ALCcontext* context, const ALCdevice_struct* device, float gain,
                      SourceMixParams* parameters, bool spatialise);
int32_t PanningLUTIndex(float re, float im);
float ChannelRouteWeight(int32_t sourceChannels, int32_t deviceChannels, int32_t j, int32_t k);
void MixSourceChannels(int32_t sourceChannels, const float* source, int32_t deviceChannels, float* mix, float* previous,
                       const float* current, int32_t rampLength, int32_t firstFrame, int32_t frames);

using SampleReader = int32_t (*)(float* output, int32_t frames, const ALbuffer* buffer, const ALsource* source,
                                 const ALCdevice_struct* device);
int32_t ReadMono8(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ReadMono16(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ReadMonoFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ReadStereo8(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ReadStereo16(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ReadStereoFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);

// Microseconds of the clock the mixer and the audio tick share.
int64_t GetTimeMicroseconds();
